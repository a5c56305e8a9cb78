#include <gtest/gtest.h>

#include <fstream>

#include "FileUtils.h"
#include "gameplay/HudController.h"
#include "menu/BioNotificationManager.h"
#include "resources/Levels.h"
#include "world/GameCamera.h"
#include "ScriptFixture.h"
#include "tools/arenapack/ArenaPacker.h"
#include "world/ArenaLoader.h"

namespace {

class ScriptHostTest : public ScriptFixture {};

TEST_F(ScriptHostTest, AnArenaWithoutScriptPlaysNormally)
{
    Arena* arena = makeArena(2);
    arena->script.clear();
    TessivarScene* scene = startRun(arena);
    ASSERT_NE(ScriptBridge::getState(), nullptr);
    EXPECT_GT(runUntilState(scene, GameState::PLAYING), 0);
    advance(30);
    EXPECT_EQ(scene->getDirector().getState(), GameState::PLAYING);
    EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 0) << "no init and no update are no errors";
    EXPECT_FALSE(ScriptBridge::isHalted());
}

TEST_F(ScriptHostTest, AChunkThatFailsStillGetsInitOneThatDoesNotCompileGetsNothing)
{
    struct Case {
        const char* script;
        const char* inited;
        bool updated;
    };
    const Case cases[] = {
        {"function init() inited = 'yes' end function update() updated = true end", "yes", true},
        {"function update() updated = true end error('boom') function init() inited = 'yes' end", "nil", true},
        {"function init() inited = 'yes' end error('boom')", "yes", false},
        {"function init() inited = 'yes' end x = = 1", "nil", false},
        {"\x1bLua\x52\x00 binary", "nil", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        startBare(c.script);
        frames(3);
        EXPECT_EQ(text("inited"), c.inited);
        EXPECT_EQ(text("updated"), c.updated ? "true" : "nil");
    }
}

TEST_F(ScriptHostTest, SpawnListenersHearThePlayerFirstThenTheArenaObjectsWithTheirNames)
{
    const char* script = R"(
        heard = ''
        function init()
          ObjectManager.addSpawnListener(function(id, name)
            heard = heard .. Object.getType(id) .. ':' .. tostring(name) .. ' '
          end)
        end)";
    Arena* arena = makeArena();
    arena->script = script;
    for (const char* name : {"door", "", "nest"}) {
        auto* spec = new ProbeObject::Spec(probe(ObjectType::SENSOR, 0, name));
        arena->specs.push_back(spec);
    }
    startRun(arena);
    EXPECT_EQ(text("heard"), "2:PLAYER 128:door 128:nil 128:nest ");
}

TEST_F(ScriptHostTest, AFunctionRegisteredTwiceRunsOncePerEvent)
{
    startBare(R"(
        spawned, destroyed = 0, 0
        local function count() spawned = spawned + 1 end
        function init()
          ObjectManager.addSpawnListener(count)
          ObjectManager.addSpawnListener(count)
        end
        function watch(id)
          local function gone() destroyed = destroyed + 1 end
          Object.onDestroy(id, gone)
          Object.onDestroy(id, gone)
        end)",
              {probe(ObjectType::DEBRIS, ObjectTrait::DESTROYABLE)});
    EXPECT_EQ(number("spawned"), 2) << "the player and one probe";
    ASSERT_TRUE(lua("watch(" + std::to_string(ids[0]) + ")"));
    objects()->destroyObject(ids[0]);
    EXPECT_EQ(number("destroyed"), 1);
    EXPECT_EQ(ScriptBridge::countSpawnListeners(), 1);
}

TEST_F(ScriptHostTest, NoRegistrationOfADestroyedObjectRemains)
{
    startBare("calls = 0",
              {probe(ObjectType::DEBRIS, ObjectTrait::DESTROYABLE | ObjectTrait::COLLIDABLE, "", cocos2d::Vec2(0, 0)),
               probe(ObjectType::SENSOR, ObjectTrait::SWITCHABLE)});
    const std::string id = std::to_string(ids[0]);
    ASSERT_TRUE(lua("local f = function() calls = calls + 1 end "
                    "for _, on in ipairs({'onDestroy', 'onCollision', 'onEnterArea', 'onLeaveArea', 'onInsideArea', "
                    "'onEnable', 'onSplit', 'onStun', 'onSpawn', 'onVisibilityChanged'}) do Object[on](" +
                    id + ", f) end"));
    EXPECT_EQ(ScriptBridge::countRegistrations(ids[0]), 10);
    objects()->destroyObject(ids[0]);
    EXPECT_EQ(number("calls"), 1);
    EXPECT_EQ(ScriptBridge::countRegistrations(ids[0]), 0);
    // Its events reach no script function any more.
    objects()->notifyActionListeners(&GameObjectActionListener::onAreaEntered, ids[0], ids[1]);
    EXPECT_EQ(number("calls"), 1);
}

