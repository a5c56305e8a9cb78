#include "gameplay/scripting/ScriptLimits.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <lua5.2/lauxlib.h>
#include <lua5.2/lua.h>

#include "Log.h"

// Lua errors unwind these frames with longjmp: nothing here that Lua may
// raise through holds an object with a destructor.

namespace {

// Instructions (or units of library work) between two looks at the budget
// and the clock. One instruction may work on a whole string: comparing
// two of the longest strings of zero bytes takes about half a millisecond,
// so this many stay far under a call's processor time.
constexpr long kHookInterval = 250;
// Bytes a script may allocate per unit of its budget: library functions
// that copy (string.rep, concatenation, table.concat) cost by what they make.
constexpr size_t kBytesPerUnit = 128;
// Bytes of the heap a full collection goes through per unit of the
// budget, and bytes of a collector's step (which works through the heap
// and sweeps objects, each cheaper than an allocation).
constexpr size_t kCollectedBytesPerUnit = 16;
constexpr size_t kSteppedBytesPerUnit = 64;
// A new string's block holds its header and a closing zero besides the text.
constexpr size_t kStringOverhead = 64;
// Lua's first table of interned strings: 32 slots, made with the state.
constexpr size_t kFirstStringTable = 32 * sizeof(void*);
// The collector never runs by itself: a weak-keyed table can make its
// atomic phase quadratic in C, and a script may give a metatable a __mode
// after setmetatable has looked at it. It runs in steps where no script
// code runs between the removal of every __mode and the step: from the
// count hook once this many bytes were allocated since the last step
// (or an eighth of the memory limit, if less), at the end of each frame,
// and in the script's collectgarbage("step").
constexpr size_t kStepEveryBytes = size_t(256) << 10;
// A step goes through twice the bytes allocated since the last, as Lua's
// own pace does; "step" of a script at most this many kilobytes.
constexpr int kMostStepKilobytes = 1024;
// print: one line of the log per call, cut at this many bytes, and at
// most this many lines a second; the rest are counted.
constexpr size_t kPrintLineLength = 200;
constexpr int kPrintLinesPerSecond = 20;

using Clock = std::chrono::steady_clock;

// This thread's processor time, in seconds.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Clock::time_point after(double seconds)
{
    // Within the clock's range whatever the settings say (a year is as good as never).
    const double bounded = std::clamp(seconds, 0.0, 3.2e7);
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bounded));
}

struct Limits {
    ScriptLimits::Settings settings;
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
    ScriptLimits::StopReason spentBy = ScriptLimits::StopReason::NONE;
    // Set by the allocator while it charges a refused allocation.
    bool refusing = false;
    // Processor time at the start of the outermost call, and when to read
    // it again: a thread gets no more processor time than time passes, so
    // until then the frame can't be over its limit.
    double cpuAtStart = 0.0;
    Clock::time_point nextCpuLook;
    // Processor time of this frame's calls so far (the running one left
    // out), frames ended, the most one frame took; which of the last
    // frameWindow frames were over the frame budget, how many, and the
    // most of any window; the processor time of each of those frames, and
    // the most of any window.
    double frameCpu = 0.0;
    long framesEnded = 0;
    double worstFrameCpu = 0.0;
    std::vector<char> overInWindow;
    int overCount = 0;
    int mostOverInWindow = 0;
    std::vector<double> cpuInWindow;
    double worstWindowCpu = 0.0;
    // print's rate: lines logged in the second that began at printSecond,
    // and lines left out.
    Clock::time_point printSecond;
    int printedLines = 0;
    long droppedLines = 0;
} limits;

// From now on every instruction raises, until the game has control back.
void spendAll(lua_State* L, ScriptLimits::StopReason why);

// Takes `units` from the running call's budget, and every kHookInterval
// units looks whether its processor time is up; true once either is
// spent. Never raises: the allocator uses it too.
bool spend(long units);

// Whether a script may have one block of `newSize` bytes: `type` names what
// a new block is for (when `block` is null).
bool withinBlockCaps(const void* block, size_t type, size_t newSize)
{
    if (!block && type == LUA_TSTRING)
        return newSize <= ScriptLimits::kLongestString + kStringOverhead;
    if (!limits.blocksCapped || (block && block == limits.stringTable))
        return true;
    return newSize <= ScriptLimits::kLargestBlock;
}

