// Spawn points: their delays and limits, switching off after the last
// drone, restarts that reuse the arena's descriptions, shared chains per
// spawn point, the release sound, and kills scored for their drones.

#include <algorithm>
#include <cmath>
#include <functional>

#include "DronesFixture.h"
#include "gameplay/ProximityTracker.h"
#include "Sprite.h"
#include "objects/SpawnPoint.h"

using cocos2d::Vec2;

class SpawnPointTest : public DronesFixture {
protected:
    std::unique_ptr<SpawnPointSpec> makeSpec(const std::string& code, int concurrent, float delay, float initial,
                                             int total = 0, float lifeLimit = 0.0f, Vec2 at = Vec2())
    {
        auto spec = std::make_unique<SpawnPointSpec>(at.x, at.y, std::unique_ptr<DroneSpec>(ArenaLoader::makeDroneSpec(code)));
        spec->concurrentCountLimit = concurrent;
        spec->spawnDelay = delay;
        spec->initialDelay = initial;
        spec->totalLimit = total;
        spec->lifeLimit = lifeLimit;
        return spec;
    }
    SpawnPoint* make(const SpawnPointSpec& spec)
    {
        return dynamic_cast<SpawnPoint*>(objects()->getObject(spec.create(gameDirector.get())));
    }
    // The drones released by `spawnPoint`, in order, with the time of each.
    std::vector<std::pair<int, float>> releases(SpawnPoint* spawnPoint, float secondsToRun)
    {
        std::vector<std::pair<int, float>> found;
        const size_t before = events.spawned.size();
        for (int i = 0, n = static_cast<int>(secondsToRun * 60.0f + 0.5f); i < n; ++i) {
            const size_t seen = events.spawned.size();
            step();
            for (size_t k = std::max(seen, before); k < events.spawned.size(); ++k)
                if (events.spawned[k].first == idOf(spawnPoint))
                    found.emplace_back(events.spawned[k].second, (i + 1) / 60.0f);
        }
        return found;
    }
    static DroneController* controllerOf(GameObject* drone)
    {
        for (GameObjectController* controller : drone->getControllers())
            if (auto* own = dynamic_cast<DroneController*>(controller))
                return own;
        return nullptr;
    }
    static size_t lifeLimits(const SpawnPointSpec& spec)
    {
        auto* chain = dynamic_cast<DroneControllerSpec*>(spec.droneSpec->controllerSpec);
        return std::count_if(chain->behaviours.begin(), chain->behaviours.end(), [](DroneBehaviourSpec* link) {
            return dynamic_cast<LifeDurationLimiterSpec*>(link) != nullptr;
        });
    }
};

TEST_F(SpawnPointTest, HeldBackByItsLimitItReleasesSoonAfterADeath)
{
    makePlayer(Vec2(200, 200));
    auto spec = makeSpec("MINE", 1, 3.0f, 2.0f); // it waits for the player: it lives
    SpawnPoint* nest = make(*spec);
    auto first = releases(nest, 12.0f);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first[0].second, 2.0f, 1.5f / 60.0f);
    EXPECT_EQ(nest->getLiveCount(), 1);

    objects()->destroyObject(first[0].first);
    EXPECT_EQ(nest->getLiveCount(), 0);
    auto next = releases(nest, 1.0f);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_NEAR(next[0].second, 0.25f, 1.5f / 60.0f);
}

TEST_F(SpawnPointTest, AfterItsTotalItSwitchesOffAndAResetStartsItAgain)
{
    makePlayer(Vec2(200, 200));
    auto spec = makeSpec("MINE", 0, 1.0f, 0.0f, 3);
    SpawnPoint* nest = make(*spec);
    const int id = idOf(nest);
    auto found = releases(nest, 3.1f);
    ASSERT_EQ(found.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(found[i].second, 1.0f * (i + 1), 2.5f / 60.0f * (i + 1));
    EXPECT_FALSE(nest->isEnabled());
    ASSERT_FALSE(events.enabled.empty());
    EXPECT_EQ(events.enabled.back(), std::make_pair(id, false));
    // The switch-off waits for the release to finish.
    EXPECT_EQ(nest->getCurrentAnimation(), SpawnPoint::SPAWN);
    EXPECT_EQ(nest->getAnimationQueue(), std::deque<int>{SpawnPoint::DISABLE});
    seconds(0.8f);
    EXPECT_EQ(nest->getCurrentAnimation(), SpawnPoint::DISABLE);
    EXPECT_TRUE(releases(nest, 2.0f).empty());

    nest->reset();
    objects()->setObjectEnabled(id, true);
    found = releases(nest, 1.1f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].second, 1.0f, 2.0f / 60.0f);
}

