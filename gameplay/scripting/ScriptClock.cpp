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
#include <mutex>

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
// The time step the frame budget is given for.
constexpr double kFrameBudgetStep = 1.0 / 60.0;
// Time steps are floats: thirty steps of a sixtieth of a second add up to
// a hair over half a second, which is not more than half of it.
constexpr double kTimeSlack = 1e-6;

// This thread's id, asked of the system once per thread (the signal
// handler may read it too).
thread_local pid_t thisThread = 0;
pid_t currentThread()
{
    if (thisThread == 0)
        thisThread = static_cast<pid_t>(syscall(SYS_gettid));
    return thisThread;
}

Clock::time_point after(double seconds)
{
    // Within the clock's range whatever the settings say (a year is as good as never).
    const double bounded = std::clamp(seconds, 0.0, 3.2e7);
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bounded));
}

// Processor time the script's work of this frame has used.
double usedCpu()
{
    return limits.frameCpu + (limits.clockRunning ? threadCpuSeconds() - limits.cpuAtStart : 0.0);
}

// Work done in the library between instructions (comparing long strings,
// say) counts no instructions: the thread's processor time bounds it too.
void lookAtProcessorTime(lua_State* L)
{
    const double used = usedCpu();
    if (used >= limits.settings.cpuTimeLimit)
        spendAll(L, ScriptLimits::StopReason::PROCESSOR_TIME);
    else
        limits.nextCpuLook = after(limits.settings.cpuTimeLimit - used);
}

void arm(double seconds);

// Set by the interrupt when the frame's processor time may be up: the next
// instruction looks at the clock itself, and stops the script or puts the
// counting hook back and the interrupt off again.
void interruptHook(lua_State* L, lua_Debug*)
{
    // First, so an interrupt that comes in between is not undone.
    lua_sethook(L, budgetHook, LUA_MASKCOUNT, static_cast<int>(hookInterval()));
    if (!limits.spent && limits.depth > 0 && limits.clockRunning) {
        lookAtProcessorTime(L);
        if (!limits.spent)
            arm(limits.settings.cpuTimeLimit - usedCpu());
    }
    if (limits.spent)
        ScriptLimits::charge(L, 0);
}

// The interrupt: a timer whose signal goes to the thread that runs the
// script alone, armed only while the script's clock runs, for the first
// moment the frame's processor time could be up (a thread gets no more
// processor time than time passes). Its handler only sets the state's
// hook, which Lua allows from a signal handler on the thread that runs the
// state; the hook reads the thread's processor clock at the next
// instruction, and stops the script or puts the interrupt off to the next
// such moment. No other thread ever touches the state. The signal
// restarts the system calls it interrupts. (A timer on the thread's
// processor clock would need no second look, but the system checks those
// only at the ticks that find the thread running: on a busy machine it
// came tens of milliseconds of processor time late.)
struct Interrupt {
    // What the handler reads: the state to stop, and the thread that runs it.
    std::atomic<lua_State*> state{nullptr};
    std::atomic<pid_t> thread{0};
    timer_t timer{};
    bool hasTimer = false;
    bool armed = false;
} interrupt;

const int kInterruptSignal = SIGRTMIN + 4;

void onInterrupt(int, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    lua_State* L = interrupt.state.load(std::memory_order_relaxed);
    if (L && info && info->si_code == SI_TIMER && currentThread() == interrupt.thread.load(std::memory_order_relaxed))
        lua_sethook(L, interruptHook, LUA_MASKCOUNT, 1);
    errno = savedErrno;
}

bool installHandler()
{
    struct sigaction action {};
    action.sa_sigaction = onInterrupt;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (sigaction(kInterruptSignal, &action, nullptr) != 0) {
        cocos2d::log("Script host: no processor-time interrupt (%d); the budget alone bounds a call", errno);
        return false;
    }
    return true;
}

