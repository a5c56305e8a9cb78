#pragma once

#include <string>

// Packs an arena for the game: the arena's JSON document (with the text of
// its Lua script, when there is one, as "script") becomes the one member of
// a zip archive, named like the archive itself and protected with the
// password the game derives from that name.
namespace arenapack {

// Writes `archivePath` from a document text. The document must be a JSON
// object; `script`, when not null, replaces its "script". False with a
// message in `error` when the document is no JSON object or the archive
// can't be written.
bool packArena(const std::string& documentText, const std::string* script, const std::string& archivePath,
               std::string& error);

// Writes `memberText` as it stands into a new archive at `archivePath`,
// protected as the game expects. packArena checks the document first; this
// does not (tests use it for damaged documents).
bool writeArchive(const std::string& memberText, const std::string& archivePath, std::string& error);

// The name a member gets: the archive's file name without its directories.
std::string memberNameFor(const std::string& archivePath);

} // namespace arenapack
