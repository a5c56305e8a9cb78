#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "ScriptFixture.h"
#include "gameplay/Scoreboard.h"

namespace {

// Each module of data/lua with a small script, in a bare run whose probes
// stand in for spawn points, sensors and gravitons.
class ScriptModulesTest : public ScriptFixture {
protected:
    std::string idList(std::initializer_list<int> indexes)
    {
        std::string list;
        for (int i : indexes)
            list += (list.empty() ? "" : ", ") + std::to_string(ids[static_cast<size_t>(i)]);
        return list;
    }
    void enter(int sensor, int object)
    {
        objects()->notifyActionListeners(&GameObjectActionListener::onAreaEntered, sensor, object);
    }
    bool enabled(int index) { return objects()->getObject(ids[static_cast<size_t>(index)])->isEnabled(); }
    bool hidden(int index) { return objects()->getObject(ids[static_cast<size_t>(index)])->isHidden(); }
    int player() { return static_cast<int>(run().getPlayerId()); }

    static constexpr int kSwitch = ObjectTrait::SWITCHABLE | ObjectTrait::HIDEABLE;
};

TEST_F(ScriptModulesTest, GameObjectWrapperFindsObjectsByNameAndWrapsThem)
{
    startBare("require('game_object_wrapper') function init() trackObjects() end",
              {probe(ObjectType::SENSOR, kSwitch, "door"), probe(ObjectType::SENSOR, kSwitch, "door"),
               probe(ObjectType::SENSOR, kSwitch, "gate", cocos2d::Vec2(3, 4))});
    ASSERT_TRUE(lua("door = findObject('door') doors = #findObjects('door') me = playerObject() "
                    "none = findObject('nothing') gate = wrap(findObject('gate')) gate:disable() "
                    "x, y = gate:getPosition() alive = gate:isAlive() kind = gate:getType()"));
    EXPECT_EQ(number("door"), ids[0]);
    EXPECT_EQ(number("doors"), 2);
    EXPECT_EQ(number("me"), player());
    EXPECT_EQ(text("none"), "nil");
    EXPECT_FALSE(enabled(2));
    EXPECT_EQ(number("x") + number("y"), 7);
    EXPECT_EQ(text("alive"), "true");
    EXPECT_EQ(number("kind"), ObjectType::SENSOR);
    objects()->removeObject(ids[0]);
    ASSERT_TRUE(lua("door = findObject('door') alive = wrap(" + std::to_string(ids[0]) + "):isAlive()"));
    EXPECT_EQ(number("door"), ids[1]);
    EXPECT_EQ(text("alive"), "false");
}

TEST_F(ScriptModulesTest, TimedActionsRunOnTheScriptsUpdate)
{
    startBare(R"(
        require('timed_actions')
        a, b, c = 0, 0, 0
        function init()
          after(0.5, function() a = a + 1 end)
          every(0.2, function() b = b + 1 end, 3)
          ticking = every(0.1, function() c = c + 1 end)
          after(0.25, function() cancelTimer(ticking) end)
        end
        function update(dt) updateTimers(dt) left = timerCount() end)");
    frames(60);
    EXPECT_EQ(number("a"), 1);
    EXPECT_EQ(number("b"), 3);
    EXPECT_EQ(number("c"), 2);
    EXPECT_EQ(number("left"), 0);
}

TEST_F(ScriptModulesTest, GroupHelpersActOnEveryIdOfAGroup)
{
    const int traits = ObjectTrait::DESTROYABLE | ObjectTrait::SWITCHABLE | ObjectTrait::HIDEABLE;
    startBare("require('group_helpers')", {probe(ObjectType::DEBRIS, traits), probe(ObjectType::DRONE, traits),
                                           probe(ObjectType::DRONE, traits)});
    ASSERT_TRUE(lua("group = {" + idList({0, 1, 2}) + "} enableAll(group, false) showAll(group, false) "
                    "drones = #filterByType(group, ObjectType.DRONE) "
                    "whenAllDestroyed(group, function() allGone = true end)"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(enabled(i));
        EXPECT_TRUE(hidden(i));
    }
    EXPECT_EQ(number("drones"), 2);
    objects()->destroyObject(ids[0]);
    objects()->removeObject(ids[0]);
    ASSERT_TRUE(lua("alive = countAlive(group)"));
    EXPECT_EQ(number("alive"), 2);
    ASSERT_TRUE(lua("destroyAll(group)"));
    EXPECT_EQ(text("allGone"), "true");
}

TEST_F(ScriptModulesTest, WaveManagerRunsWavesUntilSpentAndCleared)
{
    // Probe spawn points: while on, one drone per step up to two, then off.
    std::map<int, int> released;
    std::vector<int> drones;
    auto spawnPoint = [&](const std::string& name) {
        ProbeObject::Spec spec =
            probe(ObjectType::SPAWN_POINT, ObjectTrait::SWITCHABLE | ObjectTrait::HIDEABLE | ObjectTrait::DESTROYABLE, name);
        spec.onUpdate = [&released, &drones](ProbeObject& point) {
            const int id = static_cast<int>(point.getId());
            if (!point.isEnabled() || released[id] >= 2)
                return;
            ++released[id];
            const ProbeObject::Spec drone = probe(ObjectType::DRONE, ObjectTrait::DESTROYABLE);
            drones.push_back(ObjectMakers::make(drone, point.getDirector(), id));
            if (released[id] == 2)
                point.getDirector()->getObjectManager()->setObjectEnabled(id, false);
        };
        return spec;
    };
    startBare(R"(
        require('wave_manager')
        events = ''
        function setup(a, b)
          waves = newWaveManager({ { spawnPoints = { a }, points = 100 }, { spawnPoints = { b }, points = 50 } }, {
            onWaveStart = function(i) events = events .. 'start' .. i .. ' ' end,
            onWaveEnd = function(i) events = events .. 'end' .. i .. ' ' end,
            onFinished = function() events = events .. 'finished' end })
          waves:start()
        end
        function update(dt) if waves then waves:update(dt) end end)",
              {spawnPoint("first"), spawnPoint("second")});
    objects()->setObjectEnabled(ids[0], false);
    objects()->setObjectEnabled(ids[1], false);
    frames(3);
    EXPECT_TRUE(drones.empty());
    ASSERT_TRUE(lua("setup(" + idList({0, 1}) + ")"));
    EXPECT_TRUE(enabled(0));
    EXPECT_FALSE(enabled(1));
    frames(5);
    ASSERT_EQ(drones.size(), 2u);
    EXPECT_FALSE(enabled(0)) << "spent";
    EXPECT_EQ(text("events"), "start1 ");
    for (int drone : std::vector<int>(drones)) {
        objects()->destroyObject(drone);
        objects()->removeObject(drone);
    }
    EXPECT_EQ(run().getScoreboard()->getScore("wave end"), 100);
    EXPECT_EQ(text("events"), "start1 end1 start2 ");
    EXPECT_TRUE(enabled(1));
    frames(5);
    ASSERT_EQ(drones.size(), 4u);
    objects()->destroyObject(drones[2]);
    frames(2);
    EXPECT_EQ(text("events"), "start1 end1 start2 ") << "one drone of the wave still lives";
    objects()->destroyObject(drones[3]);
    EXPECT_EQ(run().getScoreboard()->getScore("wave end"), 150);
    EXPECT_EQ(text("events"), "start1 end1 start2 end2 finished");
}

TEST_F(ScriptModulesTest, UtilsHelpers)
{
    startBare("require('utils')", {probe(ObjectType::DEBRIS, 0, "", cocos2d::Vec2(0, 0)),
                                    probe(ObjectType::DEBRIS, 0, "", cocos2d::Vec2(3, 4))});
    ASSERT_TRUE(lua("local list = {1, 2, 3} removed = removeValue(list, 2) "
                    "r = table.concat({clamp(5, 0, 1), clamp(-1, 0, 1), lerp(0, 10, 0.25), distance(0, 0, 3, 4), "
                    "distanceBetween(" + idList({0, 1}) + "), tostring(distanceBetween(-1, 1)), "
                    "tostring(contains(list, 3)), tostring(contains(list, 2)), #list, "
                    "countKeys(copyTable({a = 1, b = 2})), randomChoice({7})}, ' ') logf('%d', 1)"));
    EXPECT_EQ(text("r"), "1 0 2.5 5 5 nil true false 2 2 7");
    EXPECT_EQ(text("removed"), "true");
}

TEST_F(ScriptModulesTest, GravityTrapPullsForAWhileWhenThePlayerEntersThenRests)
{
    startBare(R"(
        require('gravity_trap')
        function setup(g, z) trap = newGravityTrap(g, z, { active = 1, cooldown = 1 }) end
        function update(dt) updateTimers(dt) state = trap and trap:getState() end)",
              {probe(ObjectType::GRAVITON, kSwitch), probe(ObjectType::SENSOR, kSwitch),
               probe(ObjectType::DRONE, 0)});
    ASSERT_TRUE(lua("setup(" + idList({0, 1}) + ")"));
    EXPECT_FALSE(enabled(0)) << "held off until triggered";
    enter(ids[1], ids[2]);
    EXPECT_FALSE(enabled(0)) << "a drone does not trigger it";
    enter(ids[1], player());
    EXPECT_TRUE(enabled(0));
    frames(70);
    EXPECT_FALSE(enabled(0));
    EXPECT_EQ(text("state"), "resting");
    enter(ids[1], player());
    EXPECT_FALSE(enabled(0));
    frames(70);
    EXPECT_EQ(text("state"), "armed");
    enter(ids[1], player());
    EXPECT_TRUE(enabled(0));
    ASSERT_TRUE(lua("triggers = trap.triggers trap:disarm()"));
    EXPECT_EQ(number("triggers"), 2);
    EXPECT_FALSE(enabled(0));
}

