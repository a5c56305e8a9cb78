// Sensors and special zones: the report pattern, switching off while
// touched, what each watches; zones draining, paying, finishing,
// regenerating and falling asleep, and zones that never finish.

#include <cmath>

#include <box2d/box2d.h>

#include "HazardsFixture.h"
#include "objects/Player.h"
#include "objects/Sensor.h"
#include "objects/SpecialAbilitySets.h"
#include "objects/SpecialZone.h"

using cocos2d::Vec2;

class SensorZoneTest : public HazardsFixture {
protected:
    int makeSensor(uint16_t mask, bool enabled = true, bool visible = false)
    {
        auto& spec = keep<SensorSpec>();
        FixtureParams params;
        params.isSensor = true;
        params.categoryBits = ObjectType::SENSOR;
        params.maskBits = mask;
        spec.addCircleFixture(5.0f, cocos2d::Color4B(), params);
        spec.setTexture("sensor.webp", cocos2d::Size(13, 13), Vec2(0.5f, 0.5f));
        spec.enabled = enabled;
        spec.isVisible = visible;
        return spec.create(gameDirector.get());
    }

    SpecialZoneSpec& zoneSpec(float health, float pointBonus, float wakeUpDelay = 0.0f, int finishBonus = 0)
    {
        auto& spec = keep<SpecialZoneSpec>();
        spec.radius = 6.0f;
        spec.health = health;
        spec.pointBonus = pointBonus;
        spec.wakeUpDelay = wakeUpDelay;
        spec.finishBonus = finishBonus;
        FixtureParams params;
        params.isSensor = true;
        params.categoryBits = ObjectType::SPECIAL_ZONE;
        params.maskBits = ObjectType::PLAYER;
        spec.addCircleFixture(spec.radius, cocos2d::Color4B(), params);
        return spec;
    }

    // A zone fades in when it is made; it neither drains nor regains
    // health meanwhile.
    SpecialZone* makeZone(const SpecialZoneSpec& spec)
    {
        auto* zone = object<SpecialZone>(spec.create(gameDirector.get()));
        play(41);
        EXPECT_FALSE(zone->isInTransition());
        return zone;
    }

    // Box2D leaves the contacts of a sleeping body as they are: wake it.
    void moveTo(FieldBody* body, Vec2 at)
    {
        body->getBody()->SetTransform(b2Vec2(at.x, at.y), 0.0f);
        body->getBody()->SetAwake(true);
    }

    // Seconds of play until `category` first scores, or -1 within `limit`.
    float secondsUntilScored(const char* category, float limit)
    {
        for (int step = 1; step <= static_cast<int>(limit * 60.0f); ++step) {
            play(1);
            if (score(category) > 0)
                return step * GameDirector::kStep;
        }
        return -1.0f;
    }
};

TEST_F(SensorZoneTest, ReportsInsideThenEnteredThenLeftAfterTheContactsStop)
{
    makeSensor(ObjectType::PLAYER);
    FieldBody* player = makeBody(Vec2(1, 0), ObjectType::PLAYER);
    const std::string p = std::to_string(player->getId());
    play(5);
    // The first contact is reported inside, the entry at the next update.
    const std::vector<std::string> expected = {"inside " + p, "entered " + p, "inside " + p, "inside " + p,
                                               "inside " + p};
    EXPECT_EQ(areas.take(), expected);
    moveTo(player, Vec2(50, 0));
    play(3);
    // The contact ends with the next physics step.
    const std::vector<std::string> leaving = {"inside " + p, "left " + p};
    EXPECT_EQ(areas.take(), leaving);
}

