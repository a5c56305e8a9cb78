// The sandbox tables: what a script keeps of the standard libraries, and
// the library functions the game puts in their place (a guarded xpcall, a
// charged string.rep, print to the game's log, a random generator of the
// script's own).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <lua5.2/lauxlib.h>
#include <lua5.2/lua.h>

#include "Log.h"
#include "app/Random.h"
#include "gameplay/scripting/ScriptLimitsState.h"

// Lua errors unwind these frames with longjmp: nothing here that Lua may
// raise through holds an object with a destructor.

using namespace ScriptLimits::detail;

namespace {

// print: one line of the log per call, cut at this many bytes, and at
// most this many lines a second; the rest are counted.
constexpr size_t kPrintLineLength = 200;
constexpr int kPrintLinesPerSecond = 20;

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
// ---- math.random and math.randomseed ----

// The script's own generator: the C library's, which math.random used,
// is the game's (drones, effects and wobble paths draw from it), and a
// script must neither steer nor take from it. One generator a state, seeded
// by one draw of the game's when the state is made: the seed a run gives
// the game decides the script's numbers too, whatever states were made
// before, a restart draws anew, and a script's seed is gone with its state.
struct Random {
    uint64_t state = 0;
};

uint64_t nextOf(uint64_t& state)
{
    // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Random& generatorOf(lua_State* L) { return *static_cast<Random*>(lua_touserdata(L, lua_upvalueindex(1))); }

// As Lua's own: a number in [0, 1), an integer in [1, u] or in [l, u], with
// its argument rules and messages.
int scriptRandom(lua_State* L)
{
    const lua_Number r = static_cast<lua_Number>(nextOf(generatorOf(L).state) >> 11) * 0x1.0p-53;
    switch (lua_gettop(L)) {
    case 0:
        lua_pushnumber(L, r);
        break;
    case 1: {
        const lua_Number u = luaL_checknumber(L, 1);
        luaL_argcheck(L, 1.0 <= u, 1, "interval is empty");
        lua_pushnumber(L, std::floor(r * u) + 1.0);
        break;
    }
    case 2: {
        const lua_Number l = luaL_checknumber(L, 1);
        const lua_Number u = luaL_checknumber(L, 2);
        luaL_argcheck(L, l <= u, 2, "interval is empty");
        lua_pushnumber(L, std::floor(r * (u - l + 1)) + l);
        break;
    }
    default:
        return luaL_error(L, "wrong number of arguments");
    }
    return 1;
}

int scriptRandomseed(lua_State* L)
{
    Random& random = generatorOf(L);
    random.state = static_cast<uint64_t>(luaL_checkunsigned(L, 1));
    nextOf(random.state); // the first value left out, as Lua does
    return 0;
}

} // namespace

namespace ScriptLimits::detail {

void installRandom(lua_State* L, int math)
{
    auto* random = static_cast<Random*>(lua_newuserdata(L, sizeof(Random)));
    random->state = drawSeed();
    lua_pushvalue(L, -1);
    lua_pushcclosure(L, scriptRandom, 1);
    lua_setfield(L, math, "random");
    lua_pushcclosure(L, scriptRandomseed, 1);
    lua_setfield(L, math, "randomseed");
}

} // namespace ScriptLimits::detail

namespace ScriptLimits {

void sandbox(lua_State* L)
{
    lua_pushglobaltable(L);
    const int globals = lua_gettop(L);
    keepOnly(L, globals, kBaseNames);

    guardMetatablesAndCollector(L, globals);

    lua_getfield(L, globals, "xpcall");
    lua_pushcclosure(L, guardedXpcall, 1);
    lua_setfield(L, globals, "xpcall");

    lua_pushcfunction(L, scriptPrint);
    lua_setfield(L, globals, "print");

    if (keepOnlyIn(L, globals, "table", kTableNames))
        installTableFunctions(L);
    if (const int string = keepOnlyIn(L, globals, "string", kStringNames)) {
        chargeField(L, string, "rep", REP);
        installPatternFunctions(L);
    }
    if (const int math = keepOnlyIn(L, globals, "math", kMathNames))
        installRandom(L, math);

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

} // namespace ScriptLimits
