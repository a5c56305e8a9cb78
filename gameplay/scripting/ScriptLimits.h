#pragma once

#include <cstddef>

struct lua_State;

// What keeps an arena script from hurting the game: a state that cannot
// reach files, native code, binary chunks or the game's output, a bounded
// heap, and one budget for all of a frame's calls from the game into the script.
// Arena files carry their scripts, so a script must never crash, hang or
// escape. Made of four parts: the memory and the collector
// (ScriptMemory.cpp), the clock, the budget and the interrupt
// (ScriptClock.cpp), the interrupt's signal (ScriptSignals.cpp), and the
// sandbox tables (ScriptSandbox.cpp).
namespace ScriptLimits {

// The sanitizer and unoptimised builds run the game's own work (a tutorial
// popup built the first time, say) several times slower than the
// optimised build players run; their limits on processor time are as much
// wider. The build configuration says which build this is.
#if defined(TESSIVAR_BUILD_SLOWDOWN)
constexpr double kBuildSlowdown = TESSIVAR_BUILD_SLOWDOWN;
#else
constexpr double kBuildSlowdown = 1.0;
#endif

struct Settings {
    // Lua instructions all of one frame's calls from the game may take
    // together (the update, every callback and every event of the frame;
    // the chunk, init and the level's first spawns make a frame of their
    // own). Library work that runs no instructions is charged to it too:
    // pattern-matching steps, comparisons in table.sort, elements and
    // bytes of table.concat, slots shifted by table.insert and
    // table.remove, copies made by string.rep, collector work, every 128
    // bytes allocated.
    long instructionBudget = 10000000;
    // Seconds of processor time all of one frame's calls may use, whatever
    // they spend them on, the game's own work they ask for left out. An
    // interrupt on the thread that runs the script stops it at its next
    // instruction once the time is up, so only one instruction or one
    // library call can run past it; those are bounded by the memory limit
    // and the budgeted library. Where the interrupt has no signal that can
    // be shown to be no one else's, the clock is looked at every few
    // hundred instructions or units of library work instead. Time the game
    // did not run (a busy machine, a process stopped and resumed) is not
    // counted, so it never stops a script that did nothing wrong.
    double cpuTimeLimit = 0.2 * kBuildSlowdown;
    // What the game's own work the calls ask for (a popup built, objects
    // switched, shown or destroyed, a sound played) may add to that: all of
    // one frame's calls together with it may use cpuTimeLimit and this, so
    // a script's frame costs the game no more than a quarter second, one
    // call of the game's work aside (it is stopped at its next
    // instruction). The shipped tutorials' worst frame of it, a popup
    // built, takes a few milliseconds.
    double gameWorkCpuLimit = 0.05 * kBuildSlowdown;
    // What the level's start may use (the chunk, init and the level's first
    // spawns, the game's work they ask for included): the start is one
    // frame with the making of the level, which for the largest arena the
    // limits accept takes about 130 ms of the main thread by itself (170 on
    // a busy machine), so the two together stay within a quarter second.
    // The longest compile the bound lets through takes about 13 ms; the
    // shipped scripts start in well under a millisecond.
    double startCpuLimit = 0.05 * kBuildSlowdown;
    // Bytes the state may hold; refused only while script code runs, so
    // the game's own set-up of the state never fails. It also bounds what
    // one instruction can go through (a lookup along a chain of long keys
    // that share a hash, say): the shipped scripts hold under 1 MB.
    size_t memoryLimit = size_t(8) << 20;
    // Processor time one frame's calls may use (the game's work for them
    // left out) in a frame shown a sixtieth of a second after the last; a
    // frame that took longer to show has as much more. A script over it in
    // more than half of the last second of play (the frames that took
    // windowSeconds to show, slow motion and all) would hold the game to a
    // crawl while staying within each frame's limits: it is stopped. The
    // shipped arenas' scripts take a few microseconds a frame; a single
    // frame may take far more, which the rule lets pass.
    double frameCpuBudget = 0.004 * kBuildSlowdown;
    double windowSeconds = 1.0;
    // The most frames the last second holds: a game faster than this many
    // frames a second (or whose frames take no time) is judged over its
    // last frameWindow frames.
    int frameWindow = 1000;
    // Processor time all the calls of the last second of play may use
    // together. A script heavy in only every other frame, or in a few
    // frames of each second, slips past the rule above and still holds
    // every second of play to a crawl: past this it is stopped too. The
    // shipped arenas' worst second takes about a tenth of it.
    double windowCpuBudget = 0.5 * kBuildSlowdown;
    // The same for the game's own work the calls of the last second asked
    // for. The shipped tutorials' worst second takes a few milliseconds.
    double gameWorkWindowBudget = 0.5 * kBuildSlowdown;
};

// What stopped a script.
// FRAME_RULE: over the frame budget in most of the last second of play;
// WINDOW_TIME: more than windowCpuBudget over the last second of play;
// GAME_WORK: its calls and the game's work they asked for over
// cpuTimeLimit + gameWorkCpuLimit in a frame; GAME_WORK_WINDOW: the game's
// work over gameWorkWindowBudget in the last second of play; START_TIME:
// the level's start over startCpuLimit.
enum class StopReason {
    NONE,
    INSTRUCTIONS,
    PROCESSOR_TIME,
    MEMORY,
    FRAME_RULE,
    WINDOW_TIME,
    GAME_WORK,
    GAME_WORK_WINDOW,
    START_TIME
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
// against finalizers and weak tables, leaves collectgarbage only "count"
// and a budgeted "step", runs the collector only where no weak table can
// be met (see ScriptMemory.cpp), sends print to the game's log, gives the
// script a random generator of its own (the game's stays the game's) and
// puts in the budgeted library functions. Run once after the libraries
// are opened.
void sandbox(lua_State* L);

// This thread's processor time, in seconds: what every limit on a
// script's time (and its compile's) is measured in.
double threadCpuSeconds();
// For tests: a clock the limits on a script's frames read in place of this
// thread's processor clock (null puts that back), so a case of the frame
// and window rules spends exactly what it says on any machine and build.
void setProcessorClock(double (*clock)());

// Around every call from the game into the script (nested calls and all
// the calls of one frame share one budget). leave() returns true when the
// outermost call has just ended with the frame's budget spent; spentBy()
// then tells which limit it ran into.
void enter(lua_State* L);
bool leave(lua_State* L);
bool inScript();
// True once this frame's budget is spent: the frame's other calls are not made.
bool frameSpent();
StopReason spentBy();
// Inside a call: the processor time this frame's calls have left, by the
// sooner of the two limits on it.
double cpuLeft();

// Pushes `binding`, one that does the game's own work, as the script
// calls it: each call costs a fixed share of the budget, and the work is
// held against the limits on the game's work, not the script's processor
// time (callbacks the work runs are the script's).
void pushGameWork(lua_State* L, int (*binding)(lua_State*));

// The level's start (the chunk, init and the first spawns, held to
// startCpuLimit) is over: the first frame of play calls the script next.
void startIsOver();

// Counts `seconds` of the game's work for the script that the game does
// away from the script's calls (the physics a request brings into a later
// step) in this frame, as if a call had done that work: against the
// frame's limit on it and the last second's. Never raises; a call running
// now is stopped at its next instruction when that spends the frame.
void chargeGameWork(double seconds);

// Charges `units` to the running call's budget; once it is spent, raises a
// Lua error (only from frames without C++ destructors) and keeps raising at
// every instruction until control is back in the game.
void charge(lua_State* L, long units);

// Bytes the state holds now, and the most it held since it was made.
size_t memoryInUse();
size_t peakMemory();

// At the end of each frame of play, outside the script, with the time the
// frame took to show (real time, whatever the slow motion): runs the
// collector's share of the frame's work (counted as the script's time),
// then tells whether the script must be stopped: FRAME_RULE when it has
// been over its frame budget in more than half of the last second of play,
// WINDOW_TIME or GAME_WORK_WINDOW when the frames of that second took more
// than windowCpuBudget of the script's time or gameWorkWindowBudget of the
// game's work together, else NONE.
StopReason endFrame(double frameSeconds);
// The most processor time the script used in one frame since the state
// was made, its start (the chunk, init and the level's first spawns) left
// out, and the most of the game's work it asked for in one; the most
// frames over their budget in any last second of play, and the most of its
// time they took (what the frame rule is held against); and the most
// processor time, and game's work, of any such second.
double worstFrameCpuSeconds();
double worstFrameWorkSeconds();
int mostFramesOverInWindow();
double mostSecondsOverInWindow();
double worstWindowCpuSeconds();
double worstWindowWorkSeconds();

// The real-time signal the interrupt holds now (0 when it holds none).
int interruptSignal();
// For tests: the folder the interrupt looks through the process's threads
// in (self/task under it) in place of /proc; null puts /proc back.
void setProcFolder(const char* folder);

// Bytes compared per unit of the budget (long strings, in patterns and sorts).
constexpr long kComparedBytesPerUnit = 64;

// The budgeted string.find, string.match, string.gmatch and string.gsub.
void installPatternFunctions(lua_State* L);
// The budgeted table.sort, table.concat, table.insert and table.remove.
void installTableFunctions(lua_State* L);

} // namespace ScriptLimits
