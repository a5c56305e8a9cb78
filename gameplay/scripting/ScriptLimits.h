#pragma once

#include <cstddef>

struct lua_State;

// What keeps an arena script from hurting the game: a state that cannot
// reach files, native code or binary chunks, a bounded heap, and an
// instruction budget per call from the game into the script. Arena files
// carry their scripts, so a script must never crash, hang or escape.
namespace ScriptLimits {

struct Settings {
    // Lua instructions (and pattern-matching steps, and every 128 bytes
    // allocated) one call from the game may take, callbacks it sets off
    // included.
    long instructionBudget = 10000000;
    // Seconds one call may last, whatever it spends them on.
    double timeLimit = 0.5;
    // Bytes the state may hold; refused only while script code runs, so
    // the game's own set-up of the state never fails.
    size_t memoryLimit = size_t(64) << 20;
};

// A new state over the bounded allocator, with nothing opened yet.
lua_State* newState(const Settings& settings);
// Closes the state with the budget spent: nothing the script left behind
// runs during the close.
void closeState(lua_State* L);

// Takes out of the opened libraries what could reach files, native code or
// binary chunks, guards setmetatable against finalizers and puts in the
// budgeted pattern functions. Run once after the libraries are opened.
void sandbox(lua_State* L);

// Around every call from the game into the script (nested calls share the
// outermost call's budget). leave() returns true when the outermost call
// has just ended with its budget spent.
void enter(lua_State* L);
bool leave(lua_State* L);
bool inScript();

// Charges `units` to the running call's budget; once it is spent, raises a
// Lua error (only from frames without C++ destructors) and keeps raising at
// every instruction until control is back in the game.
void charge(lua_State* L, long units);

// Bytes the state holds now.
size_t memoryInUse();

// The budgeted string.find, string.match, string.gmatch and string.gsub.
void installPatternFunctions(lua_State* L);

} // namespace ScriptLimits