TEST_F(SensorZoneTest, WatchesOnlyTheCategoriesItsMaskNames)
{
    struct Case {
        uint16_t mask;
        int type;
        bool reported;
    };
    const Case cases[] = {
        {ObjectType::PLAYER, ObjectType::PLAYER, true},
        {ObjectType::PLAYER, ObjectType::DRONE, false},
        {ObjectType::DRONE, ObjectType::DRONE, true},
        {ObjectType::PLAYER | ObjectType::DRONE, ObjectType::DRONE, true},
        {0xFFFF, ObjectType::DEBRIS, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const int sensor = makeSensor(c.mask);
        FieldBody* body = makeBody(Vec2(1, 0), c.type);
        play(3);
        EXPECT_EQ(!areas.take().empty(), c.reported);
        objects()->removeObject(sensor);
        objects()->removeObject(static_cast<int>(body->getId()));
        play(1);
        areas.take();
    }
}

TEST_F(SensorZoneTest, SwitchingOffWhileTouchedReportsOneLeaveAndSwitchingOnReportsTheEntryAgain)
{
    for (bool visible : {false, true}) {
        SCOPED_TRACE(visible);
        const int sensor = makeSensor(ObjectType::PLAYER, true, visible);
        FieldBody* player = makeBody(Vec2(1, 0), ObjectType::PLAYER);
        const std::string p = std::to_string(player->getId());
        play(4);
        areas.take();
        ASSERT_TRUE(objects()->setObjectEnabled(sensor, false));
        EXPECT_EQ(areas.take(), std::vector<std::string>{"left " + p});
        play(3);
        EXPECT_TRUE(areas.take().empty()); // a switched-off sensor is silent
        ASSERT_TRUE(objects()->setObjectEnabled(sensor, true));
        play(3);
        const std::vector<std::string> again = {"inside " + p, "entered " + p, "inside " + p, "inside " + p};
        EXPECT_EQ(areas.take(), again);
        objects()->removeObject(sensor);
        objects()->removeObject(static_cast<int>(player->getId()));
        play(1);
        areas.take();
    }
}

TEST_F(SensorZoneTest, ASensorMadeSwitchedOffAndShownIsFaint)
{
    auto* off = object<Sensor>(makeSensor(ObjectType::PLAYER, false, true));
    ASSERT_NE(off, nullptr);
    play(90);
    ASSERT_NE(off->getSprite(), nullptr);
    EXPECT_EQ(off->getSprite()->getOpacity(), 96);
    EXPECT_TRUE(off->isVisible());
    auto* hidden = object<Sensor>(makeSensor(ObjectType::PLAYER));
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(SensorZoneTest, AZoneOfHealthZeroNeverFinishesAndKeepsPaying)
{
    auto* zone = makeZone(zoneSpec(0.0f, 10.0f));
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->getFillFraction(), 0.0f);
    EXPECT_TRUE(std::isfinite(zone->getDecoration()->getScaleX()));
    makeBody(Vec2(1, 0), ObjectType::PLAYER);
    play(60 * 5);
    EXPECT_TRUE(zone->isEnabled());
    EXPECT_FALSE(zone->isHidden());
    EXPECT_TRUE(zone->isLoopSoundPlaying());
    EXPECT_EQ(zone->getFillFraction(), 0.0f);
    EXPECT_TRUE(std::isfinite(zone->getDecoration()->getScaleX()));
    EXPECT_GE(zone->getDecoration()->getScaleX(), 0.0f);
    // Every layer of the decoration is clear.
    for (int tag : {SpecialZone::kOuterRingTag, SpecialZone::kCoreTag})
        EXPECT_EQ(zone->getDecoration()->getChildByTag(tag)->getOpacity(), 0) << tag;
    // About 10 points a second, paid about once a second.
    EXPECT_NEAR(score(ScoreCategory::SPECIAL_ZONE_BONUS), 40, 10);
    EXPECT_EQ(score(ScoreCategory::SPECIAL_ZONE_FINISH), 0);
}

TEST_F(SensorZoneTest, TheFirstPayoutComesWhenFivePointsAreDue)
{
    struct Case {
        float pointBonus;
        float firstAt;
        int firstPoints;
    };
    const Case cases[] = {{3.0f, 5.0f / 3.0f, 5}, {10.0f, 1.0f, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointBonus);
        gameDirector->getScoreboard()->reset();
        const int zone = static_cast<int>(makeZone(zoneSpec(100.0f, c.pointBonus))->getId());
        FieldBody* player = makeBody(Vec2(1, 0), ObjectType::PLAYER);
        // The zone hears the player two steps after the overlap starts.
        const float at = secondsUntilScored(ScoreCategory::SPECIAL_ZONE_BONUS, 3.0f) - 2 * GameDirector::kStep;
        EXPECT_NEAR(at, c.firstAt, 0.035f);
        EXPECT_EQ(score(ScoreCategory::SPECIAL_ZONE_BONUS), c.firstPoints);
        objects()->removeObject(zone);
        objects()->removeObject(static_cast<int>(player->getId()));
        play(1);
    }
}

TEST_F(SensorZoneTest, ADrainedZoneSwitchesOffFadesAwayAndPaysItsFinishOnce)
{
    SpecialZoneSpec& spec = zoneSpec(1.0f, 10.0f, 0.0f, 50);
    auto* zone = makeZone(spec);
    makeBody(Vec2(1, 0), ObjectType::PLAYER);
    play(70);
    EXPECT_FALSE(zone->isEnabled());
    EXPECT_EQ(score(ScoreCategory::SPECIAL_ZONE_FINISH), 50);
    EXPECT_FALSE(zone->isLoopSoundPlaying());
    play(60);
    EXPECT_TRUE(zone->isHidden());
    EXPECT_FALSE(zone->isVisible());
    EXPECT_EQ(score(ScoreCategory::SPECIAL_ZONE_FINISH), 50);
    int finishSounds = 0;
    for (const auto& sound : played())
        finishSounds += sound.first == "infect_success.mp3";
    EXPECT_EQ(finishSounds, 1);
}

TEST_F(SensorZoneTest, AZoneResetAndSwitchedOnWithThePlayerInsideDrainsAgain)
{
    SpecialZoneSpec& spec = zoneSpec(1.0f, 10.0f, 0.0f, 50);
    auto* zone = makeZone(spec);
    const int id = static_cast<int>(zone->getId());
    FieldBody* player = makeBody(Vec2(1, 0), ObjectType::PLAYER);
    const std::string p = std::to_string(player->getId());
    play(70 + 45);
    ASSERT_FALSE(zone->isEnabled());
    // Switching off told the script the player left, once.
    const std::vector<std::string> events = areas.take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "left " + p), 1);
    EXPECT_TRUE(zone->getInside().empty());
    EXPECT_TRUE(zone->getTouching().empty());

    zone->reset();
    ASSERT_TRUE(objects()->setObjectEnabled(id, true));
    play(45); // past the showing
    EXPECT_TRUE(zone->isObjectInside());
    EXPECT_LT(zone->getHealth(), 1.0f);
    EXPECT_NE(std::find(areas.events.begin(), areas.events.end(), "entered " + p), areas.events.end());
}

