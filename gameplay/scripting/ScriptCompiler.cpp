#include "gameplay/scripting/ScriptCompiler.h"

#include "gameplay/scripting/ScriptLimits.h"

#include <cstdio>

#include <lua5.2/lua.h>

namespace ScriptCompiler {

namespace {

struct Reader {
    const char* next = nullptr;
    size_t left = 0;
    double deadline = 0.0;
    double cpuSeconds = 0.0;
    Clock clock = nullptr;
};

// Called by the parser, inside its own protected call, whenever it has
// used up the piece before: a Lua error raised here ends the compile, and
// the parser frees what it built. (No C++ object lives in this frame.)
void pushTooLong(lua_State* L, double cpuSeconds)
{
    char message[100];
    std::snprintf(message, sizeof message, "script refused: compiling it took more than its %g ms of processor time",
                  cpuSeconds * 1000.0);
    lua_pushstring(L, message);
}

const char* readPiece(lua_State* L, void* data, size_t* size)
{
    auto* reader = static_cast<Reader*>(data);
    *size = 0;
    if (reader->clock() > reader->deadline) {
        pushTooLong(L, reader->cpuSeconds);
        lua_error(L);
    }
    if (reader->left == 0)
        return nullptr;
    const char* piece = reader->next;
    *size = reader->left < kPieceBytes ? reader->left : kPieceBytes;
    reader->next += *size;
    reader->left -= *size;
    return piece;
}

} // namespace

int load(lua_State* L, const char* text, size_t size, const char* name, double cpuSeconds)
{
    if (size > kMaxScriptBytes) {
        char message[100];
        std::snprintf(message, sizeof message, "script refused: %zu bytes, more than the %zu a script may hold", size,
                      kMaxScriptBytes);
        lua_pushstring(L, message);
        return LUA_ERRSYNTAX;
    }
    const ParserWork work = parserWork(text, size, kMaxParserWork);
    if (!work.within(kMaxParserWork)) {
        char message[160];
        if (work.stopped)
            std::snprintf(message, sizeof message, "script refused: line %d: %s", work.line, work.stopped);
        else
            std::snprintf(message, sizeof message,
                          "script refused: compiling it takes the parser more than the %ld steps a script may take",
                          kMaxParserWork);
        lua_pushstring(L, message);
        return LUA_ERRSYNTAX;
    }
    return compile(L, text, size, name, cpuSeconds);
}

int compile(lua_State* L, const char* text, size_t size, const char* name, double cpuSeconds, Clock clock)
{
    Reader reader;
    reader.next = text;
    reader.left = size;
    reader.cpuSeconds = cpuSeconds;
    reader.clock = clock ? clock : ScriptLimits::threadCpuSeconds;
    reader.deadline = reader.clock() + cpuSeconds;
    // Text only: a binary chunk could break the virtual machine.
    const int status = lua_load(L, readPiece, &reader, name, "t");
    // The parser's last step comes after the last piece (a label that
    // closes every goto before it, the end of a loop of breaks).
    if (status == LUA_OK && reader.clock() > reader.deadline) {
        lua_pop(L, 1);
        pushTooLong(L, cpuSeconds);
        return LUA_ERRRUN;
    }
    return status;
}

} // namespace ScriptCompiler
