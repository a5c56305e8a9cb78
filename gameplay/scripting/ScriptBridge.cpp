#include "gameplay/scripting/ScriptBridge.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include <lua5.2/lauxlib.h>
#include <lua5.2/lua.h>
#include <lua5.2/lualib.h>

#include "FileUtils.h"
#include "Log.h"
#include "gameplay/GameDirector.h"
#include "gameplay/scripting/ScriptBindings.h"
#include "gameplay/scripting/ScriptCompiler.h"
#include "world/GameObjectManager.h"

// Lua errors unwind with longjmp: every call into the state that can raise
// runs inside a protected call whose function is one of the plain
// trampolines below, and the frames Lua may unwind hold no C++ object with a
// destructor.

namespace {

constexpr const char* kModules[] = {"game_object_wrapper", "timed_actions", "group_helpers", "wave_manager",
                                    "utils", "gravity_trap", "neuron_paths"};
// Errors logged one by one before the log goes quiet (then every 1000th).
constexpr long kLoggedErrors = 10;
constexpr size_t kLoggedMessageLength = 300;

using Serial = long long;
constexpr int kEvents = static_cast<int>(ScriptEvent::COUNT);

class SpawnObjectActionListener : public GameObjectActionListener {
public:
    void onSpawned(int spawnerId, int newId, const GameObject::Spec* spec) override;
};

class GlobalActionListener : public GameObjectActionListener {
public:
    void onDestroyed(int id) override;
    void onSplit(int id) override;
    void onEnabledChanged(int id, bool enabled) override;
    void onStunned(int id, float duration) override;
    void onSpawned(int spawnerId, int newId, const GameObject::Spec* spec) override;
    void onVisibilityChanged(int id, bool visible) override;
    void onCollision(int id, int otherId, int otherType, const cocos2d::Vec2&, const cocos2d::Vec2&) override;
    // Scripts hear who touched whom, never where.
    bool wantsContactPoint() const override { return false; }
    void onAreaEntered(int sensorId, int objectId) override;
    void onAreaLeft(int sensorId, int objectId) override;
    void onInsideArea(int sensorId, int objectId) override;
};

// The host, one for the game. Registered functions are kept as values in a
// table of the state (the callback table), under serial numbers that are
// never reused: a callback that unregisters one function and registers
// another can't make a forwarding call the wrong one.
struct Host {
    lua_State* L = nullptr;
    GameDirector* director = nullptr;
    GameObjectManager* manager = nullptr;
    SpawnObjectActionListener* spawnForwarder = nullptr;
    GlobalActionListener* globalForwarder = nullptr;
    std::set<Serial> spawnListeners; // in registration order
    std::array<std::multimap<int, Serial>, kEvents> registries;
    Serial nextSerial = 1;
    bool halted = false;
    bool stopAsked = false;
    // Calls not made because the script was stopped or its frame's budget
    // was spent (events dropped), since the start.
    long droppedCalls = 0;
    long droppedErrors = 0;
    std::string lastError;
    ScriptLimits::Settings limits;
} host;

// Key of the callback table in the registry.
const char kCallbackTableKey = 0;

// What one forwarded call passes: ints first, then a flag or a duration,
// then a name.
struct CallPlan {
    Serial serial = 0;
    int ints[3] = {0, 0, 0};
    int intCount = 0;
    enum { NONE, FLAG, DURATION } extra = NONE;
    bool flag = false;
    float duration = 0.0f;
    const std::string* name = nullptr;
};

void pushCallbackTable(lua_State* L) { lua_rawgetp(L, LUA_REGISTRYINDEX, &kCallbackTableKey); }

// Pushes the function registered under `serial` (nil when gone).
void pushRegistered(lua_State* L, Serial serial)
{
    pushCallbackTable(L);
    lua_pushnumber(L, static_cast<lua_Number>(serial));
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

int callRegistered(lua_State* L)
{
    const auto* plan = static_cast<const CallPlan*>(lua_touserdata(L, 1));
    pushRegistered(L, plan->serial);
    if (!lua_isfunction(L, -1))
        return 0; // unregistered meanwhile
    for (int i = 0; i < plan->intCount; ++i)
        lua_pushinteger(L, plan->ints[i]);
    int count = plan->intCount;
    if (plan->extra == CallPlan::FLAG) {
        lua_pushboolean(L, plan->flag);
        ++count;
    } else if (plan->extra == CallPlan::DURATION) {
        lua_pushnumber(L, plan->duration);
        ++count;
    }
    if (plan->name) {
        lua_pushlstring(L, plan->name->data(), plan->name->size());
        ++count;
    }
    lua_call(L, count, 0);
    return 0;
}

// The script's chunk is named by its text, as the game always did; error
// messages show no more than its first line, cut at a few dozen bytes, so
// the name need not hold more than this (a whole long script would be a
// string over the longest a script may make).
constexpr size_t kChunkNameLength = 255;

struct ChunkRun {
    const std::string* text = nullptr;
    const char* name = nullptr;
    bool loaded = false;
};

int runChunk(lua_State* L)
{
    auto* run = static_cast<ChunkRun*>(lua_touserdata(L, 1));
    // Text only, of a bounded length and parser's work, compiled within
    // what is left of the start's time (the chunk, init and the first
    // spawns share it).
    if (ScriptCompiler::load(L, run->text->data(), run->text->size(), run->name, ScriptLimits::cpuLeft()) != LUA_OK)
        return lua_error(L);
    run->loaded = true;
    lua_call(L, 0, 0);
    return 0;
}

struct GlobalCall {
    const char* name = nullptr;
    bool withTime = false;
    float dt = 0.0f;
};

int callGlobal(lua_State* L)
{
    const auto* call = static_cast<const GlobalCall*>(lua_touserdata(L, 1));
    lua_getglobal(L, call->name); // inside the protection: _G may have an __index
    if (lua_isnil(L, -1))
        return 0; // the script has none
    if (call->withTime)
        lua_pushnumber(L, call->dt);
    lua_call(L, call->withTime ? 1 : 0, 0);
    return 0;
}

void halt(const char* why);
void haltFor(ScriptLimits::StopReason why);
void finishStop();

// One error of the script: counted, kept as the last and logged (the first
// few, then one in a thousand).
void recordError(const char* message, size_t length)
{
    ++host.droppedErrors;
    host.lastError.assign(message, std::min(length, kLoggedMessageLength));
    if (host.droppedErrors <= kLoggedErrors || host.droppedErrors % 1000 == 0)
        cocos2d::log("Script error (%ld so far): %s", host.droppedErrors, host.lastError.c_str());
}

void dropError(lua_State* L)
{
    if (lua_type(L, -1) == LUA_TSTRING) {
        size_t length = 0;
        const char* message = lua_tolstring(L, -1, &length);
        recordError(message, length);
    } else {
        static const char kNotAString[] = "(error object is not a string)";
        recordError(kNotAString, sizeof kNotAString - 1);
    }
    lua_pop(L, 1);
}

// One protected call into the script: false when it failed or the script
// is not running.
bool runProtected(lua_CFunction fn, void* data)
{
    lua_State* L = host.L;
    if (!L)
        return false;
    if (host.halted || ScriptLimits::frameSpent()) {
        // The rest of the frame's calls, the events among them, are not made.
        if (host.droppedCalls++ == 0)
            cocos2d::log("Script: calls into the script dropped from now on (its budget is spent)");
        return false;
    }
    ScriptLimits::enter(L);
    lua_pushcfunction(L, fn);
    lua_pushlightuserdata(L, data);
    const int status = lua_pcall(L, 1, 0, 0);
    if (status != LUA_OK)
        dropError(L);
    if (ScriptLimits::leave(L))
        haltFor(ScriptLimits::spentBy());
    if (host.stopAsked && !ScriptLimits::inScript())
        finishStop();
    return status == LUA_OK;
}

void halt(const char* why)
{
    if (host.halted)
        return;
    host.halted = true;
    cocos2d::log("Script stopped: %s; the run goes on without it", why);
}

void haltFor(ScriptLimits::StopReason why)
{
    char text[200];
    const ScriptLimits::Settings& limits = host.limits;
    switch (why) {
    case ScriptLimits::StopReason::PROCESSOR_TIME:
        std::snprintf(text, sizeof text, "it used up its %.0f ms of processor time for one frame",
                      limits.cpuTimeLimit * 1000.0);
        break;
    case ScriptLimits::StopReason::MEMORY:
        std::snprintf(text, sizeof text, "it ran out of memory (%zu KB) and then of its budget for the frame",
                      limits.memoryLimit >> 10);
        break;
    case ScriptLimits::StopReason::FRAME_RULE:
        std::snprintf(text, sizeof text,
                      "it used more than %.1f ms of processor time a frame in more than half of the last %g s of play",
                      limits.frameCpuBudget * 1000.0, limits.windowSeconds);
        break;
    case ScriptLimits::StopReason::WINDOW_TIME:
        std::snprintf(text, sizeof text, "it used more than %.0f ms of processor time in the last %g s of play",
                      limits.windowCpuBudget * 1000.0, limits.windowSeconds);
        break;
    case ScriptLimits::StopReason::GAME_WORK:
        std::snprintf(text, sizeof text,
                      "it used up its %.0f ms of processor time for one frame with the game's work it asked for",
                      (limits.cpuTimeLimit + limits.gameWorkCpuLimit) * 1000.0);
        break;
    case ScriptLimits::StopReason::START_TIME:
        std::snprintf(text, sizeof text, "it used up its %.0f ms of processor time for the level's start",
                      limits.startCpuLimit * 1000.0);
        break;
    case ScriptLimits::StopReason::GAME_WORK_WINDOW:
        std::snprintf(text, sizeof text, "it asked the game for more than %.0f ms of work in the last %g s of play",
                      limits.gameWorkWindowBudget * 1000.0, limits.windowSeconds);
        break;
    default:
        std::snprintf(text, sizeof text, "it ran out of its %ld instructions for one frame",
                      limits.instructionBudget);
        break;
    }
    halt(text);
}

bool managerAlive()
{
    return host.manager && host.director && host.director->getObjectManager() == host.manager;
}

GameObject* liveObject(int id) { return managerAlive() ? host.manager->getObject(id) : nullptr; }

void forward(ScriptEvent event, int id, CallPlan plan)
{
    if (!host.L)
        return;
    const auto range = host.registries[static_cast<int>(event)].equal_range(id);
    if (range.first == range.second)
        return;
    // Callbacks may register and remove callbacks meanwhile.
    std::vector<Serial> serials;
    for (auto it = range.first; it != range.second; ++it)
        serials.push_back(it->second);
    for (Serial serial : serials) {
        plan.serial = serial;
        runProtected(callRegistered, &plan);
    }
}

// Lets go of the function kept under `serial`. Clearing a key that holds a
// value allocates nothing, so it needs no protection.
void releaseSerial(Serial serial)
{
    lua_State* L = host.L;
    if (!L)
        return;
    pushCallbackTable(L);
    lua_pushnumber(L, static_cast<lua_Number>(serial));
    lua_rawget(L, -2);
    const bool held = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (held) {
        lua_pushnumber(L, static_cast<lua_Number>(serial));
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// The serial of the function at `fn` among `serials`, or 0.
template <class It>
Serial findFunction(lua_State* L, It first, It last, int fn, Serial (*serialOf)(const It&))
{
    for (It it = first; it != last; ++it) {
        const Serial serial = serialOf(it);
        pushRegistered(L, serial);
        const bool same = lua_rawequal(L, -1, fn) != 0;
        lua_pop(L, 1);
        if (same)
            return serial;
    }
    return 0;
}

Serial serialOfEntry(const std::multimap<int, Serial>::iterator& it) { return it->second; }
Serial serialOfSet(const std::set<Serial>::iterator& it) { return *it; }

// Keeps the function at `fn` under a new serial; may raise a memory error.
Serial storeFunction(lua_State* L, int fn)
{
    const Serial serial = host.nextSerial++;
    pushCallbackTable(L);
    lua_pushnumber(L, static_cast<lua_Number>(serial));
    lua_pushvalue(L, fn);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return serial;
}

void removeRegistrations(int id)
{
    std::vector<Serial> released;
    for (auto& registry : host.registries) {
        const auto range = registry.equal_range(id);
        for (auto it = range.first; it != range.second; ++it)
            released.push_back(it->second);
        registry.erase(range.first, range.second);
    }
    for (Serial serial : released)
        releaseSerial(serial);
}

void SpawnObjectActionListener::onSpawned(int spawnerId, int newId, const GameObject::Spec*)
{
    CallPlan plan;
    plan.ints[0] = spawnerId;
    plan.ints[1] = newId;
    plan.intCount = 2;
    forward(ScriptEvent::SPAWN, spawnerId, plan);
}

CallPlan idPlan(int id)
{
    CallPlan plan;
    plan.ints[0] = id;
    plan.intCount = 1;
    return plan;
}

CallPlan pairPlan(int first, int second)
{
    CallPlan plan = idPlan(first);
    plan.ints[1] = second;
    plan.intCount = 2;
    return plan;
}

void GlobalActionListener::onDestroyed(int id)
{
    forward(ScriptEvent::DESTROY, id, idPlan(id));
    removeRegistrations(id);
    if (GameObject* object = liveObject(id))
        object->removeActionListener(host.spawnForwarder);
}

void GlobalActionListener::onSplit(int id) { forward(ScriptEvent::SPLIT, id, idPlan(id)); }

void GlobalActionListener::onEnabledChanged(int id, bool enabled)
{
    CallPlan plan = idPlan(id);
    plan.extra = CallPlan::FLAG;
    plan.flag = enabled;
    forward(ScriptEvent::ENABLE, id, plan);
}

void GlobalActionListener::onStunned(int id, float duration)
{
    CallPlan plan = idPlan(id);
    plan.extra = CallPlan::DURATION;
    plan.duration = duration;
    forward(ScriptEvent::STUN, id, plan);
}

void GlobalActionListener::onSpawned(int, int newId, const GameObject::Spec* spec)
{
    if (!host.L || host.spawnListeners.empty())
        return;
    CallPlan plan = idPlan(newId);
    if (spec && !spec->name.empty())
        plan.name = &spec->name;
    const std::vector<Serial> serials(host.spawnListeners.begin(), host.spawnListeners.end());
    for (Serial serial : serials) {
        plan.serial = serial;
        runProtected(callRegistered, &plan);
    }
}

void GlobalActionListener::onVisibilityChanged(int id, bool visible)
{
    CallPlan plan = idPlan(id);
    plan.extra = CallPlan::FLAG;
    plan.flag = visible;
    forward(ScriptEvent::VISIBILITY, id, plan);
}

void GlobalActionListener::onCollision(int id, int otherId, int otherType, const cocos2d::Vec2&,
                                       const cocos2d::Vec2&)
{
    CallPlan plan = pairPlan(id, otherId);
    plan.ints[2] = otherType;
    plan.intCount = 3;
    forward(ScriptEvent::COLLISION, id, plan);
}

void GlobalActionListener::onAreaEntered(int sensorId, int objectId)
{
    forward(ScriptEvent::ENTER_AREA, sensorId, pairPlan(sensorId, objectId));
}

void GlobalActionListener::onAreaLeft(int sensorId, int objectId)
{
    forward(ScriptEvent::LEAVE_AREA, sensorId, pairPlan(sensorId, objectId));
}

void GlobalActionListener::onInsideArea(int sensorId, int objectId)
{
    forward(ScriptEvent::INSIDE_AREA, sensorId, pairPlan(sensorId, objectId));
}

bool isModuleName(const char* name)
{
    for (const char* module : kModules)
        if (std::strcmp(module, name) == 0)
            return true;
    return false;
}

// require's loader for the seven modules: runs the module's file from the
// "lua" search path. Modules define globals; what a module returns is
// dropped, and a failing module hands its error message to require.
int loadModule(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TSTRING)
        return 0;
    const char* name = lua_tostring(L, 1);
    // Only the game's own modules: the loader is reachable from scripts
    // under any name, and must read no other file.
    if (!isModuleName(name))
        return 0;
    int status = LUA_OK;
    {
        const std::string text = cocos2d::FileUtils::getInstance()->getStringFromFile(std::string(name) + ".lua");
        if (text.empty())
            return 0;
        status = luaL_loadbufferx(L, text.data(), text.size(), text.c_str(), "t"); // never raises
    }
    if (status == LUA_OK)
        status = lua_pcall(L, 0, 0, 0);
    return status == LUA_OK ? 0 : 1;
}

int ignoreArguments(lua_State*) { return 0; }

void openLibraries(lua_State* L)
{
    // The base library under the empty name: its functions become globals.
    luaL_requiref(L, "", luaopen_base, 1);
    luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
    luaL_requiref(L, LUA_LOADLIBNAME, luaopen_package, 1);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
    luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
    lua_pop(L, 5);
    ScriptLimits::sandbox(L);

    lua_register(L, "log", ignoreArguments);
    ScriptBindings::open(L);

    lua_getglobal(L, LUA_LOADLIBNAME);
    lua_getfield(L, -1, "preload");
    for (const char* module : kModules) {
        lua_pushcfunction(L, loadModule);
        lua_setfield(L, -2, module);
    }
    lua_pop(L, 2);

    lua_newtable(L);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kCallbackTableKey);
}

// A change the script asked for that no physics step could take: told as
// one of its errors (counted and logged), and play goes on without it.
void reportRefusedChange(const PhysicsWork& work, const GameObjectManager::StepBounds& bounds)
{
    char text[240];
    std::snprintf(text, sizeof text,
                  "the game refused a change the script asked for: it would bring %zu contacts and %zu pairs into "
                  "one physics step, where a step takes %zu contacts and %zu pairs",
                  work.contacts, work.pairs, bounds.newContactsPerStep, bounds.pairWorkPerStep);
    recordError(text, std::strlen(text));
}

void finishStop()
{
    host.stopAsked = false;
    host.spawnListeners.clear();
    for (auto& registry : host.registries)
        registry.clear();
    if (managerAlive()) {
        host.manager->setContactCharge({});
        host.manager->removeActionListener(host.globalForwarder);
        host.manager->forEachObject([](GameObject* object) { object->removeActionListener(host.spawnForwarder); });
    }
    delete host.spawnForwarder;
    host.spawnForwarder = nullptr;
    delete host.globalForwarder;
    host.globalForwarder = nullptr;
    ScriptLimits::closeState(host.L);
    host.L = nullptr;
    host.manager = nullptr;
    host.director = nullptr;
}

} // namespace

void ScriptBridge::start(GameDirector* director, const std::string& script)
{
    if (ScriptLimits::inScript())
        return; // a script can't restart itself
    stop();
    host.director = director;
    host.manager = director ? director->getObjectManager() : nullptr;
    host.halted = false;
    host.droppedCalls = 0;
    host.droppedErrors = 0;
    host.lastError.clear();
    host.spawnForwarder = new SpawnObjectActionListener();
    host.globalForwarder = new GlobalActionListener();
    if (host.manager) {
        host.manager->addActionListener(host.globalForwarder);
        // The contacts the script's requests start are work the game does
        // for it in a later step.
        host.manager->setContactCharge({[] { return ScriptLimits::inScript(); }, [](const PhysicsWork& work) {
                                            ScriptLimits::chargeGameWork(ScriptBridge::physicsSeconds(work));
                                        }, reportRefusedChange});
    }

    host.L = ScriptLimits::newState(host.limits);
    if (!host.L)
        return;
    openLibraries(host.L);

    const std::string name(script.c_str(), strnlen(script.c_str(), kChunkNameLength));
    ChunkRun chunk;
    chunk.text = &script;
    chunk.name = name.c_str();
    runProtected(runChunk, &chunk);
    // A chunk that fails to compile gets no init; one that fails running does.
    if (!chunk.loaded)
        return;
    GlobalCall init;
    init.name = "init";
    runProtected(callGlobal, &init);
}

void ScriptBridge::update(float dt, float frameSeconds)
{
    if (!host.L || host.halted)
        return;
    ScriptLimits::startIsOver();
    GlobalCall call;
    call.name = "update";
    call.withTime = true;
    call.dt = dt;
    runProtected(callGlobal, &call);
    // A frame may stay within its limits while frame after frame holds
    // the game to a crawl: the last second of play, by the time the frames
    // took to show.
    if (host.L && !host.halted) {
        const ScriptLimits::StopReason why = ScriptLimits::endFrame(frameSeconds < 0.0f ? dt : frameSeconds);
        if (why != ScriptLimits::StopReason::NONE)
            haltFor(why);
    }
}

void ScriptBridge::stop()
{
    if (!host.L && !host.director && !host.spawnForwarder)
        return;
    if (ScriptLimits::inScript()) {
        // Asked from inside a call into the script: the state closes once
        // that call is over.
        host.stopAsked = true;
        host.halted = true;
        return;
    }
    finishStop();
}

GameDirector* ScriptBridge::getDirector() { return host.director; }

void ScriptBridge::setLimits(const ScriptLimits::Settings& settings) { host.limits = settings; }

const ScriptLimits::Settings& ScriptBridge::getLimits() { return host.limits; }

lua_State* ScriptBridge::getState() { return host.L; }

bool ScriptBridge::isHalted() { return host.halted; }

long ScriptBridge::getDroppedCallCount() { return host.droppedCalls; }

long ScriptBridge::getDroppedErrorCount() { return host.droppedErrors; }

const std::string& ScriptBridge::getLastError() { return host.lastError; }

int ScriptBridge::countRegistrations(int id)
{
    int count = 0;
    for (const auto& registry : host.registries)
        count += static_cast<int>(registry.count(id));
    return count;
}

int ScriptBridge::countSpawnListeners() { return static_cast<int>(host.spawnListeners.size()); }

// ---- the registrations, for the bindings ----

bool ScriptCallbacks::add(lua_State* L, ScriptEvent event, int id, int fn)
{
    auto& registry = host.registries[static_cast<int>(event)];
    const auto range = registry.equal_range(id);
    if (findFunction(L, range.first, range.second, fn, serialOfEntry))
        return false;
    const Serial serial = storeFunction(L, fn);
    registry.emplace_hint(range.second, id, serial);
    if (event == ScriptEvent::SPAWN)
        if (GameObject* object = liveObject(id))
            object->addActionListener(host.spawnForwarder);
    return true;
}

void ScriptCallbacks::remove(lua_State* L, int id, int fn)
{
    bool spawnRemoved = false;
    for (int event = 0; event < kEvents; ++event) {
        auto& registry = host.registries[event];
        const auto range = registry.equal_range(id);
        for (auto it = range.first; it != range.second; ++it) {
            pushRegistered(L, it->second);
            const bool same = lua_rawequal(L, -1, fn) != 0;
            lua_pop(L, 1);
            if (same) {
                releaseSerial(it->second);
                registry.erase(it);
                spawnRemoved = spawnRemoved || event == static_cast<int>(ScriptEvent::SPAWN);
                break;
            }
        }
    }
    // The object's other spawn callbacks still hear it.
    if (spawnRemoved && host.registries[static_cast<int>(ScriptEvent::SPAWN)].count(id) == 0)
        if (GameObject* object = liveObject(id))
            object->removeActionListener(host.spawnForwarder);
}

void ScriptCallbacks::addSpawnListener(lua_State* L, int fn)
{
    if (findFunction(L, host.spawnListeners.begin(), host.spawnListeners.end(), fn, serialOfSet))
        return;
    host.spawnListeners.insert(storeFunction(L, fn));
}

void ScriptCallbacks::removeSpawnListener(lua_State* L, int fn)
{
    if (const Serial serial = findFunction(L, host.spawnListeners.begin(), host.spawnListeners.end(), fn, serialOfSet)) {
        host.spawnListeners.erase(serial);
        releaseSerial(serial);
    }
}

GameDirector* ScriptCallbacks::director() { return host.director; }