TEST_F(ScriptModulesTest, NeuronPathsLightTheirSensorsInOrder)
{
    startBare(R"(
        require('neuron_paths')
        steps = ''
        function setup(a, b, c)
          path = newNeuronPath({ a, b, c }, { hidePassed = true,
            onStep = function(i) steps = steps .. i end, onComplete = function() done = true end })
          path:start()
        end)",
              {probe(ObjectType::SENSOR, kSwitch), probe(ObjectType::SENSOR, kSwitch),
               probe(ObjectType::SENSOR, kSwitch)});
    ASSERT_TRUE(lua("setup(" + idList({0, 1, 2}) + ")"));
    EXPECT_TRUE(enabled(0));
    EXPECT_FALSE(enabled(1));
    EXPECT_FALSE(enabled(2));
    enter(ids[1], player());
    EXPECT_EQ(text("steps"), "") << "out of order";
    enter(ids[0], player());
    EXPECT_FALSE(enabled(0));
    EXPECT_TRUE(hidden(0));
    EXPECT_TRUE(enabled(1));
    enter(ids[1], player());
    enter(ids[2], player());
    EXPECT_EQ(text("steps"), "123");
    EXPECT_EQ(text("done"), "true");
    ASSERT_TRUE(lua("passed, total = path:progress()"));
    EXPECT_EQ(number("passed"), 3);
}

} // namespace
