#include "gameplay/scripting/ScriptBindings.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include <lua5.2/lauxlib.h>
#include <lua5.2/lua.h>

#include "AudioEngine.h"
#include "app/AudioManager.h"
#include "app/Saturate.h"
#include "app/Constants.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/HudController.h"
#include "gameplay/Scoreboard.h"
#include "gameplay/scripting/ScriptLimits.h"
#include "objects/Player.h"
#include "resources/Sounds.h"
#include "world/GameCamera.h"
#include "world/GameObjectManager.h"

// Bindings read their arguments with the calls that never raise (lua_type,
// lua_to*), then act on the game, then push plain results. Where a read may
// allocate (a number taken as text), it comes before any C++ object with a
// destructor exists in the frame.

namespace {

// ---- arguments ----

// A number or a numeric string that is finite: false otherwise.
bool readNumber(lua_State* L, int index, lua_Number& out)
{
    if (index < 1 || !lua_isnumber(L, index))
        return false;
    out = lua_tonumber(L, index);
    return std::isfinite(out);
}

// Ids, types, traits and points: the nearest int, halves to even; numbers
// beyond the int range are held at its limits.
bool readInt(lua_State* L, int index, int& out)
{
    lua_Number n = 0;
    if (!readNumber(L, index, n))
        return false;
    out = saturatedInt(std::nearbyint(n));
    return true;
}

bool readFloat(lua_State* L, int index, float& out)
{
    lua_Number n = 0;
    if (!readNumber(L, index, n) || std::fabs(n) > FLT_MAX)
        return false;
    out = static_cast<float>(n);
    return true;
}

bool isBoolean(lua_State* L, int index) { return index >= 1 && lua_type(L, index) == LUA_TBOOLEAN; }

// A key given as text or number; a number becomes its text in place (this
// may allocate, so callers read it before making C++ objects).
const char* readKey(lua_State* L, int index, size_t& length)
{
    const int type = index >= 1 ? lua_type(L, index) : LUA_TNONE;
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return nullptr;
    return lua_tolstring(L, index, &length);
}

GameDirector* director() { return ScriptCallbacks::director(); }

GameObjectManager* manager()
{
    GameDirector* d = director();
    return d ? d->getObjectManager() : nullptr;
}

GameObject* objectAt(lua_State* L, int index)
{
    int id = 0;
    GameObjectManager* objects = manager();
    return objects && readInt(L, index, id) ? objects->getObject(id) : nullptr;
}

// ---- ObjectManager ----

int addSpawnListener(lua_State* L)
{
    const int top = lua_gettop(L);
    if (top >= 1 && lua_type(L, top) == LUA_TFUNCTION)
        ScriptCallbacks::addSpawnListener(L, top);
    return 0;
}

int removeSpawnListener(lua_State* L)
{
    const int top = lua_gettop(L);
    if (top >= 1 && lua_type(L, top) == LUA_TFUNCTION)
        ScriptCallbacks::removeSpawnListener(L, top);
    return 0;
}

// ---- Object: queries and commands ----

int enable(lua_State* L)
{
    const int top = lua_gettop(L);
    int id = 0;
    if (top >= 2 && isBoolean(L, top) && readInt(L, top - 1, id) && manager())
        manager()->setObjectEnabled(id, lua_toboolean(L, top) != 0);
    return 0;
}

int setVisible(lua_State* L)
{
    const int top = lua_gettop(L);
    int id = 0;
    if (top >= 2 && isBoolean(L, top) && readInt(L, top - 1, id) && manager())
        manager()->setObjectVisible(id, lua_toboolean(L, top) != 0);
    return 0;
}

int destroy(lua_State* L)
{
    int id = 0;
    // The manager refuses an object whose destruction has begun, so a
    // destroy from the object's own onDestroy does nothing.
    if (readInt(L, lua_gettop(L), id) && manager())
        manager()->destroyObject(id);
    return 0;
}

int reset(lua_State* L)
{
    if (GameObject* object = objectAt(L, lua_gettop(L)))
        object->reset();
    return 0;
}

int isEnabled(lua_State* L)
{
    GameObject* object = objectAt(L, lua_gettop(L));
    if (!object)
        return 0;
    lua_pushboolean(L, object->isEnabled());
    return 1;
}

int getType(lua_State* L)
{
    GameObject* object = objectAt(L, lua_gettop(L));
    if (!object)
        return 0;
    lua_pushinteger(L, object->getType());
    return 1;
}

int getTraits(lua_State* L)
{
    GameObject* object = objectAt(L, lua_gettop(L));
    if (!object)
        return 0;
    lua_pushinteger(L, object->getTraits());
    return 1;
}

int hasTrait(lua_State* L)
{
    const int top = lua_gettop(L);
    int bits = 0;
    GameObject* object = top >= 2 ? objectAt(L, top - 1) : nullptr;
    if (!object || !readInt(L, top, bits))
        return 0;
    lua_pushboolean(L, (object->getTraits() & bits) != 0);
    return 1;
}

int getPosition(lua_State* L)
{
    GameObject* object = objectAt(L, lua_gettop(L));
    if (!object)
        return 0;
    const cocos2d::Vec2 position = object->getPosition();
    lua_pushnumber(L, position.x);
    lua_pushnumber(L, position.y);
    return 2;
}

// ---- Object: callbacks ----

template <ScriptEvent event>
int registerCallback(lua_State* L)
{
    const int top = lua_gettop(L);
    int id = 0;
    if (top < 2 || lua_type(L, top) != LUA_TFUNCTION || !readInt(L, top - 1, id))
        return 0;
    if (!manager() || !manager()->getObject(id))
        return 0;
    ScriptCallbacks::add(L, event, id, top);
    return 0;
}

int unregisterCallback(lua_State* L)
{
    const int top = lua_gettop(L);
    int id = 0;
    if (top >= 2 && lua_type(L, top) == LUA_TFUNCTION && readInt(L, top - 1, id))
        ScriptCallbacks::remove(L, id, top);
    return 0;
}

// ---- Director ----

int endGame(lua_State* L)
{
    const int top = lua_gettop(L);
    const bool won = top >= 1 && lua_toboolean(L, top);
    if (GameDirector* d = director())
        d->setState(won ? GameState::WON : GameState::LOST, false);
    return 0;
}

int setHudIndicator(lua_State* L)
{
    int id = 0;
    GameDirector* d = director();
    HudController* hud = d ? d->getHud() : nullptr;
    if (lua_gettop(L) < 2 || !readInt(L, 1, id) || !isBoolean(L, 2) || !hud)
        return 0;
    if (!lua_toboolean(L, 2)) {
        hud->removeIndicator(id);
        return 0;
    }
    if (!manager() || !manager()->getObject(id))
        return 0;
    lua_pushboolean(L, hud->addIndicator(id, lua_toboolean(L, 3) != 0));
    return 1;
}

int showPopup(lua_State* L)
{
    size_t length = 0;
    const char* key = readKey(L, 1, length);
    if (!key)
        return 0;
    const bool urgent = isBoolean(L, 2) && lua_toboolean(L, 2);
    GameDirector::showPopup(std::string(key, length), urgent);
    return 0;
}

int addPoints(lua_State* L)
{
    const int top = lua_gettop(L);
    int points = 0;
    size_t length = 0;
    const char* category = top >= 3 ? readKey(L, top - 2, length) : nullptr;
    GameDirector* d = director();
    Scoreboard* scoreboard = d ? d->getScoreboard() : nullptr;
    if (!category || !readInt(L, top - 1, points) || !isBoolean(L, top) || !scoreboard)
        return 0;
    Player* player = lua_toboolean(L, top) ? d->getPlayer() : nullptr;
    const cocos2d::Vec2 where = player ? player->getPosition() : cocos2d::Vec2();
    scoreboard->addScore(std::string(category, length), points, player ? &where : nullptr);
    return 0;
}

// ---- Camera ----

GameCamera* camera()
{
    GameDirector* d = director();
    return d ? d->getCamera() : nullptr;
}

int zoom(lua_State* L)
{
    GameCamera* cam = camera();
    if (!cam)
        return 0;
    const int count = lua_gettop(L);
    float values[3] = {0.0f, 0.0f, 0.0f}; // zoom, duration, rate
    if (count >= 1 && count <= 3) {
        for (int i = 0; i < count; ++i) {
            if (lua_isnumber(L, i + 1) && !readFloat(L, i + 1, values[i]))
                return 0; // not finite
        }
    }
    const float zoomTo = values[0], duration = values[1], rate = values[2];
    if (duration == 0.0f && rate == 0.0f) {
        cam->zoomFactor = zoomTo;
        cam->overrideZoom = 0.0f;
        cam->overrideTime = 0.0f;
        cam->overrideRate = 0.0f;
    } else {
        cam->overrideZoom = zoomTo;
        cam->overrideTime = duration;
        cam->overrideRate = rate;
        cam->zoomFactor = 0.0f;
    }
    return 0;
}

int setZoomRate(lua_State* L)
{
    float rate = 0.0f;
    GameCamera* cam = camera();
    if (cam && readFloat(L, lua_gettop(L), rate))
        cam->zoomRate = rate;
    return 0;
}

int getView(lua_State* L)
{
    GameDirector* d = director();
    GameWorldLayer* layer = d ? d->getWorldLayer() : nullptr;
    if (!layer)
        return 0;
    const cocos2d::Rect view = layer->getVisibleWorldRect();
    lua_pushnumber(L, view.origin.x);
    lua_pushnumber(L, view.origin.y);
    lua_pushnumber(L, view.size.width);
    lua_pushnumber(L, view.size.height);
    return 4;
}

// ---- Audio ----

int playSound(lua_State* L)
{
    size_t length = 0;
    const char* key = readKey(L, 1, length);
    if (!key)
        return 0;
    const bool loop = lua_toboolean(L, 2) != 0;
    float volume = 1.0f;
    if (lua_gettop(L) >= 3 && !readFloat(L, 3, volume))
        return 0;
    Sound* sound = findScriptSound(std::string(key, length));
    if (!sound)
        return 0;
    lua_pushinteger(L, playEffect(sound, loop, volume));
    return 1;
}

int stopSound(lua_State* L)
{
    const int top = lua_gettop(L);
    if (top >= 1 && lua_isnumber(L, top)) {
        int id = 0;
        if (readInt(L, top, id))
            stopEffect(id);
        return 0;
    }
    // Everything stops, the level's music too.
    cocos2d::experimental::AudioEngine::stopAll();
    clearLoopingEffects();
    musicId = -1;
    return 0;
}

// ---- tables ----

void setIntegers(lua_State* L, const char* table, std::initializer_list<std::pair<const char*, int>> entries)
{
    lua_createtable(L, 0, static_cast<int>(entries.size()));
    for (const auto& entry : entries) {
        lua_pushinteger(L, entry.second);
        lua_setfield(L, -2, entry.first);
    }
    lua_setglobal(L, table);
}

// The bindings that do the game's own work (objects switched, shown or
// destroyed, popups, points, the camera, sounds): what that work takes is
// held against the limits on the game's work, not the script's processor
// time, and each call costs a fixed share of its budget besides
// (ScriptLimits::pushGameWork).
bool isGameWork(lua_CFunction fn)
{
    for (lua_CFunction work : {enable, setVisible, destroy, reset, endGame, setHudIndicator, showPopup, addPoints,
                               zoom, setZoomRate, playSound, stopSound})
        if (fn == work)
            return true;
    return false;
}

void setFunctions(lua_State* L, const char* table, const luaL_Reg* functions)
{
    lua_newtable(L);
    for (const luaL_Reg* entry = functions; entry->name; ++entry) {
        if (isGameWork(entry->func))
            ScriptLimits::pushGameWork(L, entry->func);
        else
            lua_pushcfunction(L, entry->func);
        lua_setfield(L, -2, entry->name);
    }
    lua_setglobal(L, table);
}

} // namespace

