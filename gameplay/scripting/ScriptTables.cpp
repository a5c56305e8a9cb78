// table.sort, table.concat, table.insert and table.remove for arena
// scripts, charged to the script's instruction budget: the library's own
// run in C, where the instruction count never looks, so sorting long
// strings, joining a long table or shifting a table whose __len claims two
// billion elements could keep one frame busy for seconds. Each reads the
// table's length once (__len included) and charges by that same length.
//
// Lua errors unwind these frames with longjmp, so they hold plain data only.

#include <algorithm>
#include <climits>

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
// One slot moved by table.insert or table.remove (a read and a write).
constexpr long kShiftedSlotUnits = 2;

// The table's length, read once: its __len may answer differently each time.
long lengthOf(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    return luaL_len(L, 1);
}

// A position argument as the library reads it (an integer, fractions cut
// off), with absurd numbers held at the limits of an int instead of
// wrapping round into range.
long positionArgument(lua_State* L, int arg)
{
    const lua_Integer position = luaL_checkinteger(L, arg);
    return std::clamp<lua_Integer>(position, INT_MIN, INT_MAX);
}

// t[i] = the value on top, for any i up to one past the largest int.
void setSlot(lua_State* L, long i)
{
    if (i <= INT_MAX) {
        lua_rawseti(L, 1, static_cast<int>(i));
    } else {
        lua_pushnumber(L, static_cast<lua_Number>(i));
        lua_insert(L, -2);
        lua_rawset(L, 1);
    }
}

// ---- table.sort ----

// Is t[i] < t[j]? By the order function at index 2, or by Lua's `<`.
bool lessAt(lua_State* L, int i, int j)
{
    lua_rawgeti(L, 1, i);
    lua_rawgeti(L, 1, j);
    long units = kComparisonUnits;
    // An order function may compare them too: charged either way. Lua
    // compares strings a zero-ended piece at a time, each piece a call of
    // the C library: a zero byte costs about as much as an instruction.
    if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TSTRING) {
        size_t left = 0;
        size_t right = 0;
        const char* a = lua_tolstring(L, -2, &left);
        const char* b = lua_tolstring(L, -1, &right);
        const char* shorter = left < right ? a : b;
        const long zeros = static_cast<long>(std::count(shorter, shorter + std::min(left, right), '\0'));
        units += static_cast<long>((left + right) / ScriptLimits::kComparedBytesPerUnit) + zeros;
    }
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
            return luaL_error(L, "invalid value (%s) at index %d in table for 'concat'", luaL_typename(L, -1),
                              static_cast<int>(i));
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

// ---- table.insert and table.remove ----

// table.insert(t, [pos,] value): the elements from pos on move up one.
int tableInsert(lua_State* L)
{
    const long end = lengthOf(L) + 1; // the first empty slot
    long position = end;
    switch (lua_gettop(L)) {
    case 2:
        break;
    case 3:
        position = positionArgument(L, 2);
        luaL_argcheck(L, 1 <= position && position <= end, 2, "position out of bounds");
        ScriptLimits::charge(L, 1 + (end - position) * kShiftedSlotUnits);
        for (long i = end; i > position; --i) {
            lua_rawgeti(L, 1, static_cast<int>(i - 1));
            setSlot(L, i);
        }
        break;
    default:
        return luaL_error(L, "wrong number of arguments to 'insert'");
    }
    setSlot(L, position); // the value, last on the stack
    return 0;
}

// table.remove(t [, pos]): returns t[pos]; the elements after it move down
// one. Without a position (or at #t) the last one goes; as in Lua, #t + 1
// is allowed, and an empty table's slot 0 is what goes.
int tableRemove(lua_State* L)
{
    const long size = lengthOf(L);
    long position = lua_isnoneornil(L, 2) ? size : positionArgument(L, 2);
    if (position != size)
        luaL_argcheck(L, 1 <= position && position <= size + 1, 1, "position out of bounds");
    ScriptLimits::charge(L, 1 + std::max(size - position, 0L) * kShiftedSlotUnits);
    lua_rawgeti(L, 1, static_cast<int>(position)); // the result
    for (; position < size; ++position) {
        lua_rawgeti(L, 1, static_cast<int>(position + 1));
        lua_rawseti(L, 1, static_cast<int>(position));
    }
    lua_pushnil(L);
    lua_rawseti(L, 1, static_cast<int>(position));
    return 1;
}

} // namespace

namespace ScriptLimits {

void installTableFunctions(lua_State* L)
{
    static const luaL_Reg functions[] = {{"sort", tableSort},
                                         {"concat", tableConcat},
                                         {"insert", tableInsert},
                                         {"remove", tableRemove},
                                         {nullptr, nullptr}};
    lua_getglobal(L, "table");
    luaL_setfuncs(L, functions, 0);
    lua_pop(L, 1);
}

} // namespace ScriptLimits
