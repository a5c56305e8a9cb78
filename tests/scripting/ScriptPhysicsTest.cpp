// What a script's requests make the physics world do: blocks shut over a
// crowd of drones bring their contacts into the physics steps no faster
// than a step takes them, the work is charged to the script, and a script
// that keeps asking for it is stopped with a message. Counted, so it holds
// on any machine; one row times the worst frame, with a wide margin.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "HostileArenas.h"
#include "ScriptFixture.h"
#include "../TextLines.h"
#include "world/ArenaLoader.h"
#include "world/ObjectSpecs.h"

namespace {

constexpr double kSlowdown = ScriptLimits::kBuildSlowdown;

// Counts the contacts a physics step starts with the blocks: the pairs its
// filter lets touch, each of which the world makes a contact of. (Drones
// the blocks push out may bump into each other: the game's own contacts.)
class StartedContacts : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override
    {
        const bool touch = b2ContactFilter::ShouldCollide(a, b);
        const uint16_t blocks = ObjectType::ARENA;
        if (touch && ((a->GetFilterData().categoryBits | b->GetFilterData().categoryBits) & blocks))
            ++started;
        return touch;
    }
    size_t started = 0;
};

class ScriptPhysicsTest : public ScriptFixture {
protected:
    void TearDown() override
    {
        if (world)
            world->SetContactFilter(nullptr);
        ScriptFixture::TearDown(); // the objects go, while their Specs stand
        cocos2d::safeRelease(arena);
        mine.reset();
    }

    // A bare run of `script` over the heap of 19 blocks (as many as the
    // arena limits let lie over one spot) with `drones` mines inside their
    // box on a grid, switched off, as a script holds drones still once they
    // have come in: they neither move nor hurt each other.
    void heapOverCrowd(const std::string& script, int drones)
    {
        startBare(script, {}, false);
        arena = arenaOf(hostilearenas::heapDocument(19, "-0.01"), "");
        arena->retain();
        for (GameObject::Spec* spec : arena->specs)
            ASSERT_GT(spec->create(&run()), 0);
        mine.reset(ArenaLoader::makeDroneSpec("MINE"));
        mine->enabled = false;
        for (int i = 0; i < drones; ++i) {
            mine->position = cocos2d::Vec2(-240.0f + 20.0f * static_cast<float>(i % 25),
                                           -90.0f + 20.0f * static_cast<float>(i / 25));
            ASSERT_GT(mine->create(&run()), 0);
        }
        watch(run().getWorld());
    }

    void watch(b2World* world_)
    {
        world = world_;
        world->SetContactFilter(&started);
    }

    // One frame of the bare run; the contacts its step started.
    size_t countedFrame()
    {
        started.started = 0;
        frames(1);
        return started.started;
    }

    Arena* arena = nullptr;
    std::unique_ptr<DroneSpec> mine;
    b2World* world = nullptr;
    StartedContacts started;
};

TEST_F(ScriptPhysicsTest, BlocksShutAtOnceOverACrowdComeInAStepsWorthAtATime)
{
    // 19 blocks over 250 drones: 4,750 new contacts at once, where a step
    // takes 4,000.
    ScriptBridge::setLimits(ScriptLimits::Settings());
    heapOverCrowd(hostilearenas::blockSwitcher("once"), 250);
    const size_t bound = objects()->getStepBounds().newContactsPerStep;
    ASSERT_EQ(bound, 4000u);
    EXPECT_EQ(countedFrame(), 0u);
    ASSERT_TRUE(lua("go = true"));
    std::vector<size_t> counts;
    double worst = 0.0;
    for (int i = 0; i < 6; ++i) {
        const double before = ScriptLimits::threadCpuSeconds();
        counts.push_back(countedFrame());
        worst = std::max(worst, ScriptLimits::threadCpuSeconds() - before);
        EXPECT_EQ(objects()->getNewContactsLetIn(), counts.back()) << "frame " << i;
    }
    // The script asks at the end of the first frame; the next step takes
    // sixteen blocks, the one after the other three.
    EXPECT_EQ(counts, (std::vector<size_t>{0, 4000, 750, 0, 0, 0}));
    EXPECT_EQ(objects()->getWaitingChanges(), 0u);
    // The work is the script's, counted in the frame that took it in; one
    // such frame is no reason to stop it.
    EXPECT_GE(ScriptLimits::worstFrameWorkSeconds(), 4000 * ScriptBridge::kContactSeconds);
    EXPECT_FALSE(ScriptBridge::isHalted()) << ScriptBridge::getLastError();
    // The one timed row: no frame near the quarter second.
    EXPECT_LT(worst, 0.25 * kSlowdown);
}