void ScriptBindings::open(lua_State* L)
{
    static const luaL_Reg objectManager[] = {
        {"addSpawnListener", addSpawnListener}, {"removeSpawnListener", removeSpawnListener}, {nullptr, nullptr}};
    setFunctions(L, "ObjectManager", objectManager);

    static const luaL_Reg object[] = {
        {"enable", enable},
        {"setEnabled", enable},
        {"setVisible", setVisible},
        {"destroy", destroy},
        {"reset", reset},
        {"isEnabled", isEnabled},
        {"getType", getType},
        {"getTraits", getTraits},
        {"hasTrait", hasTrait},
        {"getPosition", getPosition},
        {"onDestroy", registerCallback<ScriptEvent::DESTROY>},
        {"onSplit", registerCallback<ScriptEvent::SPLIT>},
        {"onEnable", registerCallback<ScriptEvent::ENABLE>},
        {"onStun", registerCallback<ScriptEvent::STUN>},
        {"onSpawn", registerCallback<ScriptEvent::SPAWN>},
        {"onVisibilityChanged", registerCallback<ScriptEvent::VISIBILITY>},
        {"onCollision", registerCallback<ScriptEvent::COLLISION>},
        {"onEnterArea", registerCallback<ScriptEvent::ENTER_AREA>},
        {"onLeaveArea", registerCallback<ScriptEvent::LEAVE_AREA>},
        {"onInsideArea", registerCallback<ScriptEvent::INSIDE_AREA>},
        {"unregister", unregisterCallback},
        {nullptr, nullptr}};
    setFunctions(L, "Object", object);

    setIntegers(L, "ObjectType",
                {{"UNKNOWN", ObjectType::UNKNOWN},
                 {"PLAYER", ObjectType::PLAYER},
                 {"DEBRIS", ObjectType::DEBRIS},
                 {"GRAVITON", ObjectType::GRAVITON},
                 {"DRONE", ObjectType::DRONE},
                 {"SPAWN_POINT", ObjectType::SPAWN_POINT},
                 {"SPECIAL_ZONE", ObjectType::SPECIAL_ZONE},
                 {"SENSOR", ObjectType::SENSOR},
                 {"BUBBLE_TRAP", ObjectType::BUBBLE_TRAP},
                 {"ARENA", ObjectType::ARENA}});
    setIntegers(L, "ObjectTrait",
                {{"DESTROYABLE", ObjectTrait::DESTROYABLE},
                 {"SPLITTABLE", ObjectTrait::SPLITTABLE},
                 {"COLLIDABLE", ObjectTrait::COLLIDABLE},
                 {"STUNABLE", ObjectTrait::STUNABLE},
                 {"SWITCHABLE", ObjectTrait::SWITCHABLE},
                 {"HIDEABLE", ObjectTrait::HIDEABLE}});

    lua_newtable(L);
    for (const ScriptScoreCategory* entry = scriptScoreCategories; entry->key; ++entry) {
        lua_pushlstring(L, entry->name.data(), entry->name.size());
        lua_setfield(L, -2, entry->key);
    }
    lua_setglobal(L, "ScoreCategory");

    static const luaL_Reg directorTable[] = {{"endGame", endGame},
                                             {"setHudIndicator", setHudIndicator},
                                             {"showPopup", showPopup},
                                             {"addPoints", addPoints},
                                             {nullptr, nullptr}};
    setFunctions(L, "Director", directorTable);

    static const luaL_Reg cameraTable[] = {
        {"zoom", zoom}, {"setZoomRate", setZoomRate}, {"getView", getView}, {nullptr, nullptr}};
    setFunctions(L, "Camera", cameraTable);
    lua_getglobal(L, "Camera");
    lua_pushnumber(L, static_cast<lua_Number>(0.2f)); // the camera's default rate, as stored
    lua_setfield(L, -2, "DEFAULT_ZOOM_FACTOR");
    lua_pop(L, 1);

    static const luaL_Reg audio[] = {{"playSound", playSound}, {"stopSound", stopSound}, {nullptr, nullptr}};
    setFunctions(L, "Audio", audio);
}
