#pragma once

// The script interface: the global tables an arena script sees besides the
// standard libraries (ObjectManager, Object, ObjectType, ObjectTrait,
// ScoreCategory, Director, Camera, Audio). Every function is a thin binding
// over one operation of the game; objects are named by id. A wrong or
// missing argument, a number that is not finite or not an int, or the id of
// an object that is gone makes a call do nothing and return nothing: no
// binding raises a script error of its own.

struct lua_State;
class GameDirector;

namespace ScriptBindings {

// Creates the eight tables in the state's globals.
void open(lua_State* L);

} // namespace ScriptBindings

// The events scripts can register callbacks for, one registry each.
enum class ScriptEvent : int {
    DESTROY,
    SPAWN,
    ENABLE,
    VISIBILITY,
    STUN,
    SPLIT,
    ENTER_AREA,
    LEAVE_AREA,
    INSIDE_AREA,
    COLLISION,
    COUNT
};

// The host's side of the registrations, for the bindings: the function is
// at stack index `fn` of a binding's frame. Registering a function already
// there (Lua equality) does nothing. These may raise a memory error, so
// their callers hold nothing with a destructor.
namespace ScriptCallbacks {

// False when the function was registered already.
bool add(lua_State* L, ScriptEvent event, int id, int fn);
// Removes the function from every event of the id.
void remove(lua_State* L, int id, int fn);
void addSpawnListener(lua_State* L, int fn);
void removeSpawnListener(lua_State* L, int fn);
// The director of the running script (null: none).
GameDirector* director();

} // namespace ScriptCallbacks