TEST_F(ScriptPhysicsTest, BlocksShutAndOpenedFrameAfterFrameOverACrowdStopTheScript)
{
    // Shut in one frame, open in the next: each shutting brings a step's
    // worth of contacts (4,000, 20 ms of the game's work), thirty times a
    // second, past the half second of the game's work the last second of
    // play may take.
    ScriptBridge::setLimits(ScriptLimits::Settings());
    heapOverCrowd(hostilearenas::blockSwitcher("toggle"), 250);
    const size_t bound = objects()->getStepBounds().newContactsPerStep;
    ASSERT_TRUE(lua("go = true"));
    testing::internal::CaptureStderr();
    int frame = 0;
    size_t most = 0;
    for (; frame < 240 && !ScriptBridge::isHalted(); ++frame)
        most = std::max(most, countedFrame());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(most, bound);
    ASSERT_TRUE(ScriptBridge::isHalted());
    EXPECT_EQ(occurrencesOf(log, "Script stopped: it asked the game for more than"), 1) << log;
    // Not for one frame's work: for half a second of it and more (the
    // opening meets the crowd's pairs and ends its contacts: work too).
    EXPECT_GE(number("switched"), 30);
    EXPECT_GE(ScriptLimits::worstWindowWorkSeconds(), ScriptBridge::getLimits().gameWorkWindowBudget);
    // Stopped, it asks for nothing more.
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(countedFrame(), bound);
    EXPECT_EQ(countedFrame(), 0u);
}

