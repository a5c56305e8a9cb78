// Markers on the screen border for drones and zones out of view: where
// they go, when they show, the ring that blinks once per edge for drones
// and keeps pulsing for zones. Probe objects carry the drone and zone type
// bits; the world is drawn four times its size from the HUD's corner, so
// HUD point (x, y) is world point (x / 4, y / 4).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "GameplayFixture.h"
#include "Label.h"
#include "Layer.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/HudController.h"
#include "world/GameObjectManager.h"

using cocos2d::Vec2;

namespace {

constexpr float kW = 320.0f;
constexpr float kH = 180.0f;
constexpr float kScale = 4.0f;

class OffscreenIndicatorTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
        cocos2d::Scene* scene = cocos2d::Scene::create();
        worldLayer = GameWorldLayer::create();
        worldLayer->setAnchorPoint(Vec2::ZERO);
        worldLayer->setScale(kScale);
        scene->addChild(worldLayer, 20);
        hudLayer = cocos2d::Layer::create();
        scene->addChild(hudLayer, 30);
        run = std::make_unique<GameDirector>();
        run->init(nullptr, worldLayer, world.get());
        hud()->init(hudLayer, cocos2d::Size(kW, kH));
        runScene(scene);
        ASSERT_EQ(worldLayer->getNodeToParentTransform().apply(Vec2(10, 5)), Vec2(40, 20));
    }
    void TearDown() override
    {
        run->reset();
        run.reset();
        world.reset();
        GameplayFixture::TearDown();
    }

    HudController* hud() { return run->getHud(); }
    // An object of `type` at HUD point `at`, spawned as the arena would.
    ProbeObject* spawn(int type, Vec2 at, int traits = 0)
    {
        ProbeObject::Spec spec = probeSpec(traits, nullptr, at / kScale);
        spec.type = type;
        const int id = spec.create(run.get());
        return dynamic_cast<ProbeObject*>(run->getObjectManager()->getObject(id));
    }
    cocos2d::Node* node(GameObject* object) { return hud()->getIndicatorNode(static_cast<int>(object->getId())); }
    cocos2d::Node* ring(GameObject* object) { return node(object)->getChildByTag(HudController::kRingTag); }
    cocos2d::Node* marker(GameObject* object) { return node(object)->getChildByTag(HudController::kMarkerTag); }
    // One frame as the director gives it: actions, then the HUD's update.
    void frame(float dt = 1.0f / 240.0f)
    {
        advance(1, dt);
        hud()->update(dt);
    }
    void frames(float seconds, float dt = 1.0f / 240.0f)
    {
        for (float t = 0.0f; t < seconds - 1e-5f; t += dt)
            frame(dt);
    }

    std::unique_ptr<b2World> world;
    GameWorldLayer* worldLayer = nullptr;
    cocos2d::Layer* hudLayer = nullptr;
    std::unique_ptr<GameDirector> run;
};

TEST_F(OffscreenIndicatorTest, MarkersSitWhereTheLineFromTheCentreLeavesTheScreen)
{
    struct Case {
        const char* name;
        Vec2 at; // HUD point
        int edge;
        Vec2 point;
    };
    const std::vector<Case> cases = {
        {"on the left border", {0, 90}, -1, {0, 0}},
        {"on the right border", {kW, 30}, -1, {0, 0}},
        {"on the top border", {100, kH}, -1, {0, 0}},
        {"left", {-40, 90}, 3, {0, 90}},
        {"above", {160, 400}, 0, {160, kH}},
        {"below", {240, -90}, 2, {200, 0}},
        {"beyond top-right, through the side", {400, 200}, 1, {kW, 90 + 160 * 110.0f / 240}},
        {"beyond top-right, through the top", {340, 400}, 0, {160 + 90 * 180.0f / 310, kH}},
        {"beyond bottom-left, through the bottom", {-100, -100}, 2, {160 - 90 * 260.0f / 190, 0}},
        {"left and low", {-300, 20}, 3, {0, 90 - 160 * 70.0f / 460}},
        {"beyond bottom-right, through the side", {420, -40}, 1, {kW, 90 - 160 * 130.0f / 260}},
        {"beyond top-left, through the top", {-200, 300}, 0, {160 - 90 * 360.0f / 210, kH}},
    };
    // (The score in the corner, which markers make way for, is left out.)
    hud()->getScoreLabel()->setVisible(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int edge = 99;
        const Vec2 point = hud()->computeEdgePoint(c.at / kScale, &edge);
        EXPECT_EQ(edge, c.edge);
        EXPECT_NEAR(point.x, c.point.x, 0.01f);
        EXPECT_NEAR(point.y, c.point.y, 0.01f);

        // A drone there: its marker's middle sits right at that point, on
        // the border (only its inner half shows), or it is not shown at all.
        ProbeObject* drone = spawn(ObjectType::DRONE, c.at);
        ASSERT_TRUE(hud()->hasIndicator(static_cast<int>(drone->getId())));
        EXPECT_EQ(hud()->isOnScreen(drone), c.edge < 0);
        frame();
        EXPECT_EQ(node(drone)->isVisible(), c.edge >= 0);
        if (c.edge >= 0) {
            EXPECT_NEAR(node(drone)->getPositionX(), c.point.x, 0.01f);
            EXPECT_NEAR(node(drone)->getPositionY(), c.point.y, 0.01f);
        }
        hud()->removeIndicator(static_cast<int>(drone->getId()));
    }
}

