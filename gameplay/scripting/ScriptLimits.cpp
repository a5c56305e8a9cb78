#include "gameplay/scripting/ScriptLimits.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <lua5.2/lauxlib.h>
#include <lua5.2/lua.h>

// Lua errors unwind these frames with longjmp: nothing here that Lua may
// raise through holds an object with a destructor.

namespace {

// Instructions between two looks at the budget.
constexpr long kHookInterval = 1000;
// Bytes a script may allocate per unit of its budget: library functions
// that copy (string.rep, concatenation, table.concat) cost by what they make.
constexpr size_t kBytesPerUnit = 128;

using Clock = std::chrono::steady_clock;

struct Limits {
    ScriptLimits::Settings settings;
    lua_State* L = nullptr;
    size_t bytesInUse = 0;
    int depth = 0;
    long remaining = 0;
    bool spent = false;
    Clock::time_point deadline;
} limits;

// From now on every instruction raises, until the game has control back.
void spendAll(lua_State* L);

void* limitedAlloc(void*, void* block, size_t oldSize, size_t newSize)
{
    const size_t old = block ? oldSize : 0; // without a block the size names a type
    if (newSize == 0) {
        std::free(block);
        limits.bytesInUse -= old;
        return nullptr;
    }
    if (newSize > old && limits.depth > 0) {
        if (limits.bytesInUse - old + newSize > limits.settings.memoryLimit)
            return nullptr;
        // Charged here, raised at the next instruction: an allocator must not raise.
        limits.remaining -= static_cast<long>((newSize - old) / kBytesPerUnit);
        if (limits.remaining <= 0 && !limits.spent && limits.L)
            spendAll(limits.L);
    }
    void* grown = std::realloc(block, newSize);
    if (!grown)
        return nullptr;
    limits.bytesInUse = limits.bytesInUse - old + newSize;
    return grown;
}

int panic(lua_State* L)
{
    // Every call that can raise runs protected; this is a last word only.
    const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(no message)";
    std::fprintf(stderr, "Script host: unprotected error: %s\n", message);
    return 0;
}

void budgetHook(lua_State* L, lua_Debug*)
{
    // Work done in the library between instructions (comparing long
    // strings, say) counts no instructions: the clock bounds it too.
    if (!limits.spent && Clock::now() > limits.deadline)
        spendAll(L);
    ScriptLimits::charge(L, kHookInterval);
}

long hookInterval() { return std::max(1L, std::min(kHookInterval, limits.settings.instructionBudget)); }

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
// heap while allocating nothing (string.rep of an empty text, a shift of a
// long table, a full collection): charged before they run.
enum ChargedKind { REP, TABLE_SHIFT, COLLECT };

int chargedCall(lua_State* L)
{
    long units = 0;
    switch (static_cast<ChargedKind>(lua_tointeger(L, lua_upvalueindex(2)))) {
    case REP: {
        const lua_Integer count = lua_tointeger(L, 2);
        units = count > 0 ? static_cast<long>(count / 64) : 0;
        break;
    }
    case TABLE_SHIFT:
        units = lua_type(L, 1) == LUA_TTABLE ? static_cast<long>(lua_rawlen(L, 1) / 16) : 0;
        break;
    case COLLECT: {
        const char* option = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : "collect";
        if (std::strcmp(option, "collect") == 0 || std::strcmp(option, "step") == 0)
            units = static_cast<long>(limits.bytesInUse / 16);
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

void clearField(lua_State* L, int table, const char* name)
{
    lua_pushnil(L);
    lua_setfield(L, table, name);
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
    lua_State* L = lua_newstate(limitedAlloc, nullptr);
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
    for (const char* name : {"dofile", "loadfile", "load", "loadstring", "module"})
        clearField(L, globals, name);

    lua_getfield(L, globals, "setmetatable");
    lua_pushcclosure(L, guardedSetmetatable, 1);
    lua_setfield(L, globals, "setmetatable");

    lua_getfield(L, globals, "xpcall");
    lua_pushcclosure(L, guardedXpcall, 1);
    lua_setfield(L, globals, "xpcall");

    chargeField(L, globals, "collectgarbage", COLLECT);
    lua_getfield(L, globals, "table");
    if (lua_istable(L, -1)) {
        chargeField(L, lua_gettop(L), "insert", TABLE_SHIFT);
        chargeField(L, lua_gettop(L), "remove", TABLE_SHIFT);
    }
    lua_pop(L, 1);

    lua_getfield(L, globals, "string");
    if (lua_istable(L, -1)) {
        clearField(L, lua_gettop(L), "dump");
        chargeField(L, lua_gettop(L), "rep", REP);
        lua_pop(L, 1);
        installPatternFunctions(L);
    } else {
        lua_pop(L, 1);
    }

    lua_getfield(L, globals, "package");
    if (lua_istable(L, -1)) {
        const int package = lua_gettop(L);
        clearField(L, package, "loadlib");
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
        limits.spent = false;
        limits.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(limits.settings.timeLimit));
        lua_sethook(L, budgetHook, LUA_MASKCOUNT, static_cast<int>(hookInterval()));
    }
}

bool leave(lua_State*)
{
    if (limits.depth > 0)
        --limits.depth;
    return limits.depth == 0 && limits.spent;
}

bool inScript() { return limits.depth > 0; }

void charge(lua_State* L, long units)
{
    if (!limits.spent) {
        limits.remaining -= units;
        if (limits.remaining > 0)
            return;
        spendAll(L);
    }
    luaL_error(L, "script stopped: instruction budget exceeded");
}

size_t memoryInUse() { return limits.bytesInUse; }

} // namespace ScriptLimits
