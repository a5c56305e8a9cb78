// The script's clock and budget: the instructions and processor time one
// frame's calls may take, the interrupt that stops a call at its deadline,
// and the frame and window rules over the last second of play.

#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>

#include <lua5.2/lauxlib.h>
#include <lua5.2/lua.h>

#include "Log.h"
#include "gameplay/scripting/ScriptLimitsState.h"

// Lua errors unwind these frames with longjmp: nothing here that Lua may
// raise through holds an object with a destructor.

using namespace ScriptLimits::detail;

namespace {

// Units of the budget one call of a binding that does the game's own work
// costs, whatever that work takes: at most two thousand of them a frame.
constexpr long kGameWorkUnits = 5000;
// Once it has come, the interrupt comes again this often until the hook
// has put it off: a hook the script's own thread was setting when the
// first came may have covered it.
constexpr long kInterruptRepeatNs = 2000000;
// The time a frame takes to show that the frame budget is given for.
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;
// Longer than this a frame counts as this long in the last second of play:
// a stall (the machine busy, the game stopped and resumed) makes no one
// frame the whole second.
constexpr double kLongestFrame = 0.1;
// Frame times are floats: thirty frames of a sixtieth of a second add up
// to a hair over half a second, which is not more than half of it.
constexpr double kTimeSlack = 1e-6;
// The game's work a script asks for is settled against the processor clock
// when a call of it starts or ends this long after the clock was last
// read. What of a settled stretch the thread did not run is taken off the
// game's work, so no wait hides the script's own time; should the thread
// lose the processor in the script's own part of the stretch, the script
// is charged at most this much of the game's work. A loop of calls reads
// the clock (a system call) about once in this time, not at every call.
constexpr double kWorkSettleSeconds = 0.00025;

// The processor clock a test put in place of this thread's, if any.
double (*testClock)() = nullptr;

// This thread's id, asked of the system once per thread (the signal
// handler may read it too).
thread_local pid_t thisThread = 0;
pid_t currentThread()
{
    if (thisThread == 0)
        thisThread = static_cast<pid_t>(syscall(SYS_gettid));
    return thisThread;
}

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

Clock::time_point after(double seconds)
{
    // Within the clock's range whatever the settings say (a year is as good as never).
    const double bounded = std::clamp(seconds, 0.0, 3.2e7);
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bounded));
}

// The game's work timed by the wall clock since the processor clock was
// last read becomes processor time: what of that stretch the thread did
// not run (waiting in the game's work, or the machine busy) is taken off
// it. The script's own time in the stretch is counted in full either way.
void settleWork(double cpu, Clock::time_point wall)
{
    if (limits.inGameWork) {
        limits.pendingWork += secondsBetween(limits.workStart, wall);
        limits.workStart = wall;
    }
    if (limits.pendingWork > 0.0) {
        const double idle = std::max(0.0, secondsBetween(limits.workMarkWall, wall) - (cpu - limits.workMarkCpu));
        limits.gameWork += std::max(0.0, limits.pendingWork - idle);
        limits.pendingWork = 0.0;
    }
    limits.workMarkCpu = cpu;
    limits.workMarkWall = wall;
}

// This thread's processor time now, with the game's work settled against it.
double readProcessorClock()
{
    const double cpu = processorSeconds();
    settleWork(cpu, Clock::now());
    return cpu;
}

// Processor time of this frame's calls so far, the game's work for them
// included.
double usedCpu()
{
    return limits.frameCpu + (limits.clockRunning ? readProcessorClock() - limits.cpuAtStart : 0.0);
}

// How much of `used` was the game's work (settled), never more than all of it.
double gameWorkOf(double used) { return std::min(limits.gameWork, used); }

// The script's own processor time of this frame: the game's work left out.
double scriptCpu(double used) { return used - gameWorkOf(used); }

bool inStart() { return limits.starting; }

// Whether the start's own limit is the tighter one now.
bool startLimitHolds()
{
    return inStart() &&
           limits.settings.startCpuLimit < limits.settings.cpuTimeLimit + limits.settings.gameWorkCpuLimit;
}

