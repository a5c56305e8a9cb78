/*
 * Turns an arena document into a zip archive with one encrypted member. packArena() parses the
 * text, puts the script in and serialises the result for writeArchive(), which names the member
 * after the archive file and derives the password from that name. A failure at any stage returns
 * false with a message in `error`.
 */
#include "tools/arenapack/ArenaPacker.h"

#include <cstdio>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <zip.h>

#include "world/ArenaKey.h"

namespace arenapack {

std::string memberNameFor(const std::string& archivePath)
{
    const size_t slash = archivePath.find_last_of('/');
    return slash == std::string::npos ? archivePath : archivePath.substr(slash + 1);
}

bool packArena(const std::string& documentText, const std::string* script, const std::string& archivePath,
               std::string& error)
{
    rapidjson::Document document;
    // The iterative parser does not recurse, so deep nesting can't exhaust the call stack during
    // parsing.
    document.Parse<rapidjson::kParseIterativeFlag>(documentText.c_str(), documentText.size());
    if (document.HasParseError()) {
        error = std::string("not valid JSON: ") + rapidjson::GetParseError_En(document.GetParseError())
            + " at offset " + std::to_string(document.GetErrorOffset());
        return false;
    }
    if (!document.IsObject()) {
        error = "the arena document is not a JSON object";
        return false;
    }
    if (script) {
        rapidjson::Value text(script->c_str(), static_cast<rapidjson::SizeType>(script->size()),
                              document.GetAllocator());
        // AddMember does not look for an existing key, so without this the object could end up
        // with two "script" members.
        document.RemoveMember("script");
        document.AddMember("script", text, document.GetAllocator());
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return writeArchive(std::string(buffer.GetString(), buffer.GetSize()), archivePath, error);
}

bool writeArchive(const std::string& memberText, const std::string& archivePath, std::string& error)
{
    const std::string member = memberNameFor(archivePath);
    const std::string password = arenakey::fromFileName(member);
    int code = 0;
    // Truncating drops whatever an existing archive held, so the new member is the only one.
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        error = "can't create " + archivePath + ": " + zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        return false;
    }
    // The buffer must live until zip_close, which reads it.
    zip_source_t* source = zip_source_buffer(archive, memberText.data(), memberText.size(), 0);
    zip_int64_t index = source ? zip_file_add(archive, member.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        // libzip takes over the source only when the add succeeds; after a failure it is still
        // ours to free.
        if (source)
            zip_source_free(source);
        error = std::string("can't add the document: ") + zip_strerror(archive);
        // The message is copied into `error` first, because zip_strerror's text belongs to the
        // archive being discarded.
        zip_discard(archive);
        return false;
    }
    const auto i = static_cast<zip_uint64_t>(index);
    if (zip_file_set_encryption(archive, i, ZIP_EM_TRAD_PKWARE, password.c_str()) != 0) {
        error = std::string("can't protect the document: ") + zip_strerror(archive);
        zip_discard(archive);
        return false;
    }
    if (zip_close(archive) != 0) {
        error = "can't write " + archivePath + ": " + zip_strerror(archive);
        // A failed zip_close leaves the archive open, so it must still be discarded. The file is
        // then removed so that no archive stays at that path after a failure.
        zip_discard(archive);
        std::remove(archivePath.c_str());
        return false;
    }
    return true;
}

} // namespace arenapack