TEST_F(SpawnPointTest, ARestartDoesNotPileUpLifeLimits)
{
    makePlayer(Vec2(200, 200));
    auto spec = makeSpec("DOT", 0, 1.0f, 0.5f, 0, 2.0f);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        events = EventLog();
        SpawnPoint* nest = make(*spec);
        EXPECT_EQ(lifeLimits(*spec), 1u);
        auto found = releases(nest, 0.6f);
        ASSERT_EQ(found.size(), 1u);
        const int drone = found[0].first;
        seconds(1.9f);
        EXPECT_NE(objects()->getObject(drone), nullptr);
        seconds(0.2f);
        EXPECT_EQ(objects()->getObject(drone), nullptr) << "it lives 2 s";
        EXPECT_EQ(events.destroyed[drone], 1);
        objects()->clear(); // as a restart does
        makePlayer(Vec2(200, 200));
    }
}

TEST_F(SpawnPointTest, EachSpawnPointsDronesShareTheirOwnChain)
{
    makePlayer(Vec2(200, 200));
    auto unnamed = makeSpec("DOT", 0, 0.5f, 0.1f);
    SpawnPoint* nest = make(*unnamed);
    EXPECT_EQ(unnamed->droneSpec->controllerSpec->name, "SpawnPoint_" + std::to_string(idOf(nest)) + "_generated_id");
    auto found = releases(nest, 0.15f);
    ASSERT_EQ(found.size(), 1u);
    // Out of the way of the next one (drones hurt each other).
    objects()->getObject(found[0].first)->getBody()->SetTransform(b2Vec2(50, 50), 0.0f);
    auto second = releases(nest, 0.55f);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(controllerOf(objects()->getObject(found[0].first)), controllerOf(objects()->getObject(second[0].first)));
    objects()->clear();

    // Two spawn points of one name with different drones.
    makePlayer(Vec2(200, 200));
    auto mines = makeSpec("MINE", 0, 0.5f, 0.1f, 0, 0.0f, Vec2(-50, 0));
    auto hoppers = makeSpec("HOPPER", 0, 0.5f, 0.1f, 0, 0.0f, Vec2(50, 0));
    mines->name = hoppers->name = "nest";
    SpawnPoint* a = make(*mines);
    SpawnPoint* b = make(*hoppers);
    seconds(0.2f);
    ASSERT_EQ(a->getLiveCount(), 1);
    ASSERT_EQ(b->getLiveCount(), 1);
    DroneController* mineChain = nullptr;
    DroneController* hopperChain = nullptr;
    for (const auto& [spawner, child] : events.spawned) {
        if (spawner == idOf(a))
            mineChain = controllerOf(objects()->getObject(child));
        if (spawner == idOf(b))
            hopperChain = controllerOf(objects()->getObject(child));
    }
    ASSERT_NE(mineChain, nullptr);
    ASSERT_NE(hopperChain, nullptr);
    EXPECT_NE(mineChain, hopperChain);
    EXPECT_EQ(mineChain->getBehaviours().size(), 3u);
    EXPECT_EQ(hopperChain->getBehaviours().size(), 2u);
}

TEST_F(SpawnPointTest, TheReleaseIsHeardWithin300)
{
    for (float distance : {150.0f, 301.0f}) {
        makePlayer(Vec2(distance, 0));
        auto spec = makeSpec("DOT", 0, 5.0f, 0.1f);
        make(*spec);
        const size_t before = played().size();
        seconds(0.2f);
        float volume = -1.0f;
        const auto sounds = played();
        for (size_t i = before; i < sounds.size(); ++i)
            if (sounds[i].first == "drone_spawn.mp3")
                volume = sounds[i].second;
        if (distance < 300.0f)
            EXPECT_NEAR(volume, 0.5f * effectsLevel * 0.25f, 1e-3f);
        else
            EXPECT_EQ(volume, -1.0f);
        objects()->clear();
    }
}

TEST_F(SpawnPointTest, KillsAndStunKillsOfItsDronesAreScored)
{
    makePlayer(Vec2(200, 200));
    auto spec = makeSpec("SLEEPER", 0, 0.3f, 0.1f);
    SpawnPoint* nest = make(*spec);
    auto found = releases(nest, 0.15f);
    ASSERT_EQ(found.size(), 1u);
    objects()->destroyObject(found[0].first);
    found = releases(nest, 0.35f);
    ASSERT_EQ(found.size(), 1u);
    objects()->getObject(found[0].first)->onStun(1.0f);
    objects()->destroyObject(found[0].first);
    EXPECT_EQ(score(ScoreCategory::KILLS), 2);
    EXPECT_EQ(score(ScoreCategory::STUN_KILLS), 1);
    EXPECT_EQ(nest->getLiveCount(), 0);
}

