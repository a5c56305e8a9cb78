#pragma once

#include <cstddef>

struct lua_State;

// Compiling an arena's script. Lua's parser runs no instruction of the
// script, so nothing that stops a running script can stop a compile; yet a
// few kilobytes can make it quadratic (a name looked up through many
// nested functions' locals, gotos matched against many labels). The
// script's text is bounded here, and the compile is handed the text a
// small piece at a time on the game's own thread, with this thread's
// processor time looked at before each piece: past its deadline the
// compile stops and the script is refused as one with a syntax error is.
namespace ScriptCompiler {

// The longest script the game compiles. The shipped scripts hold under
// 3 KB. The worst compiles of this much text we know of (nested scopes, or
// gotos and labels) take about a third of a script's processor time for a
// frame in the optimised build, and their longest step between two pieces
// a few milliseconds; the longest step grows with the square of the
// length (at 400 KB it took 0.6 s), which is what this bound keeps small.
constexpr size_t kMaxScriptBytes = size_t(32) << 10;

// Bytes of text handed to the parser at a time.
constexpr size_t kPieceBytes = 128;

// Compiles `size` bytes of text (never a binary chunk) as a chunk named
// `name` and pushes its function; or, when the text is longer than
// kMaxScriptBytes, fails to compile, or takes more than `cpuSeconds` of
// this thread's processor time to compile, pushes the message and returns
// the failure (LUA_ERRSYNTAX or LUA_ERRRUN). Like lua_load, it raises
// nothing itself.
int load(lua_State* L, const char* text, size_t size, const char* name, double cpuSeconds);

// The same without the bound on the text's length (the deadline alone).
int compile(lua_State* L, const char* text, size_t size, const char* name, double cpuSeconds);

} // namespace ScriptCompiler
