// The script's memory and its collector: a bounded allocator, a collector
// that runs only in charged steps and where no weak table can be met, and
// the state's making and closing.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <lua5.2/lauxlib.h>
#include <lua5.2/lua.h>

#include "gameplay/scripting/ScriptLimitsState.h"

// Lua errors unwind these frames with longjmp: nothing here that Lua may
// raise through holds an object with a destructor.

namespace ScriptLimits::detail {

Limits limits;

} // namespace ScriptLimits::detail

using namespace ScriptLimits::detail;

namespace {

// Bytes a script may allocate per unit of its budget: library functions
// that copy (string.rep, concatenation, table.concat) cost by what they make.
constexpr size_t kBytesPerUnit = 128;
// Bytes of a collector's step per unit of the budget (it works through the
// heap and sweeps objects, each cheaper than an allocation).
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

} // namespace

namespace ScriptLimits::detail {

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

void collectWhenDue(lua_State* L)
{
    // Sooner when the heap is nearly full, so garbage is not what refuses
    // an allocation.
    const size_t limit = limits.settings.memoryLimit;
    const size_t every = std::min(kStepEveryBytes, limit / 8) / (limits.bytesInUse > limit - limit / 8 ? 16 : 1);
    if (limits.allocatedSinceStep >= every)
        collectStep(L, 2 * limits.allocatedSinceStep / 1024);
}

void guardMetatablesAndCollector(lua_State* L, int globals)
{
    lua_getfield(L, globals, "setmetatable");
    lua_pushcclosure(L, guardedSetmetatable, 1);
    lua_setfield(L, globals, "setmetatable");
    lua_pushcfunction(L, scriptCollectgarbage);
    lua_setfield(L, globals, "collectgarbage");
}

} // namespace ScriptLimits::detail

namespace ScriptLimits {

lua_State* newState(const Settings& settings)
{
    limits = detail::Limits();
    limits.settings = settings;
    limits.remaining = settings.instructionBudget;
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
        detail::openInterrupt(L);
    }
    limits.L = L;
    return L;
}

void closeState(lua_State* L)
{
    if (!L)
        return;
    detail::closeInterrupt();
    limits.spent = true;
    detail::setHook(L);
    ++limits.depth;
    lua_close(L);
    limits = detail::Limits();
}

size_t memoryInUse() { return limits.bytesInUse; }

size_t peakMemory() { return limits.peakBytes; }

} // namespace ScriptLimits
