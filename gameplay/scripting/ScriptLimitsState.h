#pragma once

// What the script host's limits share between their parts: the memory and
// the collector (ScriptMemory.cpp), the clock, the budget and the
// interrupt (ScriptClock.cpp), the interrupt's signal (ScriptSignals.cpp)
// and the sandbox tables (ScriptSandbox.cpp). For those four files only.

#include <signal.h>

#include <chrono>
#include <cstddef>
#include <deque>
#include <vector>

#include "gameplay/scripting/ScriptLimits.h"

struct lua_State;
struct lua_Debug;

namespace ScriptLimits::detail {

using Clock = std::chrono::steady_clock;

// Instructions (or units of library work) between two looks at the budget
// and the clock. One instruction may work on a whole string: comparing
// two of the longest strings of zero bytes takes about half a millisecond,
// so this many stay far under a call's processor time.
constexpr long kHookInterval = 250;
// Bytes of the heap a full collection goes through per unit of the budget.
constexpr size_t kCollectedBytesPerUnit = 16;

// One frame of play as the windows see it.
struct FrameRecord {
    double seconds = 0.0; // the time the frame took to show
    double cpu = 0.0;     // the script's own processor time
    double work = 0.0;    // the game's work for the script
    bool over = false;
};

struct Limits {
    Settings settings;
    lua_State* L = nullptr;
    size_t bytesInUse = 0;
    // Lua's table of interned strings grows with the number of strings,
    // not with any one value, and is only ever read a slot at a time: the
    // one block a script's allocations may make larger than kLargestBlock.
    // Told apart as the first block of its size the new state makes, and
    // followed as it moves; without it no block but strings is capped.
    void* stringTable = nullptr;
    size_t peakBytes = 0;
    // Bytes allocated since the collector's last step.
    size_t allocatedSinceStep = 0;
    bool creating = false;
    bool blocksCapped = false;
    int depth = 0;
    // What is left of this frame's budget.
    long remaining = 0;
    // Units charged since the clock was last looked at.
    long sinceLook = 0;
    bool spent = false;
    StopReason spentBy = StopReason::NONE;
    // Set by the allocator while it charges a refused allocation.
    bool refusing = false;
    // The frame's clock: it runs while any call from the game into the
    // script runs, the game's own work the script asks for included;
    // cpuAtStart is this thread's processor time when it last started,
    // nextCpuLook when to read it again: a thread gets no more processor
    // time than time passes, so until then no limit can be reached.
    bool clockRunning = false;
    double cpuAtStart = 0.0;
    Clock::time_point nextCpuLook;
    // Processor time of this frame's calls so far (the clock's running
    // stretch left out), and how much of it was the game's own work for
    // the script. The game's work is timed by the wall clock from when it
    // began (workStart, while inGameWork) to when it ended or called back
    // into the script, and the time so taken since the processor clock was
    // last read (at workMarkCpu, workMarkWall) stays pendingWork until the
    // next reading settles it: whatever of that stretch the thread did not
    // run (a wait for a lock, the machine busy) is taken off it, so no
    // wait counts as the game's work and the script's own time, the rest,
    // is never taken for less than it was. The clock is read when the game's
    // work starts or ends a while after the last reading, so the stretch
    // holds at most that while of the script's own time (the reading is a
    // system call, too dear for every call).
    double frameCpu = 0.0;
    double gameWork = 0.0;
    double pendingWork = 0.0;
    bool inGameWork = false;
    Clock::time_point workStart;
    double workMarkCpu = 0.0;
    Clock::time_point workMarkWall;
    // For each call into the script still running, innermost last: whether
    // the game's work for the script called it.
    std::vector<char> calledFromGameWork;
    long framesEnded = 0;
    // The level's start goes on (the chunk, init, the first spawns) until
    // the first frame of play calls the script.
    bool starting = true;
    double worstFrameCpu = 0.0;
    double worstFrameWork = 0.0;
    // The frames of the last windowSeconds of play, oldest first, and the
    // most of any such window: the time of its frames over their budget,
    // their count, the script's processor time and the game's work.
    std::deque<FrameRecord> window;
    double mostOverSeconds = 0.0;
    int mostOverInWindow = 0;
    double worstWindowCpu = 0.0;
    double worstWindowWork = 0.0;
    // print's rate: lines logged in the second that began at printSecond,
    // and lines left out.
    Clock::time_point printSecond;
    int printedLines = 0;
    long droppedLines = 0;
};

// The one script host's limits (one state at a time).
extern Limits limits;

// The processor clock every limit reads: this thread's, or the one a test
// put in its place.
double processorSeconds();

// ---- the clock and the budget (ScriptClock.cpp) ----

long hookInterval();
// The counting hook every script call runs under.
void budgetHook(lua_State* L, lua_Debug* ar);
// Sets the counting hook, the one rule every place that sets it follows:
// every hookInterval instructions, or at every instruction once the frame
// is spent (so no pcall of the script's keeps it running).
void setHook(lua_State* L);
// Takes `units` from the running call's budget, and every kHookInterval
// units looks whether its processor time is up; true once either is
// spent. Never raises: the allocator uses it too.
bool spend(long units);
// From now on every instruction raises, until the game has control back;
// the interrupt stays off until the next frame.
void spendAll(lua_State* L, StopReason why);
// The processor-time interrupt of the state about to be made, and its end.
void openInterrupt(lua_State* L);
void closeInterrupt();

// ---- the interrupt's signal (ScriptSignals.cpp) ----

using SignalHandler = void (*)(int, siginfo_t*, void*);
// A real-time signal for the interrupt, with `handler` on it: the one taken
// before while the handler is still on it and no thread keeps it, else the
// first no one handles and no thread keeps. 0 when none can be shown free,
// every one taken or the process's threads out of sight, with `why` saying
// which; the signal taken before is then given back as it was.
int takeInterruptSignal(SignalHandler handler, const char*& why);
// From the handler, for a signal on its number that is not the timer's:
// does what the signal did before the handler went on it. Async-signal-safe.
void passOnSignal(int signal);

// ---- the memory and the collector (ScriptMemory.cpp) ----

// One step of the collector through about `kilobytes` of the heap, after
// every __mode is gone: charged to the budget when script code runs.
void collectStep(lua_State* L, size_t kilobytes);
// The collector's share of work since its last step, run from the hook
// when enough was allocated.
void collectWhenDue(lua_State* L);
// Puts in the globals at `globals` setmetatable without finalizers and
// weak tables, and collectgarbage with its harmless options only.
void guardMetatablesAndCollector(lua_State* L, int globals);

// ---- the sandbox (ScriptSandbox.cpp) ----

// The script's own math.random and math.randomseed, in place of the C
// library's, in the math table at `math`.
void installRandom(lua_State* L, int math);

} // namespace ScriptLimits::detail