TEST_F(OffscreenIndicatorTest, ABodyCountsAsOnScreenWhileItsRadiusReachesIn)
{
    ProbeObject::Spec spec = probeSpec(0, nullptr, Vec2(-9.0f, 20.0f)); // 36 points left of the screen
    spec.type = ObjectType::DRONE;
    giveCircle(spec, 10.0f); // 40 points of radius on screen
    GameObject* drone = run->getObjectManager()->getObject(spec.create(run.get()));
    EXPECT_TRUE(hud()->isOnScreen(drone));
    drone->setPosition(Vec2(-11.0f, 20.0f));
    EXPECT_FALSE(hud()->isOnScreen(drone));
}

TEST_F(OffscreenIndicatorTest, DronesAtOneEdgeBlinkOncePerThreeQuartersOfASecond)
{
    ProbeObject* first = spawn(ObjectType::DRONE, {400, 90});
    EXPECT_TRUE(ring(first)->isVisible());
    EXPECT_FLOAT_EQ(hud()->getEdgeBlinkTimer(1), 0.75f);
    EXPECT_EQ(ring(first)->getOpacity(), 220);
    frames(0.3f);
    ProbeObject* second = spawn(ObjectType::DRONE, {420, 60});
    EXPECT_FALSE(ring(second)->isVisible()) << "the right edge blinked 0.3 s ago";
    ProbeObject* otherEdge = spawn(ObjectType::DRONE, {160, 300});
    EXPECT_TRUE(ring(otherEdge)->isVisible());
    ProbeObject* zone = spawn(ObjectType::SPECIAL_ZONE, {400, 120});
    EXPECT_TRUE(ring(zone)->isVisible()) << "every zone blinks";

    // The first ring grows to six times the marker and is gone after 0.75 s.
    float peak = 0.0f;
    for (int i = 0; i < 120; ++i) { // to 0.8 s
        frame();
        peak = std::max(peak, ring(first)->getScaleX());
    }
    EXPECT_NEAR(peak, 6.0f, 0.05f);
    EXPECT_FALSE(ring(first)->isVisible());
    frames(0.3f); // the zone's blink at 0.3 s started the edge's timer again
    ProbeObject* third = spawn(ObjectType::DRONE, {400, 30});
    EXPECT_TRUE(ring(third)->isVisible()) << "a later drone blinks again";
    // The marker fades in over 0.5 s; tinted by kind.
    EXPECT_EQ(marker(third)->getOpacity(), 0);
    frames(0.5f);
    EXPECT_EQ(marker(third)->getOpacity(), 255);
    EXPECT_EQ(marker(third)->getColor(), cocos2d::Color3B(255, 0, 0));
    EXPECT_EQ(marker(zone)->getColor(), cocos2d::Color3B(0, 255, 0));
    EXPECT_NEAR(marker(third)->getContentSize().width, kH / 5.0f, 1e-4f);
}