void* limitedAlloc(void*, void* block, size_t oldSize, size_t newSize)
{
    const size_t old = block ? oldSize : 0; // without a block the size names a type
    if (newSize == 0) {
        std::free(block);
        limits.bytesInUse -= old;
        if (block && block == limits.stringTable)
            limits.stringTable = nullptr;
        return nullptr;
    }
    if (newSize > old && limits.depth > 0) {
        if (limits.bytesInUse - old + newSize > limits.settings.memoryLimit ||
            !withinBlockCaps(block, oldSize, newSize)) {
            // As much as half a collection: a loop of refused allocations
            // soon runs out of the frame's budget, and the script is
            // stopped for its memory.
            limits.refusing = true;
            spend(static_cast<long>(limits.bytesInUse / kCollectedBytesPerUnit / 2));
            limits.refusing = false;
            return nullptr;
        }
        // Charged here, raised at the next instruction: an allocator must not raise.
        spend(static_cast<long>((newSize - old) / kBytesPerUnit));
    }
    void* grown = std::realloc(block, newSize);
    if (!grown)
        return nullptr;
    limits.bytesInUse = limits.bytesInUse - old + newSize;
    limits.peakBytes = std::max(limits.peakBytes, limits.bytesInUse);
    if (newSize > old)
        limits.allocatedSinceStep += newSize - old;
    if (block ? block == limits.stringTable
              : limits.creating && !limits.stringTable && oldSize == 0 && newSize == kFirstStringTable)
        limits.stringTable = grown;
    return grown;
}

int panic(lua_State* L)
{
    // Every call that can raise runs protected; this is a last word only.
    const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(no message)";
    std::fprintf(stderr, "Script host: unprotected error: %s\n", message);
    return 0;
}

// Work done in the library between instructions (comparing long strings,
// say) counts no instructions: the thread's processor time bounds it too.
void lookAtProcessorTime(lua_State* L)
{
    const double used = limits.frameCpu + threadCpuSeconds() - limits.cpuAtStart;
    if (used >= limits.settings.cpuTimeLimit)
        spendAll(L, ScriptLimits::StopReason::PROCESSOR_TIME);
    else
        limits.nextCpuLook = after(limits.settings.cpuTimeLimit - used);
}

long hookInterval() { return std::max(1L, std::min(kHookInterval, limits.settings.instructionBudget)); }

void collectStep(lua_State* L, size_t kilobytes);

void budgetHook(lua_State* L, lua_Debug*)
{
    ScriptLimits::charge(L, hookInterval());
    // Sooner when the heap is nearly full, so garbage is not what refuses
    // an allocation.
    const size_t limit = limits.settings.memoryLimit;
    const size_t every = std::min(kStepEveryBytes, limit / 8) / (limits.bytesInUse > limit - limit / 8 ? 16 : 1);
    if (limits.allocatedSinceStep >= every)
        collectStep(L, 2 * limits.allocatedSinceStep / 1024);
}

// Set from the watchdog thread when the frame's processor time may be up:
// the next instruction looks at the clock itself, here on the thread that
// runs the script, and stops the script or puts the counting hook back.
void interruptHook(lua_State* L, lua_Debug*)
{
    if (!limits.spent && limits.depth > 0)
        lookAtProcessorTime(L);
    if (limits.spent)
        ScriptLimits::charge(L, 0);
    lua_sethook(L, budgetHook, LUA_MASKCOUNT, static_cast<int>(hookInterval()));
}

long long nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

// One thread for the game: while a call into the script runs, it sleeps
// on the wall clock until the frame's processor time could be up, then
// reads the processor clock of the thread that runs the script; once the
// time is up it sets the state's hook, which lua_sethook allows from
// another thread. It never touches the state otherwise, and a state is
// forgotten (under the lock) before it closes. Calls only store two
// atomics; the thread ends and is joined when the program exits.
class Watchdog {
public:
    static Watchdog& get()
    {
        static Watchdog watchdog;
        return watchdog;
    }

    // The state the thread calling this runs (null: none).
    void watch(lua_State* L)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            armed.store(false, std::memory_order_relaxed);
            state = L;
            hasClock = L && pthread_getcpuclockid(pthread_self(), &clock) == 0;
        }
        wake.notify_one();
    }
    // From the script's thread, around each outermost call: the value of
    // its processor clock at which the frame's time is up.
    void arm(long long deadline)
    {
        deadlineNs.store(deadline, std::memory_order_relaxed);
        armed.store(true, std::memory_order_release);
    }
    void disarm() { armed.store(false, std::memory_order_release); }

