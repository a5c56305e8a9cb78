#include "gameplay/scripting/ScriptLimits.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>

#include <lua5.2/lauxlib.h>
#include <lua5.2/lua.h>

#include "Log.h"
#include "app/Saturate.h"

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
// Bytes of the heap a full collection goes through per unit of the budget.
constexpr size_t kCollectedBytesPerUnit = 16;
// A new string's block holds its header and a closing zero besides the text.
constexpr size_t kStringOverhead = 64;
// Lua's first table of interned strings: 32 slots, made with the state.
constexpr size_t kFirstStringTable = 32 * sizeof(void*);
// The collector's pause and step multiplier are held between half and
// twice Lua's defaults (200 each): a pause below 100 or a huge step makes
// every allocation run a whole collection, work no budget sees.
constexpr int kLeastCollectorSetting = 100;
constexpr int kMostCollectorSetting = 400;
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
    bool creating = false;
    bool blocksCapped = false;
    int depth = 0;
    long remaining = 0;
    // Units charged since the clock was last looked at.
    long sinceLook = 0;
    bool spent = false;
    // Processor time at the start of the outermost call, and when to read
    // it again: a thread gets no more processor time than time passes, so
    // until then the call can't be over its limit.
    double cpuAtStart = 0.0;
    Clock::time_point nextCpuLook;
    // Processor time of this frame's calls so far, frames in a row over the
    // frame budget, frames ended, the most one frame took, and the most the
    // least of framesOverBudget frames in a row took (what the frame rule
    // compares with its budget), with the frames of the current run that
    // may still be its least: (frame, time), times rising.
    double frameCpu = 0.0;
    int framesOver = 0;
    long framesEnded = 0;
    double worstFrameCpu = 0.0;
    double worstRunCpu = 0.0;
    std::deque<std::pair<long, double>> runLeast;
    // print's rate: lines logged in the second that began at printSecond,
    // and lines left out.
    Clock::time_point printSecond;
    int printedLines = 0;
    long droppedLines = 0;
} limits;

// From now on every instruction raises, until the game has control back.
void spendAll(lua_State* L);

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
            // Lua asks twice, collecting the whole heap in between: charged
            // half of a collection each time, or a loop of refused
            // allocations would run collections without end.
            spend(static_cast<long>(limits.bytesInUse / kCollectedBytesPerUnit / 2));
            return nullptr;
        }
        // Charged here, raised at the next instruction: an allocator must not raise.
        spend(static_cast<long>((newSize - old) / kBytesPerUnit));
    }
    void* grown = std::realloc(block, newSize);
    if (!grown)
        return nullptr;
    limits.bytesInUse = limits.bytesInUse - old + newSize;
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
    const double used = threadCpuSeconds() - limits.cpuAtStart;
    if (used >= limits.settings.cpuTimeLimit)
        spendAll(L);
    else
        limits.nextCpuLook = after(limits.settings.cpuTimeLimit - used);
}

long hookInterval() { return std::max(1L, std::min(kHookInterval, limits.settings.instructionBudget)); }

void budgetHook(lua_State* L, lua_Debug*) { ScriptLimits::charge(L, hookInterval()); }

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
        spendAll(limits.L);
    return limits.spent;
}

// setmetatable without finalizers: a __gc would run outside any budget,
// even while the state closes.
int guardedSetmetatable(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TTABLE) {
        lua_pushliteral(L, "__gc");
        lua_rawget(L, 2);
        const bool finalizer = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (finalizer)
            return luaL_error(L, "setmetatable: a metatable with __gc is not allowed");
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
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

// Library functions whose work grows with their arguments or with the
// heap while allocating nothing (string.rep of an empty text, a full
// collection): charged before they run.
enum ChargedKind { REP, COLLECT };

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
    case COLLECT: {
        const char* option = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "collect";
        if (std::strcmp(option, "collect") == 0 || std::strcmp(option, "step") == 0)
            units = static_cast<long>(limits.bytesInUse / 16);
        if (std::strncmp(option, "set", 3) == 0) {
            // setpause, setstepmul, setmajorinc (a missing value means 0).
            const int asked = lua_isnumber(L, 2) ? saturatedInt(lua_tonumber(L, 2)) : 0;
            lua_settop(L, 1);
            lua_pushinteger(L, std::clamp(asked, kLeastCollectorSetting, kMostCollectorSetting));
        }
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

void spendAll(lua_State* L)
{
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
    limits.creating = true;
    lua_State* L = lua_newstate(limitedAlloc, nullptr);
    limits.creating = false;
    limits.blocksCapped = limits.stringTable != nullptr;
    if (L)
        lua_atpanic(L, panic);
    limits.L = L;
    return L;
}

void closeState(lua_State* L)
{
    if (!L)
        return;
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

    chargeField(L, globals, "collectgarbage", COLLECT);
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
        limits.remaining = limits.settings.instructionBudget;
        limits.sinceLook = 0;
        limits.spent = false;
        limits.cpuAtStart = threadCpuSeconds();
        limits.nextCpuLook = after(limits.settings.cpuTimeLimit);
        lua_sethook(L, budgetHook, LUA_MASKCOUNT, static_cast<int>(hookInterval()));
    }
}

bool leave(lua_State*)
{
    if (limits.depth > 0 && --limits.depth == 0)
        limits.frameCpu += threadCpuSeconds() - limits.cpuAtStart;
    return limits.depth == 0 && limits.spent;
}

bool inScript() { return limits.depth > 0; }

void charge(lua_State* L, long units)
{
    if (spend(units))
        luaL_error(L, "script stopped: instruction budget exceeded");
}

size_t memoryInUse() { return limits.bytesInUse; }

bool endFrame()
{
    const double used = limits.frameCpu;
    limits.frameCpu = 0.0;
    const long frame = limits.framesEnded++;
    if (frame > 0) {
        limits.worstFrameCpu = std::max(limits.worstFrameCpu, used);
        auto& least = limits.runLeast;
        while (!least.empty() && least.back().second >= used)
            least.pop_back();
        least.emplace_back(frame, used);
        const long run = std::max(1, limits.settings.framesOverBudget);
        if (least.front().first <= frame - run)
            least.pop_front();
        if (frame >= run)
            limits.worstRunCpu = std::max(limits.worstRunCpu, least.front().second);
    }
    limits.framesOver = used > limits.settings.frameCpuBudget ? limits.framesOver + 1 : 0;
    return limits.framesOver >= limits.settings.framesOverBudget;
}

double worstFrameCpuSeconds() { return limits.worstFrameCpu; }

double worstRunCpuSeconds() { return limits.worstRunCpu; }

} // namespace ScriptLimits
