// A minute of the sample arena with a spawn point of every drone kind and a
// microbe flying a fixed course: every drone dies at most once, the plasma
// collected is the plasma reported, and the points add up.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "../GameDataSetUp.h"
#include "DronesFixture.h"
#include "EngineFixture.h"
#include "app/AudioManager.h"
#include "gameplay/TessivarScene.h"
#include "objects/Pickup.h"
#include "objects/SpawnPoint.h"
#include "resources/Levels.h"

using cocos2d::Vec2;

namespace {

class RunLog : public EventLog {
public:
    void onSpawned(int spawnerId, int id, const GameObject::Spec* spec) override
    {
        EventLog::onSpawned(spawnerId, id, spec);
        if (dynamic_cast<const DroneSpec*>(spec) && spawnerId != 0)
            spawnedDrones.insert(id);
        if (dynamic_cast<const Pickup::Spec*>(spec))
            ++pickups;
    }
    std::set<int> spawnedDrones;
    int pickups = 0;
};

class DroneRunTest : public EngineFixture {
protected:
    cocos2d::Size windowSize() const override { return cocos2d::Size(320, 180); }

    void SetUp() override
    {
        EngineFixture::SetUp();
        gamedata::useBuiltData(TESSIVAR_TEST_DATA_DIR);
        effectsLevel = 3;
        gamedata::prepareRuns();
    }
    void TearDown() override
    {
        gamedata::endRuns();
        effectsLevel = 2;
        EngineFixture::TearDown();
        gamedata::leaveBuiltData();
    }
};

TEST_F(DroneRunTest, AMinuteAgainstEveryKindAddsUp)
{
    std::srand(1234);
    static Level sample("sample.bin", "Sample", Gfx("thumb.webp"), 0, 0, 0, 0);
    Arena* arena = ArenaLoader::load(&sample);
    ASSERT_FALSE(arena->failed()) << arena->getFailureReason();
    // One spawn point of each kind along the arena's upper half.
    const char* kinds[] = {"MINE", "DOT", "SLEEPER", "HOPPER", "HUNTER"};
    for (int i = 0; i < 5; ++i) {
        auto* spec = new SpawnPointSpec(-60.0f + 30.0f * i, 45.0f,
                                        std::unique_ptr<DroneSpec>(ArenaLoader::makeDroneSpec(kinds[i])));
        spec->concurrentCountLimit = 3;
        spec->spawnDelay = 2.0f;
        spec->initialDelay = 0.5f * i;
        spec->lifeLimit = i == 1 ? 12.0f : 0.0f;
        arena->specs.push_back(spec);
    }
    Player::Spec* playerSpec = makeSpecialAbilitySpecs(0);
    // It must last the minute; the health bar shows a pip per point, so
    // no more than that.
    playerSpec->health = 200;
    TessivarScene* scene = TessivarScene::create(arena, 2, playerSpec);
    runScene(scene);
    GameDirector& run = scene->getDirector();
    for (int i = 0; i < 600 && run.getState() != GameState::PLAYING; ++i)
        advance(1);
    ASSERT_EQ(run.getState(), GameState::PLAYING);

    RunLog log;
    run.getObjectManager()->addActionListener(&log);
    Scoreboard* scoreboard = run.getScoreboard();
    long awarded = scoreboard->totalScore(false);
    auto shown = scoreboard->onScore;
    scoreboard->onScore = [&](long points, const Vec2* where) {
        awarded += points;
        if (shown)
            shown(points, where);
    };

    // The microbe flies a slow figure of eight through the arena, for most
    // of a minute: the sample's script ends the run won at the minute.
    for (int frame = 0; frame < 60 * 55; ++frame) {
        if (Player* player = run.getPlayer()) {
            const float t = frame / 60.0f;
            const b2Vec2 aim(55.0f * std::sin(0.35f * t), 35.0f * std::sin(0.7f * t));
            const b2Vec2 to = aim - player->getBody()->GetPosition();
            player->getBody()->SetLinearVelocity(0.8f * to);
        }
        advance(1);
        ASSERT_EQ(run.getState(), GameState::PLAYING) << "frame " << frame;
    }

    EXPECT_TRUE(log.repeats().empty()) << "a drone died twice";
    EXPECT_GE(log.spawnedDrones.size(), 10u);
    int killed = 0;
    for (int id : log.spawnedDrones)
        killed += log.destroyed.count(id) ? 1 : 0;
    EXPECT_GT(killed, 0);
    EXPECT_EQ(scoreboard->getStat(ScoreStat::KILLS), static_cast<float>(killed));
    EXPECT_EQ(scoreboard->getScore(ScoreCategory::KILLS), killed);
    // Every reported collection paid one plasma, and only those.
    int collectedByPlayer = 0;
    for (const auto& [pickup, collector] : log.collected)
        collectedByPlayer += collector == static_cast<int>(run.getPlayerId());
    EXPECT_GT(log.pickups, 0);
    EXPECT_LE(static_cast<int>(log.collected.size()), log.pickups);
    EXPECT_EQ(scoreboard->getStat(ScoreStat::PLASMA_COUNT), static_cast<float>(collectedByPlayer));
    EXPECT_EQ(scoreboard->getScore(ScoreCategory::PLASMA), 10 * collectedByPlayer);
    // The points by category are exactly the points awarded.
    EXPECT_EQ(scoreboard->totalScore(false), awarded);
    scoreboard->onScore = shown;
    run.getObjectManager()->removeActionListener(&log);
    runScene(cocos2d::Scene::create()); // the run leaves, as after the results
}

TEST_F(DroneRunTest, DronesThatWearTheMicrobeDownEndTheRunLost)
{
    std::srand(99);
    static Level sample("sample.bin", "Sample", Gfx("thumb.webp"), 0, 0, 0, 0);
    Arena* arena = ArenaLoader::load(&sample);
    ASSERT_FALSE(arena->failed());
    auto* nest = new SpawnPointSpec(0.0f, 12.0f, std::unique_ptr<DroneSpec>(ArenaLoader::makeDroneSpec("DOT")));
    nest->concurrentCountLimit = 6;
    // A DOT needs over half a second to leave the spot: released sooner, the
    // next one lands on it and the two wreck each other before they fly.
    nest->spawnDelay = 1.5f;
    arena->specs.push_back(nest);
    Player::Spec* playerSpec = makeSpecialAbilitySpecs(0);
    playerSpec->health = 1;
    TessivarScene* scene = TessivarScene::create(arena, 2, playerSpec);
    runScene(scene);
    GameDirector& run = scene->getDirector();
    // The nest's own drones must be the ones that reach the microbe, not the
    // sample arena's.
    struct Hits : GameObjectActionListener {
        GameDirector* run = nullptr;
        std::set<int> released; // by the nest at (0, 12)
        bool microbeHit = false;
        void onSpawned(int spawnerId, int id, const GameObject::Spec*) override
        {
            GameObject* spawner = run->getObjectManager()->getObject(spawnerId);
            if (dynamic_cast<SpawnPoint*>(spawner) && spawner->getPosition() == Vec2(0.0f, 12.0f))
                released.insert(id);
        }
        void onCollision(int id, int otherId, int, const Vec2&, const Vec2&) override
        {
            microbeHit |= id == static_cast<int>(run->getPlayerId()) && released.count(otherId) > 0;
        }
    } hits;
    hits.run = &run;
    run.getObjectManager()->addActionListener(&hits);
    int frames = 0;
    for (; frames < 60 * 40 && run.getState() != GameState::LOST; ++frames)
        advance(1);
    run.getObjectManager()->removeActionListener(&hits);
    EXPECT_EQ(run.getState(), GameState::LOST) << "after " << frames / 60.0f << " s";
    EXPECT_TRUE(hits.microbeHit) << "no drone of the nest touched the microbe";
    runScene(cocos2d::Scene::create());
}

} // namespace