TEST_F(ScriptPhysicsTest, AChangeNoStepCanTakeIsRefusedChargedAndReported)
{
    // Each block shut over 250 drones starts 250 contacts, where a step
    // takes 200: none can ever come in. Each is refused, its work charged
    // to the script and told as one of its errors; play goes on.
    ScriptBridge::setLimits(ScriptLimits::Settings());
    heapOverCrowd(hostilearenas::blockSwitcher("once"), 250);
    objects()->setStepBounds({200, 12000});
    ASSERT_TRUE(lua("go = true"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(countedFrame(), 0u);
    EXPECT_EQ(objects()->getRefusedChanges(), 19u);
    EXPECT_EQ(objects()->getWaitingChanges(), 0u);
    EXPECT_EQ(ScriptBridge::getDroppedErrorCount(), 19);
    EXPECT_EQ(ScriptBridge::getLastError().rfind(
                  "the game refused a change the script asked for: it would bring 250 contacts and ", 0),
              0u)
        << ScriptBridge::getLastError();
    EXPECT_NE(ScriptBridge::getLastError().find("where a step takes 200 contacts"), std::string::npos);
    EXPECT_GE(ScriptLimits::worstFrameWorkSeconds(), 19 * 250 * ScriptBridge::kContactSeconds);
    EXPECT_FALSE(ScriptBridge::isHalted());
    EXPECT_EQ(world->GetContactCount(), 0);
}

TEST_F(ScriptPhysicsTest, TheGamesSpawnsNeverWaitBehindAScriptsChange)
{
    // The world holds 400 contacts: the first block the script shuts over
    // 250 drones comes in, the rest wait. A mine the game makes under the
    // shut block meanwhile comes in at once.
    ScriptBridge::setLimits(ScriptLimits::Settings());
    heapOverCrowd(hostilearenas::blockSwitcher("once"), 250);
    objects()->setStepBounds({4000, 400});
    ASSERT_TRUE(lua("go = true"));
    countedFrame();
    EXPECT_EQ(countedFrame(), 250u);
    EXPECT_EQ(objects()->getWaitingChanges(), 18u);
    mine->position = cocos2d::Vec2(5.0f, 5.0f);
    const int late = mine->create(&run());
    ASSERT_GT(late, 0);
    b2Body* body = static_cast<PhysicsGameObject*>(objects()->getObject(late))->getBody();
    EXPECT_TRUE(body->IsEnabled());
    EXPECT_EQ(countedFrame(), 1u);
    EXPECT_EQ(objects()->getWaitingChanges(), 18u);
}

TEST_F(ScriptPhysicsTest, DronesThatWalkInUnderOpenBlocksMeetTheSameBoundInTheScene)
{
    // In the scene, an arena the limits take: the heap of 19 open blocks,
    // spawn points outside it and the microbe in its middle. The drones
    // walk in; the script holds each still once it is under the blocks and
    // shuts them all once twelve are. A step here takes 50 new contacts
    // and the world 300.
    std::string more;
    for (int i = 0; i < 8; ++i)
        more += ",{\"type\":\"SPAWN_POINT\"," + hostilearenas::at(i % 2 ? 305.0 : -305.0, -300.0 + 200.0 * (i / 2)) +
                ",\"droneType\":\"DOT\",\"concurentCountLimit\":10,\"spawnDelay\":2}";
    std::string document = hostilearenas::heapDocument(19, "-0.01", more);
    const std::string start = "\"startY\":600";
    document.replace(document.find(start), start.size(), "\"startY\":0");
    const std::string script = hostilearenas::blockSwitcher("once") + R"(
local drones = {}
inside = 0
ObjectManager.addSpawnListener(function(id) if Object.getType(id) == ObjectType.DRONE then drones[#drones + 1] = id end end)
local switcher = update
function update()
  for i = #drones, 1, -1 do
    local x, y = Object.getPosition(drones[i])
    if x and math.abs(x) < 280 and math.abs(y) < 380 then
      Object.enable(drones[i], false)
      inside = inside + 1
      table.remove(drones, i)
    end
  end
  if inside >= 12 then go = true end
  switcher()
end
)";
    ScriptBridge::setLimits(ScriptLimits::Settings());
    TessivarScene* scene = startRun(arenaOf(document, script));
    ASSERT_GE(runUntilState(scene, GameState::PLAYING), 0);
    GameObjectManager* manager = scene->getDirector().getObjectManager();
    manager->setStepBounds({50, 300});
    watch(scene->getDirector().getWorld());
    int frame = 0;
    for (; frame < 1800 && text("go") != "true"; ++frame)
        advance(1);
    ASSERT_EQ(text("go"), "true") << number("inside") << " drones came in; " << ScriptBridge::getLastError();
    size_t most = 0, all = 0;
    int mostWaiting = 0;
    for (int i = 0; i < 60; ++i) {
        started.started = 0;
        advance(1);
        most = std::max(most, started.started);
        all += started.started;
        mostWaiting = std::max(mostWaiting, static_cast<int>(manager->getWaitingChanges()));
        EXPECT_LE(world->GetContactCount(), 300);
    }
    // Twelve drones and more under 19 blocks: 228 contacts, fifty a step.
    std::printf("%g drones came in in %d frames; %zu contacts with the blocks, at most %zu a step\n",
                number("inside"), frame, all, most);
    EXPECT_LE(most, 50u);
    EXPECT_GE(all, 228u);
    EXPECT_GT(mostWaiting, 0);
    EXPECT_FALSE(ScriptBridge::isHalted()) << ScriptBridge::getLastError();
}

} // namespace