TEST_F(OffscreenIndicatorTest, ZonesPulseFasterAndBrighterTheNearerTheyAre)
{
    struct Case {
        const char* name;
        float distance; // world units above the view centre (40, 22.5)
        bool measured;  // the HUD updated during the blink
        float period;
        int opacity;
    };
    const std::vector<Case> cases = {
        {"near", 30.0f, true, 0.15f, 200},
        {"at 40", 40.0f, true, 0.15f, 200},
        {"at 180", 180.0f, true, 1.1f, 100},
        {"far", 300.0f, true, 1.1f, 100},
        {"half way", 110.0f, true, 0.625f, 150},
        {"not measured yet", 300.0f, false, 0.15f, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeObject* zone = spawn(ObjectType::SPECIAL_ZONE, Vec2(160, 90 + kScale * c.distance), ObjectTrait::DESTROYABLE);
        ASSERT_TRUE(ring(zone)->isVisible());
        // The blink, then pulses: each starts at scale 0 with its opacity.
        std::vector<float> starts;
        std::vector<int> opacities;
        float previous = ring(zone)->getScaleX();
        const float dt = 1.0f / 240.0f;
        for (float t = 0.0f; t < 0.75f + 2.5f * c.period && starts.size() < 3; t += dt) {
            advance(1, dt);
            if (c.measured)
                hud()->update(dt);
            const float scale = ring(zone)->getScaleX();
            if (t > 0.5f && scale < previous) {
                starts.push_back(t);
                opacities.push_back(ring(zone)->getOpacity());
            }
            previous = scale;
        }
        ASSERT_GE(starts.size(), 3u);
        EXPECT_NEAR(starts[0], 0.75f, 2.5f * dt) << "the first pulse follows the blink";
        EXPECT_NEAR(starts[2] - starts[1], c.period, 2.5f * dt);
        EXPECT_NEAR(opacities[1], c.opacity, 8);
        EXPECT_TRUE(ring(zone)->isVisible());
        EXPECT_TRUE(run->getObjectManager()->destroyObject(static_cast<int>(zone->getId())));
        EXPECT_FALSE(hud()->hasIndicator(static_cast<int>(zone->getId())));
    }
}

TEST_F(OffscreenIndicatorTest, AZoneAddedInViewGetsNoRingButIsMarkedOnceItLeaves)
{
    ProbeObject* zone = spawn(ObjectType::SPECIAL_ZONE, {200, 100});
    EXPECT_FALSE(ring(zone)->isVisible());
    frames(1.5f);
    EXPECT_FALSE(node(zone)->isVisible());
    EXPECT_FALSE(ring(zone)->isVisible()) << "no pulse either";
    zone->setPosition(Vec2(200, 400) / kScale);
    frame();
    EXPECT_TRUE(node(zone)->isVisible());
    EXPECT_NEAR(node(zone)->getPositionY(), kH, 0.01f) << "on the top border";
    frames(1.5f);
    EXPECT_FALSE(ring(zone)->isVisible());
}

TEST_F(OffscreenIndicatorTest, ADisabledZoneKeepsItsMarkerOnlyWhenAskedTo)
{
    ProbeObject* zone = spawn(ObjectType::SPECIAL_ZONE, {-60, 90});
    const int id = static_cast<int>(zone->getId());
    frame();
    EXPECT_TRUE(node(zone)->isVisible());
    zone->enabled = false;
    frame();
    EXPECT_FALSE(node(zone)->isVisible()) << "spawned without showWhenDisabled";
    EXPECT_TRUE(hud()->addIndicator(id, true)) << "off screen";
    frame();
    EXPECT_TRUE(node(zone)->isVisible());
    hud()->addIndicator(id, false);
    frame();
    EXPECT_FALSE(node(zone)->isVisible());
}

TEST_F(OffscreenIndicatorTest, IndicatorsComeAndGoWithTheirObjects)
{
    // Other kinds get one only when asked (a script), in their own colour.
    ProbeObject* debris = spawn(ObjectType::DEBRIS, {-60, 90}, ObjectTrait::DESTROYABLE);
    const int id = static_cast<int>(debris->getId());
    EXPECT_FALSE(hud()->hasIndicator(id));
    EXPECT_TRUE(hud()->addIndicator(id, false));
    EXPECT_EQ(marker(debris)->getColor(), cocos2d::Color3B(100, 100, 250));
    EXPECT_FALSE(hud()->addIndicator(9999, false)) << "no such object";
    hud()->removeIndicator(9999);

    cocos2d::Node* gone = node(debris);
    gone->retain();
    EXPECT_TRUE(run->getObjectManager()->destroyObject(id));
    EXPECT_FALSE(hud()->hasIndicator(id));
    EXPECT_EQ(hud()->getIndicatorNode(id), nullptr);
    ASSERT_NE(gone->getParent(), nullptr) << "it fades out first";
    EXPECT_EQ(gone->getParent()->getParent(), hudLayer);
    frames(0.3f);
    EXPECT_EQ(gone->getParent(), nullptr);
    gone->release();
    hud()->pulseIndicator(id); // a pulse after removal does nothing

    // The HUD's clear takes every indicator with it.
    ProbeObject* drone = spawn(ObjectType::DRONE, {400, 90});
    hud()->clear();
    EXPECT_FALSE(hud()->hasIndicator(static_cast<int>(drone->getId())));
    frames(1.0f);
}

} // namespace