// All of a frame's calls and the game's work they ask for together.
double totalCpuLimit()
{
    return startLimitHolds() ? limits.settings.startCpuLimit
                             : limits.settings.cpuTimeLimit + limits.settings.gameWorkCpuLimit;
}

// The first moment, from now, either limit on a frame's processor time
// could be reached (a thread gets no more processor time than time
// passes), given what the frame used so far.
double timeLeft(double used)
{
    return std::min(limits.settings.cpuTimeLimit - scriptCpu(used), totalCpuLimit() - used);
}

// Work done in the library between instructions (comparing long strings,
// say) counts no instructions, nor does the game's work: the thread's
// processor time bounds them too.
void lookAtProcessorTime(lua_State* L)
{
    const double used = usedCpu();
    if (scriptCpu(used) >= limits.settings.cpuTimeLimit)
        spendAll(L, ScriptLimits::StopReason::PROCESSOR_TIME);
    else if (used >= totalCpuLimit())
        spendAll(L, startLimitHolds() ? ScriptLimits::StopReason::START_TIME : ScriptLimits::StopReason::GAME_WORK);
    else
        limits.nextCpuLook = after(timeLeft(used));
}

void arm(double seconds);

// Set by the interrupt when the frame's processor time may be up: the next
// instruction looks at the clock itself, and stops the script or puts the
// counting hook back and the interrupt off again.
void interruptHook(lua_State* L, lua_Debug*)
{
    // First, so an interrupt that comes in between is not undone.
    setHook(L);
    if (!limits.spent && limits.depth > 0 && limits.clockRunning) {
        lookAtProcessorTime(L);
        if (!limits.spent)
            arm(timeLeft(usedCpu()));
    }
    if (limits.spent)
        ScriptLimits::charge(L, 0);
}

// The interrupt: a timer whose signal goes to the thread that runs the
// script alone, armed only while a call into the script runs and its frame
// is not spent, for the first moment the frame's processor time could be up
// (a thread gets no more processor time than time passes). Its handler only
// sets the state's hook, which Lua allows from a signal handler on the
// thread that runs the state; the hook reads the thread's processor clock
// at the next instruction, and stops the script or puts the interrupt off
// to the next such moment. No other thread ever touches the state. The
// signal restarts the system calls it interrupts. (A timer on the thread's
// processor clock would need no second look, but the system checks those
// only at the ticks that find the thread running: on a busy machine it
// came tens of milliseconds of processor time late.) Its signal is one no
// one else in the process uses (ScriptSignals.cpp); where none can be shown
// to be, there is no interrupt, and the counting hook's and the budgeted
// library's looks at the clock, every few hundred instructions or units of
// library work, stop the call instead.
struct Interrupt {
    // What the handler reads: the state to stop, and the thread that runs it.
    std::atomic<lua_State*> state{nullptr};
    std::atomic<pid_t> thread{0};
    timer_t timer{};
    bool hasTimer = false;
    bool armed = false;
    // The thread the system gave no timer for: not asked again (a few
    // dozen system calls and a line in the log each time) until the next
    // state is made.
    pid_t refused = 0;
} interrupt;

void onInterrupt(int signal, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    if (info && info->si_code == SI_TIMER && info->si_value.sival_ptr == &interrupt) {
        lua_State* L = interrupt.state.load(std::memory_order_relaxed);
        if (L && currentThread() == interrupt.thread.load(std::memory_order_relaxed))
            lua_sethook(L, interruptHook, LUA_MASKCOUNT, 1);
    } else {
        passOnSignal(signal);
    }
    errno = savedErrno;
}

void sayNoInterrupt(const char* why)
{
    cocos2d::log("Script host: no processor-time interrupt (%s); the budget alone bounds a call", why);
}

