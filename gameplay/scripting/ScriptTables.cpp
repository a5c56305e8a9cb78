// table.sort and table.concat for arena scripts, charged to the script's
// instruction budget: the library's own run in C, where the instruction
// count never looks, so sorting long strings or joining a long table could
// keep one frame busy for seconds.
//
// Lua errors unwind these frames with longjmp, so they hold plain data only.

#include <lua5.2/lauxlib.h>
#include <lua5.2/lua.h>

#include "app/Saturate.h"
#include "gameplay/scripting/ScriptLimits.h"

namespace {

// A comparison of two values, the order function's call aside (its
// instructions count themselves), and the bytes of two strings compared.
constexpr long kComparisonUnits = 8;
// One element joined by table.concat, and a number turned into its text
// (which costs about as much as a few hundred instructions).
constexpr long kJoinedElementUnits = 64;
constexpr long kJoinedNumberUnits = 512;
// Bytes copied by table.concat per unit.
constexpr size_t kJoinedBytesPerUnit = 128;

// ---- table.sort ----

// Is t[i] < t[j]? By the order function at index 2, or by Lua's `<`.
bool lessAt(lua_State* L, int i, int j)
{
    lua_rawgeti(L, 1, i);
    lua_rawgeti(L, 1, j);
    long units = kComparisonUnits;
    // An order function may compare them too: charged either way.
    if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TSTRING)
        units += static_cast<long>((lua_rawlen(L, -2) + lua_rawlen(L, -1)) / ScriptLimits::kComparedBytesPerUnit);
    ScriptLimits::charge(L, units);
    bool less;
    if (lua_isnil(L, 2)) {
        less = lua_compare(L, -2, -1, LUA_OPLT) != 0;
    } else {
        lua_pushvalue(L, 2);
        lua_insert(L, -3);
        lua_call(L, 2, 1);
        less = lua_toboolean(L, -1) != 0;
    }
    lua_settop(L, 2);
    return less;
}

void swapAt(lua_State* L, int i, int j)
{
    lua_rawgeti(L, 1, i);
    lua_rawgeti(L, 1, j);
    lua_rawseti(L, 1, i);
    lua_rawseti(L, 1, j);
}

// Moves t[root] down the heap t[1..last] until neither child is greater.
void siftDown(lua_State* L, long root, long last)
{
    for (long child = 2 * root; child <= last; child = 2 * root) {
        if (child < last && lessAt(L, static_cast<int>(child), static_cast<int>(child + 1)))
            ++child;
        if (!lessAt(L, static_cast<int>(root), static_cast<int>(child)))
            return;
        swapAt(L, static_cast<int>(root), static_cast<int>(child));
        root = child;
    }
}

// table.sort(t [, comp]): a heap sort, so no order (not even an order
// function that contradicts itself) makes it take more than n log n
// comparisons or reach outside 1..#t. Like Lua's own, it is not stable.
int tableSort(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const long count = luaL_len(L, 1);
    if (!lua_isnoneornil(L, 2))
        luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    for (long root = count / 2; root >= 1; --root)
        siftDown(L, root, count);
    for (long last = count; last > 1; --last) {
        swapAt(L, 1, static_cast<int>(last));
        siftDown(L, 1, last - 1);
    }
    return 0;
}

// ---- table.concat ----

// table.concat(t [, sep [, i [, j]]]), charged per element and per byte.
int tableConcat(lua_State* L)
{
    size_t separatorLength = 0;
    const char* separator = luaL_optlstring(L, 2, "", &separatorLength);
    luaL_checktype(L, 1, LUA_TTABLE);
    const int first = saturatedInt(luaL_optnumber(L, 3, 1));
    const int last = lua_isnoneornil(L, 4) ? luaL_len(L, 1) : saturatedInt(luaL_checknumber(L, 4));
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    size_t bytes = 0;
    for (long i = first; i <= last; ++i) {
        lua_rawgeti(L, 1, static_cast<int>(i));
        const bool number = lua_type(L, -1) == LUA_TNUMBER;
        ScriptLimits::charge(L, number ? kJoinedNumberUnits : kJoinedElementUnits);
        if (!lua_isstring(L, -1))
            return luaL_error(L, "invalid value (at index %d) in table for 'concat'", static_cast<int>(i));
        size_t length = 0;
        lua_tolstring(L, -1, &length);
        bytes += length + (i < last ? separatorLength : 0);
        ScriptLimits::charge(L, static_cast<long>(bytes / kJoinedBytesPerUnit));
        bytes %= kJoinedBytesPerUnit;
        luaL_addvalue(&buffer);
        if (i < last)
            luaL_addlstring(&buffer, separator, separatorLength);
    }
    luaL_pushresult(&buffer);
    return 1;
}

} // namespace

namespace ScriptLimits {

void installTableFunctions(lua_State* L)
{
    static const luaL_Reg functions[] = {{"sort", tableSort}, {"concat", tableConcat}, {nullptr, nullptr}};
    lua_getglobal(L, "table");
    luaL_setfuncs(L, functions, 0);
    lua_pop(L, 1);
}

} // namespace ScriptLimits