TEST_F(SensorZoneTest, ZonesOfHealthBelowHalfDrainSilentlyButSoundTheirFinish)
{
    auto* zone = makeZone(zoneSpec(0.3f, 10.0f, 0.0f, 20));
    EXPECT_FALSE(zone->isSoundEnabled());
    makeBody(Vec2(1, 0), ObjectType::PLAYER);
    play(40);
    EXPECT_FALSE(zone->isEnabled());
    std::vector<std::string> names;
    for (const auto& sound : played())
        names.push_back(sound.first);
    EXPECT_EQ(std::count(names.begin(), names.end(), "infecting.mp3"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "infect_success.mp3"), 1);
}

TEST_F(SensorZoneTest, TheWakeTimerRefillsWhileTheZoneIsEmpty)
{
    auto* zone = makeZone(zoneSpec(10.0f, 10.0f, 2.0f));
    FieldBody* player = makeBody(Vec2(1, 0), ObjectType::PLAYER);
    play(2 + 90); // heard after two steps, then 1.5 s inside
    EXPECT_NEAR(zone->getWakeTimer(), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(zone->getHealth(), 10.0f); // asleep: no draining
    moveTo(player, Vec2(50, 0));
    play(2 + 60);
    EXPECT_NEAR(zone->getWakeTimer(), 1.5f, 0.05f);
    moveTo(player, Vec2(1, 0));
    play(2 + 80);
    EXPECT_GT(zone->getWakeTimer(), 0.0f);
    play(15);
    EXPECT_EQ(zone->getWakeTimer(), 0.0f);
    EXPECT_LT(zone->getHealth(), 10.0f);
    EXPECT_NE(zone->getDrainEffectId(), 0);
}

TEST_F(SensorZoneTest, ASlowMicrobeDrainsFasterAndEarnsMore)
{
    // Health 6 at 1.5 times the rate: 4 s of presence.
    auto* zone = makeZone(zoneSpec(6.0f, 10.0f, 0.0f, 30));
    std::unique_ptr<Player::Spec> spec(makeSpecialAbilitySpecs(2));
    spec->position = Vec2(0, 0);
    const int id = spec->create(gameDirector.get());
    gameDirector->setPlayer(static_cast<unsigned int>(id));
    auto* player = object<Player>(id);
    ASSERT_NE(player, nullptr);
    ASSERT_FLOAT_EQ(player->infectionRate, 1.5f);
    auto hold = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            player->getBody()->SetTransform(b2Vec2(0, 0), 0.0f);
            player->getBody()->SetLinearVelocity(b2Vec2(0, 0));
            play(1);
        }
    };
    hold(2 + 60 * 3);
    EXPECT_NEAR(zone->getHealth(), 1.5f, 0.05f);
    // 15 points a second, paid in tens.
    EXPECT_EQ(score(ScoreCategory::SPECIAL_ZONE_BONUS), 40);
    // (each payout drops its fraction)
    EXPECT_NEAR(score(ScoreCategory::SPECIAL_ZONE_BONUS) + zone->getPendingPoints(), 45.0f, 1.5f);
    hold(61);
    EXPECT_FALSE(zone->isEnabled());
    EXPECT_EQ(score(ScoreCategory::SPECIAL_ZONE_FINISH), 30);
    objects()->clear();
}