// A timer for the calling thread; false when the system gives none (the
// budget and the hook's own look at the clock remain).
bool makeTimer()
{
    const char* why = "";
    const int signal = takeInterruptSignal(onInterrupt, why);
    if (signal == 0) {
        sayNoInterrupt(why);
        return false;
    }
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = signal;
    event.sigev_value.sival_ptr = &interrupt;
    event._sigev_un._tid = currentThread();
    if (timer_create(CLOCK_MONOTONIC, &event, &interrupt.timer) != 0) {
        sayNoInterrupt("the system gave no timer");
        return false;
    }
    interrupt.thread.store(currentThread(), std::memory_order_relaxed);
    return true;
}

void dropTimer()
{
    if (interrupt.hasTimer)
        timer_delete(interrupt.timer);
    interrupt.hasTimer = false;
    interrupt.armed = false;
    interrupt.thread.store(0, std::memory_order_relaxed);
}

// A timer for this thread, unless it has one or the system refused it one
// since the state was made.
bool haveTimer()
{
    if (interrupt.hasTimer && interrupt.thread.load(std::memory_order_relaxed) == currentThread())
        return true;
    if (interrupt.refused == currentThread())
        return false;
    dropTimer(); // made for another thread
    interrupt.hasTimer = makeTimer();
    if (!interrupt.hasTimer)
        interrupt.refused = currentThread();
    return interrupt.hasTimer;
}

void arm(double seconds)
{
    if (limits.spent || !haveTimer())
        return; // off until the next frame, or no timer
    const double wait = std::clamp(seconds, 1e-6, 3.2e7);
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(wait);
    when.it_value.tv_nsec = static_cast<long>((wait - std::floor(wait)) * 1e9);
    when.it_interval.tv_nsec = kInterruptRepeatNs;
    interrupt.armed = timer_settime(interrupt.timer, 0, &when, nullptr) == 0;
}

void disarm()
{
    if (!interrupt.armed)
        return;
    const itimerspec never{};
    timer_settime(interrupt.timer, 0, &never, nullptr);
    interrupt.armed = false;
}

// The frame's clock starts with the outermost call into the script and
// stops when it ends.
void startClock()
{
    limits.clockRunning = true;
    limits.cpuAtStart = readProcessorClock();
    const double left = std::max(0.0, timeLeft(limits.frameCpu));
    limits.nextCpuLook = after(left);
    arm(left);
}

void stopClock()
{
    disarm();
    limits.frameCpu += readProcessorClock() - limits.cpuAtStart;
    limits.clockRunning = false;
}

bool settleDue(Clock::time_point now) { return secondsBetween(limits.workMarkWall, now) >= kWorkSettleSeconds; }

// The game's work for the script starts, or goes on after a callback.
void startGameWork()
{
    const Clock::time_point now = Clock::now();
    if (settleDue(now))
        settleWork(processorSeconds(), now);
    limits.inGameWork = true;
    limits.workStart = now;
}

void stopGameWork()
{
    const Clock::time_point now = Clock::now();
    limits.pendingWork += secondsBetween(limits.workStart, now);
    limits.inGameWork = false;
    if (settleDue(now))
        settleWork(processorSeconds(), now);
}

// Runs the binding in the first upvalue as the game's work. No timer is
// set: the frame's clock and its interrupt run on through the work, which
// the wall clock tells apart from the script's own time, settled against
// the processor clock now and then (settleWork).
int gameWorkCall(lua_State* L)
{
    ScriptLimits::charge(L, kGameWorkUnits);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    startGameWork();
    // Protected, so the work is timed whatever happens in there.
    const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    stopGameWork();
    if (status != LUA_OK)
        return lua_error(L);
    return lua_gettop(L);
}

double windowSeconds() { return std::max(limits.settings.windowSeconds, 1e-3); }

} // namespace

double ScriptLimits::threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void ScriptLimits::setProcessorClock(double (*clock)()) { testClock = clock; }

