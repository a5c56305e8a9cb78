#pragma once

#include <cstddef>

struct lua_State;

// What keeps an arena script from hurting the game: a state that cannot
// reach files, native code, binary chunks or the game's output, a bounded
// heap, and an instruction budget per call from the game into the script.
// Arena files carry their scripts, so a script must never crash, hang or
// escape.
namespace ScriptLimits {

struct Settings {
    // Lua instructions one call from the game may take, callbacks it sets
    // off included. Library work that runs no instructions is charged to
    // it too: pattern-matching steps, comparisons in table.sort, elements
    // and bytes of table.concat, slots shifted by table.insert and
    // table.remove, copies made by string.rep, every 128 bytes allocated.
    long instructionBudget = 10000000;
    // Seconds of this thread's processor time one call may use, whatever
    // it spends them on (comparing long strings, say). Time the game did
    // not run (a busy machine, a process stopped and resumed) is not
    // counted, so it never stops a script that did nothing wrong.
    double cpuTimeLimit = 0.5;
    // Bytes the state may hold; refused only while script code runs, so
    // the game's own set-up of the state never fails.
    size_t memoryLimit = size_t(64) << 20;
    // Processor time all of one frame's calls into the script may use
    // together (its update and every callback since the last update, with
    // the game's work they ask for). A script over it in this many frames
    // in a row (half a second of play) would hold the game to a crawl while
    // staying within each call's limits: it is stopped. The shipped
    // arenas' scripts never take more than a few microseconds a frame for
    // that long; a single frame may take far more (building a tutorial
    // popup takes milliseconds), which the rule lets pass.
    double frameCpuBudget = 0.004;
    int framesOverBudget = 30;
};

// One string a script may make holds at most this many bytes (about), and
// any other single block of its state (a table's parts, its stack, a
// buffer) at most kLargestBlock: one instruction over one value (comparing
// two strings, reading one as a number, stepping through an emptied
// table) then takes a small part of a call's processor time, since the
// clock is looked at every few hundred instructions. A refused allocation
// is a script error ("not enough memory"). The shipped scripts' longest
// string is a few hundred bytes, their largest block (a table's part) 5 KB.
constexpr size_t kLongestString = size_t(64) << 10;
constexpr size_t kLargestBlock = size_t(1) << 20;

// A new state over the bounded allocator, with nothing opened yet.
lua_State* newState(const Settings& settings);
// Closes the state with the budget spent: nothing the script left behind
// runs during the close.
void closeState(lua_State* L);

// Keeps of the opened libraries only what a script may use (no file, no
// module search, no native code, no binary chunk), guards setmetatable
// against finalizers, holds the collector's settings near Lua's defaults,
// sends print to the game's log and puts in the budgeted library
// functions. Run once after the libraries are opened.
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

// At the end of each frame of play: true when the script has used more
// than its frame budget in each of the last framesOverBudget frames.
bool endFrame();
// The most processor time the script used in one frame since the state
// was made, its start (the chunk, init and the level's first spawns) left
// out; and the most it used in each of framesOverBudget frames in a row
// (the least of those frames), what the frame budget is held against.
double worstFrameCpuSeconds();
double worstRunCpuSeconds();

// Bytes compared per unit of the budget (long strings, in patterns and sorts).
constexpr long kComparedBytesPerUnit = 64;

// The budgeted string.find, string.match, string.gmatch and string.gsub.
void installPatternFunctions(lua_State* L);
// The budgeted table.sort, table.concat, table.insert and table.remove.
void installTableFunctions(lua_State* L);

} // namespace ScriptLimits