TEST_F(SensorZoneTest, AZoneShownOrSwitchedOnWhileItFadesAwayComesBack)
{
    struct Case {
        const char* name;
        bool startEnabled;
        // The commands, given `fading` seconds into a hide fade.
        float fading;
        bool hideFirst, enable, show;
    };
    const Case cases[] = {
        // The lymph node a race script wakes in its first update, while the
        // zone still fades away from being made switched off.
        {"made switched off, then switched on and shown", false, 0.0f, false, true, true},
        {"made switched off, then switched on", false, 0.2f, false, true, false},
        {"made switched off, then shown", false, 0.3f, false, false, true},
        {"hidden, then shown", true, 0.3f, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpecialZoneSpec& spec = zoneSpec(2.0f, 10.0f);
        spec.enabled = c.startEnabled;
        auto* zone = object<SpecialZone>(spec.create(gameDirector.get()));
        const int id = static_cast<int>(zone->getId());
        if (c.hideFirst) {
            play(41);
            ASSERT_TRUE(objects()->setObjectVisible(id, false));
        }
        play(static_cast<int>(c.fading * 60.0f) + 1);
        if (c.enable) {
            EXPECT_TRUE(objects()->setObjectEnabled(id, true));
        }
        if (c.show)
            objects()->setObjectVisible(id, true);
        play(60);
        EXPECT_FALSE(zone->isHidden());
        EXPECT_TRUE(zone->isVisible());
        EXPECT_EQ(zone->getOpacity(), 255);
        EXPECT_FALSE(zone->isInTransition());
        objects()->clear();
    }
}

TEST_F(SensorZoneTest, DestroyingAZoneWithThePlayerInsideEndsItsDrain)
{
    auto* zone = makeZone(zoneSpec(0.0f, 10.0f));
    makeBody(Vec2(1, 0), ObjectType::PLAYER);
    play(10);
    const int drain = zone->getDrainEffectId();
    ASSERT_NE(drain, 0);
    ASSERT_TRUE(zone->isLoopSoundPlaying());
    ASSERT_TRUE(objects()->destroyObject(static_cast<int>(zone->getId())));
    play(180); // the particles run out
    EXPECT_EQ(effects()->get(drain), nullptr) << "the drain particles follow the player on";
}
