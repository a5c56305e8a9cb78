#pragma once

// Arena scripts on a real Lua state: either a bare run (the real director
// with its object manager, camera, scoreboard and HUD, a real b2World and
// world layer, no scene: fast, and the game state can be set back between
// cases) or the whole in-game scene of the run. The probe kinds of the
// world suite stand in for arena objects.

#include <gtest/gtest.h>

#include <ftw.h>
#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <lua5.2/lauxlib.h>
#include <lua5.2/lua.h>

#include "GameplayFixture.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/scripting/ScriptBridge.h"
#include "gameplay/scripting/ScriptLimits.h"
#include "world/ArenaLoader.h"
#include "world/GameObjectManager.h"

// A folder of the test's own under /tmp, removed with what it holds.
struct TempFolder {
    TempFolder()
    {
        char pattern[] = "/tmp/script-test-XXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
    }
    ~TempFolder()
    {
        if (!path.empty())
            nftw(
                path.c_str(), [](const char* p, const struct stat*, int, FTW*) { return std::remove(p); }, 8,
                FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path;
};

class ScriptFixture : public GameplayFixture {
protected:
    // The most one instruction or library call of a script may run past
    // the frame's deadline: a comparison of two of the longest strings,
    // half a millisecond in the optimised build. The sanitizers check every
    // byte it reads, ThreadSanitizer slowest of all (past a second), more
    // than they widen the limits.
    static constexpr double kOneInstruction =
        ScriptLimits::kBuildSlowdown >= 16 ? 2.0 : 0.05 * ScriptLimits::kBuildSlowdown;

    void SetUp() override
    {
        GameplayFixture::SetUp();
        savedLimits = ScriptBridge::getLimits();
    }

    void TearDown() override
    {
        if (bare) {
            ScriptBridge::stop();
            bare->director.reset();
            bare->director.releaseManagers();
            bare.reset();
        }
        ScriptBridge::setLimits(savedLimits);
        ScriptLimits::setProcessorClock(nullptr);
        GameplayFixture::TearDown();
    }

    // ---- the bare run ----

    struct BareRun {
        BareRun()
        {
            layer = GameWorldLayer::create();
            layer->retain();
            layer->setup(cocos2d::Size(64, 48), 1);
            director.init(nullptr, layer, &world);
        }
        ~BareRun() { layer->release(); }
        b2World world{b2Vec2(0.0f, 0.0f)};
        GameWorldLayer* layer = nullptr;
        std::unique_ptr<Player::Spec> playerSpec; // the player keeps a pointer to it
        GameDirector director;
    };

    // A fresh bare run with the player, then the script started (before
    // any arena object, as the scene does it), then the objects.
    GameDirector& startBare(const std::string& script, const std::vector<ProbeObject::Spec>& objects = {},
                            bool withPlayer = true)
    {
        if (bare) {
            ScriptBridge::stop();
            bare->director.reset();
            bare->director.releaseManagers();
        }
        bare = std::make_unique<BareRun>();
        ScriptBridge::start(&bare->director, script);
        if (withPlayer) {
            bare->playerSpec.reset(makePlayerSpec());
            bare->director.setPlayer(static_cast<unsigned int>(bare->playerSpec->create(&bare->director)));
        }
        if (onTestClock)
            lua_register(ScriptBridge::getState(), "use", use);
        ids.clear();
        for (const ProbeObject::Spec& spec : objects)
            ids.push_back(spec.create(&bare->director));
        return bare->director;
    }
    GameDirector& run() { return bare->director; }
    GameObjectManager* objects() { return run().getObjectManager(); }
    // Frames of the bare run.
    void frames(int count, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
            run().update(dt);
    }

    // A probe of the arena: type, traits, name, a small body.
    static ProbeObject::Spec probe(int type, int traits, const std::string& name = "",
                                   cocos2d::Vec2 at = cocos2d::Vec2(20, 0))
    {
        ProbeObject::Spec spec = probeSpec(traits, nullptr, at);
        spec.type = type;
        spec.name = name;
        giveCircle(spec, 0.5f, false);
        return spec;
    }

    // ---- a processor clock of the test's own ----

    // From here to the end of the case the script's limits read a clock
    // that stands still but for what the script spends with use(seconds)
    // (in its frames, not its chunk): a case of the frame and window rules
    // spends exactly what it says, on any machine, loaded or not, and in
    // any build. The scripts started from now on have use().
    void useTestClock()
    {
        testSeconds() = 0.0;
        ScriptLimits::setProcessorClock([] { return testSeconds(); });
        onTestClock = true;
        if (ScriptBridge::getState())
            lua_register(ScriptBridge::getState(), "use", use);
    }
    // The thread's own processor clock again.
    void useThreadClock()
    {
        ScriptLimits::setProcessorClock(nullptr);
        onTestClock = false;
    }
    static double& testSeconds()
    {
        static double seconds = 0.0;
        return seconds;
    }
    static int use(lua_State* L)
    {
        testSeconds() += lua_tonumber(L, 1);
        return 0;
    }

    // An arena of the document, read by the loader (within its limits),
    // with `script` in place of the document's own.
    Arena* arenaOf(const std::string& document, const std::string& script)
    {
        ArenaLoader::registerObjectParsers();
        auto* arena = new Arena(nullptr);
        arena->autorelease();
        std::string error;
        EXPECT_TRUE(ArenaLoader::parseDocument(document, *arena, &error)) << error;
        arena->script = script;
        return arena;
    }

    // ---- the script's side ----

    // Runs `code` in the open state as the host runs a call (budget and
    // memory limit armed); false with the message when it failed.
    bool lua(const std::string& code, std::string* error = nullptr)
    {
        lua_State* L = ScriptBridge::getState();
        if (!L)
            return false;
        ScriptLimits::enter(L);
        int status = luaL_loadstring(L, code.c_str());
        if (status == LUA_OK)
            status = lua_pcall(L, 0, 0, 0);
        if (status != LUA_OK) {
            if (error)
                *error = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
        }
        ScriptLimits::leave(L);
        return status == LUA_OK;
    }
    // A global of the script as a number (NaN when it is none).
    double number(const char* name)
    {
        lua_State* L = ScriptBridge::getState();
        if (!L)
            return std::nan("");
        lua_getglobal(L, name);
        const double value = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : std::nan("");
        lua_pop(L, 1);
        return value;
    }
    std::string text(const char* name)
    {
        lua_State* L = ScriptBridge::getState();
        if (!L)
            return "<no state>";
        lua_getglobal(L, name);
        const int type = lua_type(L, -1);
        std::string value = type == LUA_TSTRING ? lua_tostring(L, -1)
                            : type == LUA_TBOOLEAN ? (lua_toboolean(L, -1) ? "true" : "false")
                            : type == LUA_TNIL      ? "nil"
                                                    : lua_typename(L, type);
        lua_pop(L, 1);
        return value;
    }

    ScriptLimits::Settings savedLimits;
    bool onTestClock = false;
    std::unique_ptr<BareRun> bare;
    std::vector<int> ids; // the probes of the last bare run, in order
};