// A timer for the calling thread; false when the system gives none (the
// budget and the hook's own look at the clock remain).
bool makeTimer()
{
    static std::once_flag once;
    static bool handled = false;
    std::call_once(once, [] { handled = installHandler(); });
    if (!handled)
        return false;
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = kInterruptSignal;
    event._sigev_un._tid = currentThread();
    if (timer_create(CLOCK_MONOTONIC, &event, &interrupt.timer) != 0)
        return false;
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

void arm(double seconds)
{
    if (!interrupt.hasTimer || interrupt.thread.load(std::memory_order_relaxed) != currentThread()) {
        dropTimer(); // made for another thread
        interrupt.hasTimer = makeTimer();
        if (!interrupt.hasTimer)
            return;
    }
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

void startClock()
{
    limits.clockRunning = true;
    limits.cpuAtStart = threadCpuSeconds();
    const double left = std::max(0.0, limits.settings.cpuTimeLimit - limits.frameCpu);
    limits.nextCpuLook = after(left);
    arm(left);
}

void stopClock()
{
    disarm();
    limits.frameCpu += threadCpuSeconds() - limits.cpuAtStart;
    limits.clockRunning = false;
}

// Runs the binding in the first upvalue with the script's clock stopped.
int gameWorkCall(lua_State* L)
{
    ScriptLimits::charge(L, kGameWorkUnits);
    const bool ran = limits.clockRunning;
    if (ran)
        stopClock();
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    // Protected, so the clock starts again whatever happens in there.
    const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    if (ran && !limits.clockRunning)
        startClock();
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

namespace ScriptLimits::detail {

long hookInterval() { return std::max(1L, std::min(kHookInterval, limits.settings.instructionBudget)); }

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
    // A script's own pcall would catch one error and carry on: raise
    // again at every instruction until the game has control back.
    lua_sethook(L, budgetHook, LUA_MASKCOUNT, 1);
}

void openInterrupt(lua_State* L)
{
    interrupt.state.store(L, std::memory_order_relaxed);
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
    limits.clockRanAtEnter.push_back(limits.clockRunning ? 1 : 0);
    if (limits.depth++ == 0) {
        limits.sinceLook = 0;
        lua_sethook(L, budgetHook, LUA_MASKCOUNT, limits.spent ? 1 : static_cast<int>(hookInterval()));
    }
    // A callback the game's work for the script calls is the script's time again.
    if (!limits.clockRunning)
        startClock();
}

bool leave(lua_State*)
{
    if (limits.depth > 0) {
        --limits.depth;
        const bool ran = !limits.clockRanAtEnter.empty() && limits.clockRanAtEnter.back();
        if (!limits.clockRanAtEnter.empty())
            limits.clockRanAtEnter.pop_back();
        if (limits.clockRunning && (!ran || limits.depth == 0))
            stopClock();
    }
    return limits.depth == 0 && limits.spent;
}

bool inScript() { return limits.depth > 0; }

bool frameSpent() { return limits.spent; }

StopReason spentBy() { return limits.spentBy; }

void charge(lua_State* L, long units)
{
    if (!spend(units))
        return;
    switch (limits.spentBy) {
    case StopReason::PROCESSOR_TIME:
        luaL_error(L, "script stopped: processor time for the frame used up");
        break;
    case StopReason::MEMORY:
        luaL_error(L, "script stopped: out of memory");
        break;
    default:
        luaL_error(L, "script stopped: instruction budget exceeded");
        break;
    }
}

void pushGameWork(lua_State* L, lua_CFunction binding)
{
    lua_pushcfunction(L, binding);
    lua_pushcclosure(L, gameWorkCall, 1);
}

StopReason endFrame(float dt)
{
    if (limits.L && limits.depth == 0 && limits.allocatedSinceStep > 0) {
        // The collector's share of the frame is the script's time.
        const double before = threadCpuSeconds();
        detail::collectStep(limits.L, 2 * limits.allocatedSinceStep / 1024);
        limits.frameCpu += threadCpuSeconds() - before;
    }
    const double used = limits.frameCpu;
    const double step = std::isfinite(dt) && dt > 0.0f ? static_cast<double>(dt) : 0.0;
    // The frame budget is for a sixtieth of a second of play: a frame of
    // a slower frame rate has as much more, one that simulated nothing
    // (faster than the game's step) has no share of the second to be over in.
    const bool over =
        (step > 0.0 && used > limits.settings.frameCpuBudget * step / kFrameBudgetStep) || limits.spent;
    limits.frameCpu = 0.0;
    limits.remaining = limits.settings.instructionBudget;
    limits.spent = false;
    // The start (the chunk, init and the level's first spawns) is no frame of play.
    if (limits.framesEnded++ == 0)
        return StopReason::NONE;
    limits.worstFrameCpu = std::max(limits.worstFrameCpu, used);
    // The last second of play: the frames whose time steps add up to it
    // (at most frameWindow of them).
    auto& window = limits.window;
    window.push_back({step, used, over});
    double span = 0.0;
    for (const detail::FrameRecord& frame : window)
        span += frame.dt;
    const size_t most = static_cast<size_t>(std::max(1, limits.settings.frameWindow));
    while (window.size() > most || (window.size() > 1 && span - window.front().dt >= windowSeconds())) {
        span -= window.front().dt;
        window.pop_front();
    }
    // Summed anew each frame, so no rounding builds up over a long run.
    double overSeconds = 0.0;
    int overFrames = 0;
    double windowCpu = 0.0;
    for (const detail::FrameRecord& frame : window) {
        overSeconds += frame.over ? frame.dt : 0.0;
        overFrames += frame.over ? 1 : 0;
        windowCpu += frame.cpu;
    }
    limits.mostOverSeconds = std::max(limits.mostOverSeconds, overSeconds);
    limits.mostOverInWindow = std::max(limits.mostOverInWindow, overFrames);
    limits.worstWindowCpu = std::max(limits.worstWindowCpu, windowCpu);
    // Over the budget in more than half of the last second, or of the last
    // frameWindow frames when they take less.
    if (overSeconds > windowSeconds() / 2 + kTimeSlack ||
        (window.size() == most && 2 * overFrames > static_cast<int>(most)))
        return StopReason::FRAME_RULE;
    return windowCpu > limits.settings.windowCpuBudget ? StopReason::WINDOW_TIME : StopReason::NONE;
}

double worstFrameCpuSeconds() { return limits.worstFrameCpu; }

int mostFramesOverInWindow() { return limits.mostOverInWindow; }

double mostSecondsOverInWindow() { return limits.mostOverSeconds; }

double worstWindowCpuSeconds() { return limits.worstWindowCpu; }

} // namespace ScriptLimits