namespace ScriptLimits::detail {

double processorSeconds() { return testClock ? testClock() : threadCpuSeconds(); }

long hookInterval() { return std::max(1L, std::min(kHookInterval, limits.settings.instructionBudget)); }

void setHook(lua_State* L)
{
    lua_sethook(L, budgetHook, LUA_MASKCOUNT, limits.spent ? 1 : static_cast<int>(hookInterval()));
}

void budgetHook(lua_State* L, lua_Debug*)
{
    ScriptLimits::charge(L, hookInterval());
    collectWhenDue(L);
}

bool spend(long units)
{
    if (limits.spent)
        return true;
    limits.remaining -= units;
    limits.sinceLook += units;
    if (limits.sinceLook >= kHookInterval) {
        limits.sinceLook = 0;
        // Besides the interrupt: a build whose signals come late (at the
        // next system call) still stops a call in the virtual machine.
        if (limits.clockRunning && Clock::now() >= limits.nextCpuLook)
            lookAtProcessorTime(limits.L);
    }
    if (limits.remaining <= 0 && !limits.spent)
        spendAll(limits.L, limits.refusing ? ScriptLimits::StopReason::MEMORY
                                           : ScriptLimits::StopReason::INSTRUCTIONS);
    return limits.spent;
}

void spendAll(lua_State* L, ScriptLimits::StopReason why)
{
    if (!limits.spent)
        limits.spentBy = why;
    limits.spent = true;
    disarm();
    // A script's own pcall would catch one error and carry on: raise
    // again at every instruction until the game has control back.
    setHook(L);
}

void openInterrupt(lua_State* L)
{
    interrupt.state.store(L, std::memory_order_relaxed);
    // A signal or timer may have come free since the last state. Taken
    // now, outside any call into the script, whose time the look for a
    // free signal (through every thread of the process) is not.
    interrupt.refused = 0;
    haveTimer();
}

void closeInterrupt()
{
    disarm();
    interrupt.state.store(nullptr, std::memory_order_relaxed);
    // The signal of a timer already gone may still be on its way: it finds no state.
    dropTimer();
}

} // namespace ScriptLimits::detail

