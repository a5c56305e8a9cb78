// One arena with a block, a sensor, debris, a bubble trap, a lymph node and
// a graviton, packed and loaded as the game does, played headless by a
// microbe that flies a fixed route: it crosses the sensor, pops the debris
// and the trap and drains the node. The features stand apart, so that the
// burst the microbe gives off at each touch doesn't push the next one off
// the route.

#include <algorithm>
#include <typeinfo>

#include <box2d/box2d.h>

#include "HazardsFixture.h"
#include "objects/BubbleTrap.h"
#include "objects/Debris.h"
#include "objects/Graviton.h"
#include "objects/Player.h"
#include "objects/Sensor.h"
#include "objects/SpecialAbilitySets.h"
#include "objects/SpecialZone.h"
#include "objects/StaticObject.h"

using cocos2d::Vec2;

namespace {

const char* const kArena = R"({
  "startX": 0, "startY": 0,
  "objects": [
    {"type": "STATIC", "name": "rock", "x": 0, "y": -40, "shape": "hex", "radius": 5, "width": 0, "height": 0,
     "isDynamic": false},
    {"type": "SENSOR", "name": "gate", "x": 20, "y": 0, "radius": 4, "interactsWith": "PLAYER", "isEnabled": true},
    {"type": "DEBRIS", "x": 50, "y": 0, "radius": 4, "splitType": "1+3"},
    {"type": "BUBBLE_TRAP", "x": 85, "y": 0, "droneType": "MINE", "count": 2, "ruptureThreshold": 8},
    {"type": "SPECIAL_ZONE", "name": "node", "x": 120, "y": 0, "radius": 6, "health": 1, "regenSpeed": 0,
     "wakeUpDelay": 0, "finishBonus": 100, "pointBonus": 10},
    {"type": "GRAVITON", "x": 0, "y": 40, "radius": 2, "isDynamic": false, "power": 500, "falloffFactor": 1,
     "influenceRadius": 8, "burstDelay": 2, "burstPower": 1000, "burstDecayFactor": 1, "burstDuration": 0.5,
     "burstExpandFactor": 1, "burstFalloffFactor": 1, "burstRadius": 12}
  ]
})";

// Every manager-level report about areas, with the area's id.
class RunLog : public GameObjectActionListener {
public:
    void onAreaEntered(int area, int object) override { add("entered", area, object); }
    void onAreaLeft(int area, int object) override { add("left", area, object); }
    void onDestroyed(int id) override { destroyed.push_back(id); }
    int count(const std::string& what, int area, int object) const
    {
        return static_cast<int>(std::count(events.begin(), events.end(),
                                           what + " " + std::to_string(area) + " " + std::to_string(object)));
    }
    void add(const char* what, int area, int object)
    {
        events.push_back(std::string(what) + " " + std::to_string(area) + " " + std::to_string(object));
    }
    std::vector<std::string> events;
    std::vector<int> destroyed;
};

} // namespace

class ArenaFeaturesRunTest : public HazardsFixture {
protected:
    void SetUp() override
    {
        HazardsFixture::SetUp();
        registerObjectKind<ProbeDrone>();
        objects()->addActionListener(&log);
    }
    void TearDown() override
    {
        objects()->removeActionListener(&log);
        HazardsFixture::TearDown();
        playerSpec.reset();
        ObjectMakers::remove<DroneSpec>();
        registerObjectKinds();
    }

    // The first object of exactly kind T.
    template <class T>
    int idOf() const
    {
        for (const auto& entry : objects()->getObjects())
            if (typeid(*entry.second) == typeid(T))
                return static_cast<int>(entry.first);
        return 0;
    }
    template <class T>
    int countOf() const
    {
        int n = 0;
        for (const auto& entry : objects()->getObjects())
            n += dynamic_cast<T*>(entry.second) != nullptr;
        return n;
    }

    RunLog log;
    std::unique_ptr<Player::Spec> playerSpec;
};

TEST_F(ArenaFeaturesRunTest, AFlightThroughTheArenaScoresAndReportsAsItShould)
{
    Arena* arena = loadArena(kArena);
    ASSERT_NE(arena, nullptr);
    ASSERT_EQ(arena->specs.size(), 6u);
    for (GameObject::Spec* spec : arena->specs)
        EXPECT_NE(spec->create(gameDirector.get()), 0);
    playerSpec.reset(makeSpecialAbilitySpecs(0));
    playerSpec->position = arena->getStartPosition();
    const int playerId = playerSpec->create(gameDirector.get());
    gameDirector->setPlayer(static_cast<unsigned int>(playerId));
    auto* player = object<Player>(playerId);
    ASSERT_NE(player, nullptr);

    const int sensor = idOf<Sensor>();
    const int zone = idOf<SpecialZone>();
    const int debris = idOf<Debris>();
    const int trap = idOf<BubbleTrap>();
    ASSERT_NE(sensor, 0);
    ASSERT_NE(zone, 0);
    EXPECT_EQ(countOf<StaticObject>(), 1);
    EXPECT_EQ(countOf<Graviton>(), 1);

    // The route: along the line at 20 units a second to the node's centre,
    // then hold still there.
    const Vec2 node(120, 0);
    for (int step = 0; step < 60 * 9; ++step) {
        b2Body* body = player->getBody();
        const Vec2 at(body->GetPosition().x, body->GetPosition().y);
        const Vec2 to = node - at;
        if (to.length() > 1.0f) {
            const Vec2 v = to.getNormalized() * 20.0f;
            body->SetLinearVelocity(b2Vec2(v.x, v.y));
        } else {
            body->SetLinearVelocity(b2Vec2(0, 0));
            body->SetAwake(true);
        }
        body->SetAngularVelocity(0.0f);
        play(1);
    }

    // The sensor saw the microbe come and go, once each.
    EXPECT_EQ(log.count("entered", sensor, playerId), 1);
    EXPECT_EQ(log.count("left", sensor, playerId), 1);
    // The debris was too small to split: a burst worth 2.
    EXPECT_NE(std::find(log.destroyed.begin(), log.destroyed.end(), debris), log.destroyed.end());
    EXPECT_EQ(countOf<Debris>(), 0);
    EXPECT_EQ(score(ScoreCategory::DEBRIS_POP), 2);
    // The trap popped once and let its two drones out.
    EXPECT_EQ(objects()->getObject(trap), nullptr);
    EXPECT_EQ(score(ScoreCategory::BUBBLE_POP), 50);
    EXPECT_EQ(countOf<ProbeDrone>(), 2);
    // The node was drained: 10 points for its second of health, its finish
    // bonus once, then it switched off (the microbe let go) and faded away.
    auto* lymph = object<SpecialZone>(zone);
    ASSERT_NE(lymph, nullptr);
    EXPECT_FALSE(lymph->isEnabled());
    EXPECT_TRUE(lymph->isHidden());
    EXPECT_EQ(log.count("entered", zone, playerId), 1);
    EXPECT_EQ(log.count("left", zone, playerId), 1);
    EXPECT_EQ(score(ScoreCategory::SPECIAL_ZONE_BONUS), 10);
    EXPECT_EQ(score(ScoreCategory::SPECIAL_ZONE_FINISH), 100);
    EXPECT_FALSE(player->isDead());
}