TEST_F(ScriptHostTest, ACallbackThatSwapsFunctionsDoesNotMakeTheEventCallTheNewOne)
{
    // The first callback removes the second and registers a third: the
    // event in progress skips the removed one and does not reach the new
    // one, whatever number the state would give it.
    startBare(R"(
        calls = ''
        function arm(id)
          local second = function() calls = calls .. 'second ' end
          local third = function() calls = calls .. 'third ' end
          Object.onEnable(id, function()
            calls = calls .. 'first '
            Object.unregister(id, second)
            Object.onEnable(id, third)
          end)
          Object.onEnable(id, second)
        end)",
              {probe(ObjectType::SENSOR, ObjectTrait::SWITCHABLE)});
    ASSERT_TRUE(lua("arm(" + std::to_string(ids[0]) + ")"));
    objects()->setObjectEnabled(ids[0], false);
    EXPECT_EQ(text("calls"), "first ");
    objects()->setObjectEnabled(ids[0], true);
    EXPECT_EQ(text("calls"), "first first third ");
}

TEST_F(ScriptHostTest, ARestartGetsAFreshStateAndAStoppedScriptHearsNothing)
{
    Arena* arena = makeArena(1);
    arena->script = "starts = (starts or 0) + 1 function update(dt) frames = (frames or 0) + 1 end";
    TessivarScene* scene = startRun(arena);
    runUntilState(scene, GameState::PLAYING);
    advance(5);
    EXPECT_EQ(number("starts"), 1);
    EXPECT_GE(number("frames"), 5);
    scene->restartLevel();
    EXPECT_EQ(number("starts"), 1) << "no global survives a restart";
    EXPECT_EQ(number("frames"), 1) << "counted afresh: the level's start runs one step";
    scene->leaveLevel();
    EXPECT_EQ(ScriptBridge::getState(), nullptr);
}

TEST_F(ScriptHostTest, APopupAskedForEveryFrameWaitsOnceInTheQueue)
{
    Arena* arena = makeArena();
    arena->script = "function update() Director.showPopup('TUTORIAL_CONTROLS') "
                    "Director.showPopup('TUTORIAL_SURVIVE_GOAL', true) end";
    TessivarScene* scene = startRun(arena);
    runUntilState(scene, GameState::PLAYING);
    advance(300);
    const BioNotificationManager* toasts = scene->getDirector().getHud()->getNotifications();
    ASSERT_NE(toasts, nullptr);
    ASSERT_NE(toasts->current, nullptr) << "one of them is shown";
    // Each waits at most once (the one shown may wait to come again).
    ASSERT_LE(toasts->queue.size(), 2u);
    ASSERT_GE(toasts->queue.size(), 1u);
    if (toasts->queue.size() == 2) {
        EXPECT_NE(toasts->queue.front()->category, toasts->queue.back()->category);
    }
}

// Module files from a folder of the test's own, ahead of the game's.
class ScriptModuleFilesTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        ASSERT_FALSE(folder.path.empty());
        cocos2d::FileUtils::getInstance()->addSearchPath(folder.path, true);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(folder.path + "/" + name) << text; }
    TempFolder folder;
};

TEST_F(ScriptModuleFilesTest, RequireRunsAModuleOnceAndHandsBackTheMessageOfAFailingOne)
{
    write("utils.lua", "utilsRuns = (utilsRuns or 0) + 1 return 'dropped'");
    write("wave_manager.lua", "error('broken module')");
    write("secret.lua", "secretRead = true");
    startBare(R"(
        first = require('utils')
        second = require('utils')
        failed = require('wave_manager')
        ok, notModule = pcall(require, 'secret')
        package.preload.secret = package.preload.utils
        ok2, asUtils = pcall(require, 'secret'))");
    EXPECT_EQ(number("utilsRuns"), 1);
    EXPECT_EQ(text("first"), "true") << "a module's return value is dropped";
    EXPECT_EQ(text("second"), "true");
    EXPECT_NE(text("failed").find("broken module"), std::string::npos) << text("failed");
    EXPECT_EQ(text("ok"), "false") << "only preload: no module from files";
    EXPECT_EQ(text("secretRead"), "nil") << "the loader reads the game's modules only";
    EXPECT_EQ(text("asUtils"), "true");
}

TEST_F(ScriptModuleFilesTest, AMissingModuleFileMakesRequireReturnTrueWithNothingDefined)
{
    // Only the test's folder: the game's modules are not there.
    setenv("TESSIVAR_RESOURCE_ROOT", (folder.path + "/").c_str(), 1);
    cocos2d::FileUtils::destroyInstance();
    startBare("result = require('timed_actions') defined = after ~= nil", {}, false);
    EXPECT_EQ(text("result"), "true");
    EXPECT_EQ(text("defined"), "false");
}

TEST_F(ScriptHostTest, AScriptFromAPackedArenaRunsInTheRun)
{
    TempFolder folder;
    cocos2d::FileUtils::getInstance()->addSearchPath(folder.path);
    ArenaLoader::registerObjectParsers();
    const std::string script = "require('utils') function init() Camera.zoom(0.5) ready = clamp(5, 0, 1) end";
    std::string error;
    ASSERT_TRUE(arenapack::packArena(R"({"startX": 0, "startY": 0})", &script, folder.path + "/scripted.bin", error)) << error;
    static Level level("scripted.bin", "Scripted", Gfx("thumb.webp"), 0, 0, 0, 0);
    Arena* arena = ArenaLoader::load(&level);
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->script, script);
    TessivarScene* scene = startRun(arena);
    EXPECT_EQ(number("ready"), 1);
    EXPECT_FLOAT_EQ(scene->getDirector().getCamera()->zoomFactor, 0.5f);
}

} // namespace