namespace ScriptLimits {

void enter(lua_State* L)
{
    // A callback the game's work for the script calls is the script's time.
    limits.calledFromGameWork.push_back(limits.inGameWork ? 1 : 0);
    if (limits.inGameWork)
        stopGameWork();
    if (limits.depth++ == 0) {
        limits.sinceLook = 0;
        setHook(L);
        startClock();
    }
}

bool leave(lua_State*)
{
    if (limits.depth > 0) {
        if (--limits.depth == 0 && limits.clockRunning)
            stopClock();
        if (!limits.calledFromGameWork.empty()) {
            if (limits.calledFromGameWork.back())
                startGameWork();
            limits.calledFromGameWork.pop_back();
        }
    }
    return limits.depth == 0 && limits.spent;
}

bool inScript() { return limits.depth > 0; }

bool frameSpent() { return limits.spent; }

StopReason spentBy() { return limits.spentBy; }

void startIsOver() { limits.starting = false; }

double cpuLeft() { return std::max(0.0, timeLeft(usedCpu())); }

void charge(lua_State* L, long units)
{
    if (!spend(units))
        return;
    switch (limits.spentBy) {
    case StopReason::PROCESSOR_TIME:
        luaL_error(L, "script stopped: processor time for the frame used up");
        break;
    case StopReason::GAME_WORK:
        luaL_error(L, "script stopped: processor time for the frame used up, with the game's work it asked for");
        break;
    case StopReason::START_TIME:
        luaL_error(L, "script stopped: processor time for the level's start used up");
        break;
    case StopReason::MEMORY:
        luaL_error(L, "script stopped: out of memory");
        break;
    default:
        luaL_error(L, "script stopped: instruction budget exceeded");
        break;
    }
}

void chargeGameWork(double seconds)
{
    if (!limits.L || !(seconds > 0.0) || !std::isfinite(seconds))
        return;
    limits.frameCpu += seconds;
    limits.gameWork += seconds;
    if (limits.depth > 0 && limits.clockRunning && !limits.spent)
        lookAtProcessorTime(limits.L);
}

void pushGameWork(lua_State* L, lua_CFunction binding)
{
    lua_pushcfunction(L, binding);
    lua_pushcclosure(L, gameWorkCall, 1);
}

StopReason endFrame(double frameSeconds)
{
    if (limits.L && limits.depth == 0 && limits.allocatedSinceStep > 0) {
        // The collector's share of the frame is the script's time.
        const double before = processorSeconds();
        detail::collectStep(limits.L, 2 * limits.allocatedSinceStep / 1024);
        limits.frameCpu += processorSeconds() - before;
    }
    const double work = gameWorkOf(limits.frameCpu);
    const double used = limits.frameCpu - work;
    const double seconds =
        std::isfinite(frameSeconds) && frameSeconds > 0.0 ? std::min(frameSeconds, kLongestFrame) : 0.0;
    // The frame budget is for a frame shown a sixtieth of a second after
    // the last: a slower frame has as much more, one that took no time (a
    // frame the game shows twice at once) no share of the second to be over in.
    const bool over =
        (seconds > 0.0 && used > limits.settings.frameCpuBudget * seconds / kFrameBudgetSeconds) || limits.spent;
    limits.frameCpu = 0.0;
    limits.gameWork = 0.0;
    limits.pendingWork = 0.0;
    limits.remaining = limits.settings.instructionBudget;
    limits.spent = false;
    // The start (the chunk, init and the level's first spawns) is no frame of play.
    if (limits.framesEnded++ == 0)
        return StopReason::NONE;
    limits.worstFrameCpu = std::max(limits.worstFrameCpu, used);
    limits.worstFrameWork = std::max(limits.worstFrameWork, work);
    // The last second of play: the frames that took it to show (at most
    // frameWindow of them).
    auto& window = limits.window;
    window.push_back({seconds, used, work, over});
    double span = 0.0;
    for (const detail::FrameRecord& frame : window)
        span += frame.seconds;
    const size_t most = static_cast<size_t>(std::max(1, limits.settings.frameWindow));
    while (window.size() > most || (window.size() > 1 && span - window.front().seconds >= windowSeconds())) {
        span -= window.front().seconds;
        window.pop_front();
    }
    // Summed anew each frame, so no rounding builds up over a long run.
    double overSeconds = 0.0;
    int overFrames = 0;
    double windowCpu = 0.0;
    double windowWork = 0.0;
    for (const detail::FrameRecord& frame : window) {
        overSeconds += frame.over ? frame.seconds : 0.0;
        overFrames += frame.over ? 1 : 0;
        windowCpu += frame.cpu;
        windowWork += frame.work;
    }
    limits.mostOverSeconds = std::max(limits.mostOverSeconds, overSeconds);
    limits.mostOverInWindow = std::max(limits.mostOverInWindow, overFrames);
    limits.worstWindowCpu = std::max(limits.worstWindowCpu, windowCpu);
    limits.worstWindowWork = std::max(limits.worstWindowWork, windowWork);
    // Over the budget in more than half of the last second, or of the last
    // frameWindow frames when they take less.
    if (overSeconds > windowSeconds() / 2 + kTimeSlack ||
        (window.size() == most && 2 * overFrames > static_cast<int>(most)))
        return StopReason::FRAME_RULE;
    if (windowCpu > limits.settings.windowCpuBudget)
        return StopReason::WINDOW_TIME;
    return windowWork > limits.settings.gameWorkWindowBudget ? StopReason::GAME_WORK_WINDOW : StopReason::NONE;
}

double worstFrameCpuSeconds() { return limits.worstFrameCpu; }

double worstFrameWorkSeconds() { return limits.worstFrameWork; }

int mostFramesOverInWindow() { return limits.mostOverInWindow; }

double mostSecondsOverInWindow() { return limits.mostOverSeconds; }

double worstWindowCpuSeconds() { return limits.worstWindowCpu; }

double worstWindowWorkSeconds() { return limits.worstWindowWork; }

} // namespace ScriptLimits