TEST_F(SpawnPointTest, ItsDronesOutliveARemovedSpawnPoint)
{
    makePlayer(Vec2(200, 200));
    auto spec = makeSpec("MINE", 0, 5.0f, 0.1f);
    SpawnPoint* nest = make(*spec);
    auto found = releases(nest, 0.2f);
    ASSERT_EQ(found.size(), 1u);
    objects()->removeObject(idOf(nest));
    // The drone no longer reports to the spawn point that is gone.
    EXPECT_TRUE(objects()->destroyObject(found[0].first));
    EXPECT_EQ(events.destroyed[found[0].first], 1);
}

TEST_F(SpawnPointTest, AShortCycleGrowsItsPreviewWithoutTrembling)
{
    makePlayer(Vec2(200, 200));
    struct Case {
        float delay;
        int concurrent;
    };
    // The shipped short cycles, and a cycle of no length at all.
    for (const Case& c : {Case{0.5f, 0}, Case{0.4f, 0}, Case{0.0f, 1}}) {
        SCOPED_TRACE(c.delay);
        auto spec = makeSpec("MINE", c.concurrent, c.delay, 0.0f);
        SpawnPoint* nest = make(*spec);
        auto* preview = dynamic_cast<cocos2d::Sprite*>(nest->getChildByTag(SpawnPoint::PREVIEW));
        ASSERT_NE(preview, nullptr);
        int lastOpacity = -1;
        for (int i = 0; i < 60 && nest->getTotalSpawned() == 0; ++i) {
            step();
            if (nest->getTotalSpawned() > 0)
                break;
            // On its way, not overdue: still in the middle, fading in.
            EXPECT_EQ(preview->getPosition(), Vec2()) << "step " << i;
            EXPECT_GE(preview->getOpacity(), lastOpacity);
            lastOpacity = preview->getOpacity();
            EXPECT_NEAR(lastOpacity, std::min(nest->getSpawnTimer() / c.delay, 1.0f) * 255.0f, 1.0f);
        }
        ASSERT_EQ(nest->getTotalSpawned(), 1);
        seconds(1.0f);
        EXPECT_TRUE(std::isfinite(nest->getChildByTag(SpawnPoint::INNER_RING)->getRotation()));
        EXPECT_TRUE(std::isfinite(preview->getScale()));
        objects()->clear();
        makePlayer(Vec2(200, 200));
    }
}

TEST_F(SpawnPointTest, ShownAgainOrSwitchedOnItEndsWithItsRingsAtFullSize)
{
    makePlayer(Vec2(200, 200));
    auto rings = [](SpawnPoint* nest) {
        return std::make_pair(dynamic_cast<cocos2d::Sprite*>(nest->getChildByTag(SpawnPoint::INNER_RING)),
                              dynamic_cast<cocos2d::Sprite*>(nest->getChildByTag(SpawnPoint::OUTER_RING)));
    };
    struct Case {
        const char* name;
        bool startEnabled;
        std::function<void(GameObjectManager*, int)> commands;
    };
    const Case cases[] = {
        {"hidden, then shown before it has gone", true,
         [this](GameObjectManager* m, int id) {
             EXPECT_TRUE(m->setObjectVisible(id, false));
             seconds(0.1f);
             EXPECT_TRUE(m->setObjectVisible(id, true)) << "the show reaches it";
         }},
        {"hidden for good, then shown", true,
         [this](GameObjectManager* m, int id) {
             m->setObjectVisible(id, false);
             seconds(0.5f);
             EXPECT_TRUE(m->setObjectVisible(id, true));
         }},
        {"shown, then switched on (arming mines)", false,
         [](GameObjectManager* m, int id) {
             EXPECT_TRUE(m->setObjectVisible(id, true));
             EXPECT_TRUE(m->setObjectEnabled(id, true));
         }},
        {"switched on while hidden", false,
         [](GameObjectManager* m, int id) { EXPECT_TRUE(m->setObjectEnabled(id, true)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto spec = makeSpec("MINE", 1, 3.0f, 10.0f); // no release meanwhile
        spec->enabled = c.startEnabled;
        SpawnPoint* nest = make(*spec);
        seconds(0.1f);
        c.commands(objects(), idOf(nest));
        seconds(0.5f);
        EXPECT_FALSE(nest->isHidden());
        auto [inner, outer] = rings(nest);
        EXPECT_TRUE(inner->isVisible());
        EXPECT_TRUE(outer->isVisible());
        EXPECT_FLOAT_EQ(inner->getScale(), 1.0f);
        EXPECT_NEAR(outer->getScale(), 1.0f, 0.05f) << "(it draws in as the release comes near)";
        EXPECT_EQ(inner->getOpacity(), 64);
        EXPECT_EQ(outer->getOpacity(), 96);
        objects()->clear();
        makePlayer(Vec2(200, 200));
    }
}