private:
    Watchdog() : thread([this] { run(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_one();
        thread.join();
    }

    void run()
    {
        // How long it sleeps before it looks whether a call began.
        constexpr auto kIdle = std::chrono::milliseconds(10);
        std::unique_lock<std::mutex> lock(mutex);
        while (!quit) {
            if (!state || !hasClock) {
                wake.wait(lock);
                continue;
            }
            if (!armed.load(std::memory_order_acquire)) {
                wake.wait_for(lock, kIdle);
                continue;
            }
            timespec now{};
            clock_gettime(clock, &now);
            const long long left = deadlineNs.load(std::memory_order_relaxed) - nanoseconds(now);
            if (left <= 0 && armed.load(std::memory_order_acquire)) {
                lua_sethook(state, interruptHook, LUA_MASKCOUNT, 1);
                wake.wait_for(lock, kIdle);
                continue;
            }
            // The script's thread gets no more processor time than time passes.
            wake.wait_for(lock, std::clamp(std::chrono::nanoseconds(left), std::chrono::nanoseconds(1000000),
                                           std::chrono::nanoseconds(kIdle)));
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    // Under the lock.
    lua_State* state = nullptr;
    clockid_t clock{};
    bool hasClock = false;
    bool quit = false;
    std::atomic<bool> armed{false};
    std::atomic<long long> deadlineNs{0};
    std::thread thread;
};

bool spend(long units)
{
    if (limits.spent)
        return true;
    limits.remaining -= units;
    limits.sinceLook += units;
    if (limits.sinceLook >= kHookInterval) {
        limits.sinceLook = 0;
        if (Clock::now() >= limits.nextCpuLook)
            lookAtProcessorTime(limits.L);
    }
    if (limits.remaining <= 0 && !limits.spent)
        spendAll(limits.L, limits.refusing ? ScriptLimits::StopReason::MEMORY
                                           : ScriptLimits::StopReason::INSTRUCTIONS);
    return limits.spent;
}

// Key of the table of every table a script made a metatable (weak keys).
const char kMetatablesKey = 0;

bool hasField(lua_State* L, int table, const char* name)
{
    lua_pushstring(L, name);
    lua_rawget(L, table);
    const bool has = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return has;
}

// setmetatable without finalizers and weak tables: a __gc would run
// outside any budget, even while the state closes, and chains through
// weak-keyed tables make one step of the collector take seconds. Every
// metatable is noted, so a __mode given it later is taken away before the
// collector runs.
int guardedSetmetatable(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TTABLE) {
        if (hasField(L, 2, "__gc"))
            return luaL_error(L, "setmetatable: a metatable with __gc is not allowed");
        if (hasField(L, 2, "__mode"))
            return luaL_error(L, "setmetatable: a metatable with __mode (a weak table) is not allowed");
        lua_rawgetp(L, LUA_REGISTRYINDEX, &kMetatablesKey);
        lua_pushvalue(L, 2);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Takes __mode out of every metatable a script made: no script code runs
// between this and the collector's step that follows. The string
// metatable is a table the script can reach too. Never raises (clearing a
// field allocates nothing).
long removeWeakModes(lua_State* L)
{
    long visited = 0;
    lua_pushliteral(L, "");
    const bool strings = lua_getmetatable(L, -1) != 0;
    if (strings) {
        lua_pushliteral(L, "__mode");
        lua_pushnil(L);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kMetatablesKey);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            lua_pop(L, 1);
            ++visited;
            if (lua_istable(L, -1) && hasField(L, lua_gettop(L), "__mode")) {
                lua_pushliteral(L, "__mode");
                lua_pushnil(L);
                lua_rawset(L, -3);
            }
        }
    }
    lua_pop(L, 1);
    return visited;
}

int runStep(lua_State* L)
{
    lua_gc(L, LUA_GCSTEP, static_cast<int>(lua_tointeger(L, 1)));
    return 0;
}

// One step of the collector through about `kilobytes` of the heap, after
// every __mode is gone: charged to the budget when script code runs.
void collectStep(lua_State* L, size_t kilobytes)
{
    limits.allocatedSinceStep = 0;
    const long tables = removeWeakModes(L);
    const int step = static_cast<int>(std::clamp<size_t>(kilobytes, 1, size_t(1) << 20));
    if (limits.depth > 0) {
        ScriptLimits::charge(L, tables + static_cast<long>(size_t(step) * 1024 / kSteppedBytesPerUnit));
        lua_gc(L, LUA_GCSTEP, step);
        return;
    }
    // Between calls, protected: nothing in the state may raise past the game.
    lua_pushcfunction(L, runStep);
    lua_pushinteger(L, step);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK)
        lua_pop(L, 1);
}

// xpcall whose message handler is left out once the budget is spent: the
// budget's error is raised from the count hook, and Lua runs a message
// handler before it leaves the hook's frame, with hooks still off, where
// an endless handler could never be stopped.
int guardedHandler(lua_State* L)
{
    if (limits.spent)
        return 1; // the message as it stands
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

int guardedXpcall(lua_State* L)
{
    if (lua_gettop(L) >= 2) {
        lua_pushvalue(L, 2);
        lua_pushcclosure(L, guardedHandler, 1);
        lua_replace(L, 2);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Library functions whose work grows with their arguments while
// allocating nothing (string.rep of an empty text): charged before they run.
enum ChargedKind { REP };

// collectgarbage with its harmless options only: "count", and "step"
// (after every __mode is gone, charged, at most kMostStepKilobytes). A
// full collection, stopping or restarting the collector and its settings
// are refused: the collector's pace is the game's.
int scriptCollectgarbage(lua_State* L)
{
    const char* option = luaL_optstring(L, 1, "collect");
    if (std::strcmp(option, "count") == 0) {
        const size_t bytes = limits.bytesInUse;
        lua_pushnumber(L, static_cast<lua_Number>(bytes) / 1024.0);
        lua_pushinteger(L, static_cast<lua_Integer>(bytes % 1024));
        return 2;
    }
    if (std::strcmp(option, "step") == 0) {
        const lua_Number asked = luaL_optnumber(L, 2, 0);
        const size_t kilobytes = asked >= 1 ? static_cast<size_t>(std::min<lua_Number>(asked, kMostStepKilobytes)) : 1;
        collectStep(L, kilobytes);
        lua_pushboolean(L, 0);
        return 1;
    }
    return luaL_error(L, "collectgarbage: option '%s' is not allowed", option);
}

int chargedCall(lua_State* L)
{
    long units = 0;
    switch (static_cast<ChargedKind>(lua_tointeger(L, lua_upvalueindex(2)))) {
    case REP: {
        // The arguments as the library takes them: its errors are raised
        // here, under the function's own name, and the count is the one
        // it will use, an integer cut to an int (-2^31 - 1 makes 2^31 - 1
        // copies). Each copy is a turn of its loop, an empty one too.
        luaL_checkstring(L, 1);
        const int count = static_cast<int>(luaL_checkinteger(L, 2));
        luaL_optstring(L, 3, "");
        units = std::max(count, 0);
        break;
    }
    }
    ScriptLimits::charge(L, units);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Replaces table[name] with a charged call of it.
void chargeField(lua_State* L, int table, const char* name, ChargedKind kind)
{
    lua_getfield(L, table, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushinteger(L, kind);
    lua_pushcclosure(L, chargedCall, 2);
    lua_setfield(L, table, name);
}

// What scripts keep of the opened libraries, by table. The rest (dofile,
// load and their kin, string.dump, package.loadlib, package.searchpath and
// whatever else reads files or loads code) is taken out of the tables
// themselves, so the string metatable and package.loaded, which share
// them, offer no more than the globals do.
const char* const kBaseNames[] = {"", "_G", "_VERSION", "assert", "collectgarbage", "error", "getmetatable",
                                  "ipairs", "math", "next", "package", "pairs", "pcall", "print", "rawequal",
                                  "rawget", "rawlen", "rawset", "require", "select", "setmetatable", "string",
                                  "table", "tonumber", "tostring", "type", "unpack", "xpcall", nullptr};
const char* const kStringNames[] = {"byte", "char", "find", "format", "gmatch", "gsub", "len", "lower", "match",
                                    "rep", "reverse", "sub", "upper", nullptr};
const char* const kTableNames[] = {"concat", "insert", "pack", "remove", "sort", "unpack", nullptr};
const char* const kMathNames[] = {"abs", "acos", "asin", "atan", "atan2", "ceil", "cos", "cosh", "deg", "exp",
                                  "floor", "fmod", "frexp", "huge", "ldexp", "log", "log10", "max", "min", "modf",
                                  "pi", "pow", "rad", "random", "randomseed", "sin", "sinh", "sqrt", "tan", "tanh",
                                  nullptr};
// The module search keeps package.preload alone (see sandbox).
const char* const kPackageNames[] = {"config", "cpath", "loaded", "loaders", "path", "preload", "searchers", nullptr};

bool listed(const char* const* names, const char* name)
{
    for (; *names; ++names)
        if (std::strcmp(*names, name) == 0)
            return true;
    return false;
}

// Clears every field of the table at `table` whose key is not among `names`.
void keepOnly(lua_State* L, int table, const char* const* names)
{
    lua_pushnil(L);
    while (lua_next(L, table)) {
        lua_pop(L, 1);
        if (lua_type(L, -1) != LUA_TSTRING || !listed(names, lua_tostring(L, -1))) {
            // Clearing a field is allowed while traversing the table.
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, table);
        }
    }
}

// Pushes globals[name] when it is a table and keeps only `names` in it;
// returns its index, or 0 with nothing pushed when there is no such table.
int keepOnlyIn(lua_State* L, int globals, const char* name, const char* const* names)
{
    lua_getfield(L, globals, name);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return 0;
    }
    keepOnly(L, lua_gettop(L), names);
    return lua_gettop(L);
}

// Appends `text` to the print line, control characters shown as '?';
// false once the line is full and the text did not fit.
bool appendToLine(char* line, size_t& used, const char* text, size_t length)
{
    for (size_t k = 0; k < length; ++k) {
        if (used == kPrintLineLength)
            return false;
        const unsigned char c = static_cast<unsigned char>(text[k]);
        line[used++] = (c < 0x20 && c != '\t') || c == 0x7f ? '?' : static_cast<char>(c);
    }
    return true;
}

// print for scripts: a line of the game's log, "Script: " and the
// arguments as Lua prints them, cut at a line's length; past its rate the
// lines are only counted.
int scriptPrint(lua_State* L)
{
    const Clock::time_point now = Clock::now();
    if (now - limits.printSecond >= std::chrono::seconds(1)) {
        if (limits.droppedLines > 0)
            cocos2d::log("Script: %ld more printed lines left out of the log", limits.droppedLines);
        limits.printSecond = now;
        limits.printedLines = 0;
        limits.droppedLines = 0;
    }
    if (limits.printedLines >= kPrintLinesPerSecond) {
        ++limits.droppedLines;
        return 0;
    }
    ++limits.printedLines;
    char line[kPrintLineLength + 1];
    size_t used = 0;
    bool cut = false;
    const int count = lua_gettop(L);
    for (int i = 1; i <= count && !cut; ++i) {
        size_t length = 0;
        const char* text = luaL_tolstring(L, i, &length); // may run __tostring
        cut = (i > 1 && !appendToLine(line, used, "\t", 1)) || !appendToLine(line, used, text, length);
        lua_pop(L, 1);
    }
    line[used] = '\0';
    cocos2d::log("Script: %s%s", line, cut ? "..." : "");
    return 0;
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

} // namespace

namespace ScriptLimits {

lua_State* newState(const Settings& settings)
{
    limits = Limits();
    limits.settings = settings;
    limits.remaining = settings.instructionBudget;
    limits.overInWindow.assign(static_cast<size_t>(std::max(1, settings.frameWindow)), 0);
    limits.cpuInWindow.assign(limits.overInWindow.size(), 0.0);
    limits.creating = true;
    lua_State* L = lua_newstate(limitedAlloc, nullptr);
    limits.creating = false;
    limits.blocksCapped = limits.stringTable != nullptr;
    if (L) {
        lua_atpanic(L, panic);
        lua_gc(L, LUA_GCSTOP, 0); // see kStepEveryBytes
        // The metatables a script made, as weak keys (the game's own weak
        // table: its values are never collectable, so it costs the
        // collector one pass).
        lua_newtable(L);
        lua_newtable(L);
        lua_pushliteral(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kMetatablesKey);
        Watchdog::get().watch(L);
    }
    limits.L = L;
    return L;
}

void closeState(lua_State* L)
{
    if (!L)
        return;
    Watchdog::get().watch(nullptr);
    limits.spent = true;
    lua_sethook(L, budgetHook, LUA_MASKCOUNT, 1);
    ++limits.depth;
    lua_close(L);
    limits = Limits();
}

void sandbox(lua_State* L)
{
    lua_pushglobaltable(L);
    const int globals = lua_gettop(L);
    keepOnly(L, globals, kBaseNames);

    lua_getfield(L, globals, "setmetatable");
    lua_pushcclosure(L, guardedSetmetatable, 1);
    lua_setfield(L, globals, "setmetatable");

    lua_getfield(L, globals, "xpcall");
    lua_pushcclosure(L, guardedXpcall, 1);
    lua_setfield(L, globals, "xpcall");

    lua_pushcfunction(L, scriptPrint);
    lua_setfield(L, globals, "print");

    lua_pushcfunction(L, scriptCollectgarbage);
    lua_setfield(L, globals, "collectgarbage");
    if (keepOnlyIn(L, globals, "table", kTableNames))
        installTableFunctions(L);
    if (const int string = keepOnlyIn(L, globals, "string", kStringNames)) {
        chargeField(L, string, "rep", REP);
        installPatternFunctions(L);
    }
    keepOnlyIn(L, globals, "math", kMathNames);

    if (const int package = keepOnlyIn(L, globals, "package", kPackageNames)) {
        lua_pushliteral(L, "");
        lua_setfield(L, package, "path");
        lua_pushliteral(L, "");
        lua_setfield(L, package, "cpath");
        // Only package.preload: no module from files or shared objects.
        for (const char* list : {"searchers", "loaders"}) {
            lua_getfield(L, package, list);
            if (lua_istable(L, -1)) {
                for (int i = static_cast<int>(lua_rawlen(L, -1)); i > 1; --i) {
                    lua_pushnil(L);
                    lua_rawseti(L, -2, i);
                }
            }
            lua_pop(L, 1);
        }
    }
    lua_settop(L, globals - 1);
}

void enter(lua_State* L)
{
    if (limits.depth++ == 0) {
        limits.sinceLook = 0;
        limits.cpuAtStart = threadCpuSeconds();
        const double left = std::max(0.0, limits.settings.cpuTimeLimit - limits.frameCpu);
        limits.nextCpuLook = after(left);
        Watchdog::get().arm(static_cast<long long>((limits.cpuAtStart + std::min(left, 3.2e7)) * 1e9));
        lua_sethook(L, budgetHook, LUA_MASKCOUNT, limits.spent ? 1 : static_cast<int>(hookInterval()));
    }
}

bool leave(lua_State*)
{
    if (limits.depth > 0 && --limits.depth == 0) {
        Watchdog::get().disarm();
        limits.frameCpu += threadCpuSeconds() - limits.cpuAtStart;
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

size_t memoryInUse() { return limits.bytesInUse; }

size_t peakMemory() { return limits.peakBytes; }

StopReason endFrame()
{
    if (limits.L && limits.depth == 0 && limits.allocatedSinceStep > 0) {
        // The collector's share of the frame is the script's time.
        const double before = threadCpuSeconds();
        collectStep(limits.L, 2 * limits.allocatedSinceStep / 1024);
        limits.frameCpu += threadCpuSeconds() - before;
    }
    const double used = limits.frameCpu;
    const bool over = used > limits.settings.frameCpuBudget || limits.spent;
    limits.frameCpu = 0.0;
    limits.remaining = limits.settings.instructionBudget;
    limits.spent = false;
    const long frame = limits.framesEnded++;
    // The start (the chunk, init and the level's first spawns) is no frame of play.
    if (frame == 0)
        return StopReason::NONE;
    limits.worstFrameCpu = std::max(limits.worstFrameCpu, used);
    auto& window = limits.overInWindow;
    char& slot = window[static_cast<size_t>(frame) % window.size()];
    limits.overCount += (over ? 1 : 0) - slot;
    slot = over ? 1 : 0;
    limits.mostOverInWindow = std::max(limits.mostOverInWindow, limits.overCount);
    // Summed anew each frame, so no rounding builds up over a long run.
    auto& times = limits.cpuInWindow;
    times[static_cast<size_t>(frame) % times.size()] = used;
    double windowCpu = 0.0;
    for (double t : times)
        windowCpu += t;
    limits.worstWindowCpu = std::max(limits.worstWindowCpu, windowCpu);
    if (2 * limits.overCount > static_cast<int>(window.size()))
        return StopReason::FRAME_RULE;
    return windowCpu > limits.settings.windowCpuBudget ? StopReason::WINDOW_TIME : StopReason::NONE;
}

double worstFrameCpuSeconds() { return limits.worstFrameCpu; }

int mostFramesOverInWindow() { return limits.mostOverInWindow; }

double worstWindowCpuSeconds() { return limits.worstWindowCpu; }

} // namespace ScriptLimits
