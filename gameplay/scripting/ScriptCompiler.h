#pragma once

#include <cstddef>

struct lua_State;

// Compiling an arena's script. Lua's parser runs no instruction of the
// script, so nothing that stops a running script can stop a compile; yet a
// few kilobytes can make it quadratic (a name looked up through many
// nested functions' locals, gotos matched against many labels, breaks
// closed one by one, a chain of `and`s, numbers or strings whose hashes
// meet, a repeat's locals seen through its `until`). So the
// script's text is bounded, its parser's work is counted from the text
// before the parser sees it (ScriptParserWork.cpp), which refuses the same
// scripts on a busy machine as on an idle one, and refuses a text it
// cannot follow to its end; and the compile is handed the text a small
// piece at a time on the game's own thread, with this thread's processor
// time looked at before each piece and after the last: past its deadline
// the script is refused as one with a syntax error is. (Counted, not timed
// in a process of its own: a time differs with the machine and its load,
// and the compiled chunk would come back as bytecode, which Lua loads
// without checking it.)
namespace ScriptCompiler {

// The longest script the game compiles. The shipped scripts hold under
// 3 KB. The parser's longest step between two pieces grows with the
// square of the length: at this length, 40 to 55 ms for a block of
// forward gotos closed by one label or a loop of breaks closed at its end
// (at 400 KB it took 0.6 s), which the bound on the parser's work below
// keeps far shorter.
constexpr size_t kMaxScriptBytes = size_t(32) << 10;

// The most work the parser may do on a script, as parserWork counts it:
// at worst 7 to 14 ms of processor time in the optimised build on a busy
// machine (a chain of `and`s the slowest), a small part of the start's
// time; the shipped scripts take under 5,000 steps.
constexpr long kMaxParserWork = 4000000;

// Bytes of text handed to the parser at a time.
constexpr size_t kPieceBytes = 128;

// What counting the parser's work on a text found.
struct ParserWork {
    // Never less than the steps the parser's longest searches through its
    // lists take; counting stops once past the limit.
    long steps = 0;
    // Null when the count followed the whole text; else why it could not
    // (a token Lua does not read, a string or comment left unfinished,
    // nesting deeper than the count follows), on `line`: the script is
    // refused, as Lua's parser would stop there or do work uncounted.
    const char* stopped = nullptr;
    int line = 0;

    bool within(long limit) const { return !stopped && steps <= limit; }
};

// The parser's work on `size` bytes of text, counting until past `limit`.
// The count goes through the text once.
ParserWork parserWork(const char* text, size_t size, long limit);

// Compiles `size` bytes of text (never a binary chunk) as a chunk named
// `name` and pushes its function; or, when the text is longer than
// kMaxScriptBytes, its parser's work more than kMaxParserWork or past
// counting, it fails to
// compile, or the compile takes more than `cpuSeconds` of this thread's
// processor time, pushes the message and returns the failure
// (LUA_ERRSYNTAX or LUA_ERRRUN). Like lua_load, it raises nothing itself.
int load(lua_State* L, const char* text, size_t size, const char* name, double cpuSeconds);

// The clock a compile's deadline is read on: this thread's processor time
// when none is given.
using Clock = double (*)();

// The same without the bounds on the text (the deadline alone).
int compile(lua_State* L, const char* text, size_t size, const char* name, double cpuSeconds,
            Clock clock = nullptr);

} // namespace ScriptCompiler
