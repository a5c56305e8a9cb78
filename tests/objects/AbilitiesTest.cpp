// The microbes' special abilities on a real player body in a real world
// (kicks, pushes, trails, flares, halos, shockwaves and stuns), and the
// ability sets the shop builds from a microbe kind and its boosters.

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "ParticleSystem.h"
#include "Sprite.h"
#include "effects/BoostEffect.h"
#include "effects/GravityBurstEffect.h"
#include "effects/ParticleEffect.h"
#include "objects/BoostAbilities.h"
#include "objects/BurstActionController.h"
#include "world/Chain.h"

using cocos2d::Vec2;

namespace {

// ---- the ability sets ----

using Fields = std::map<std::string, double>;

// Every number the boosters may change, by name; the ability's under "ability.".
Fields fieldsOf(const Player::Spec& spec)
{
    Fields f{{"pickupRadius", spec.pickupRadius},
             {"plasmaPerExtraHealth", spec.plasmaPerExtraHealth},
             {"maxExtraHealth", spec.maxExtraHealth},
             {"headingResponse", spec.headingResponse},
             {"maxTurnImpulse", spec.maxTurnImpulse},
             {"counterTurnFactor", spec.counterTurnFactor},
             {"maxAngularSpeed", spec.maxAngularSpeed},
             {"turnBoostFactor", spec.turnBoostFactor},
             {"infectionRate", spec.infectionRate},
             {"graceDuration", spec.graceDuration},
             {"contactBurst.burstRadius", spec.contactBurst.burstRadius},
             {"contactBurst.burstDuration", spec.contactBurst.burstDuration},
             {"throttleRise", spec.controllerSpec.throttleRise},
             {"angularDamping", spec.angularDamping}};
    const SpecialActionController::Spec* ability = spec.specialActionSpec;
    f["ability.duration"] = ability->duration;
    f["ability.cooldown"] = ability->cooldown;
    if (auto* s = dynamic_cast<const ImpulseBoostController::Spec*>(ability))
        f["ability.power"] = s->power;
    if (auto* s = dynamic_cast<const ConstantBoostController::Spec*>(ability))
        f["ability.power"] = s->power;
    if (auto* s = dynamic_cast<const PulsingConstantBoostController::Spec*>(ability))
        f["ability.pulseImpulse"] = s->pulseImpulse;
    if (auto* s = dynamic_cast<const RepulsiveConstantBoostController::Spec*>(ability)) {
        f["ability.repulsion.influenceRadius"] = s->repulsion.influenceRadius;
        f["ability.repulsion.power"] = s->repulsion.power;
        f["ability.repulsion.falloffFactor"] = s->repulsion.falloffFactor;
    }
    if (auto* s = dynamic_cast<const BurstActionController::Spec*>(ability)) {
        f["ability.burst.burstRadius"] = s->burst.burstRadius;
        f["ability.burst.startRadius"] = s->burst.startRadius;
        f["ability.burst.burstDuration"] = s->burst.burstDuration;
        f["ability.burst.burstPower"] = s->burst.burstPower;
        f["ability.burst.spares the player"] = (s->burst.objectTypeMask & ObjectType::PLAYER) == 0;
        f["ability.stunDuration"] = s->stunDuration;
    }
    if (auto* s = dynamic_cast<const BurstingImpulseBoostController::Spec*>(ability))
        f["ability.impulse"] = s->impulse;
    return f;
}

std::string abilityOf(const Player::Spec& spec)
{
    const SpecialActionController::Spec* a = spec.specialActionSpec;
    if (dynamic_cast<const PulsingConstantBoostController::Spec*>(a))
        return "pulsing boost";
    if (dynamic_cast<const RepulsiveConstantBoostController::Spec*>(a))
        return "repulsive boost";
    if (dynamic_cast<const ConstantBoostController::Spec*>(a))
        return "constant boost";
    if (dynamic_cast<const ImpulseBoostController::Spec*>(a))
        return "impulse boost";
    if (dynamic_cast<const BurstingImpulseBoostController::Spec*>(a))
        return "bursting impulse boost";
    if (dynamic_cast<const BurstActionController::Spec*>(a))
        return "burst";
    return "?";
}

// A change as the shop's booster table writes it: '*' multiplies the
// kind's own value, '+' adds to it, '=' sets it.
struct Change {
    std::string field;
    char op;
    double value;
};

const Fields kImpulse{{"ability.duration", 0}, {"ability.cooldown", 5}, {"ability.power", 1300}};
const Fields kFastBurst{{"ability.duration", 0.5},
                        {"ability.cooldown", 8},
                        {"ability.burst.burstRadius", 28},
                        {"ability.burst.startRadius", 0.1},
                        {"ability.burst.burstDuration", 0.5},
                        {"ability.burst.burstPower", 2000},
                        {"ability.burst.spares the player", 1},
                        {"ability.stunDuration", 0}};
const Fields kConstant{{"ability.duration", 4}, {"ability.cooldown", 5}, {"ability.power", 600}};

Fields with(Fields fields, const Fields& changes)
{
    for (const auto& change : changes)
        fields[change.first] = change.second;
    return fields;
}

// ---- objects the abilities act on ----

// A stunnable disc whose stun wears off with time (a stun of 0 at once).
class StunCounter : public FieldBody {
public:
    using FieldBody::FieldBody;
    bool isStunned() override { return stunLeft > 0.0f; }
    void onStun(float duration) override
    {
        stunLeft = duration;
        durations.push_back(duration);
    }
    void update(float dt) override
    {
        FieldBody::update(dt);
        stunLeft -= dt;
    }
    float stunLeft = 0.0f;
    std::vector<float> durations;
};

// Hears the stuns the object manager reports.
class StunListener : public GameObjectActionListener {
public:
    void onStunned(int id, float duration) override { heard.emplace_back(id, duration); }
    std::vector<std::pair<int, float>> heard;
};

float speedAlongHeading(b2Body* body)
{
    const b2Vec2 heading(-std::sin(body->GetAngle()), std::cos(body->GetAngle()));
    return b2Dot(body->GetLinearVelocity(), heading);
}

} // namespace

class AbilitiesTest : public PlayerFixture {
protected:
    StunCounter* makeCounter(Vec2 position)
    {
        FieldBody::Spec counter;
        counter.position = position;
        FixtureParams params;
        params.density = 1.0f;
        params.categoryBits = ObjectType::DRONE;
        params.maskBits = 0xFFFF;
        counter.addCircleFixture(0.5f, cocos2d::Color4B(), params);
        return static_cast<StunCounter*>(objects()->getObject(objects()->createObject<StunCounter>(counter)));
    }
    // The bodies of the player's tail and tentacles.
    static std::set<b2Body*> linksOf(Player* player)
    {
        std::set<b2Body*> links;
        for (Chain* chain : player->getChains())
            for (b2Body* body : chain->getBodies())
                links.insert(body);
        return links;
    }
};

TEST_F(AbilitiesTest, EachKindWithItsBoostersGetsItsAbilityAndNumbers)
{
    struct Case {
        const char* label;
        int kind;
        std::vector<const Booster*> boosters;
        std::string ability;
        Fields abilityFields;
        std::vector<Change> changes;
    };
    const Case cases[] = {
        {"normal alone", BACTERIA_NORMAL, {}, "impulse boost", kImpulse, {}},
        {"fast alone", BACTERIA_FAST, {}, "burst", kFastBurst, {}},
        {"slow alone", BACTERIA_SLOW, {}, "constant boost", kConstant, {}},
        {"normal shockwave 2: 22 x 3.0, 0.75 + 0.25", BACTERIA_NORMAL, {&BOOSTER_SHOCKWAVE_2}, "impulse boost",
         kImpulse, {{"contactBurst.burstRadius", '=', 66}, {"contactBurst.burstDuration", '=', 1.0}}},
        {"fast shockwave 1", BACTERIA_FAST, {&BOOSTER_SHOCKWAVE_1}, "burst", kFastBurst,
         {{"contactBurst.burstRadius", '*', 1.5}}},
        {"slow shockwave 1 and 2 in a row", BACTERIA_SLOW, {&BOOSTER_SHOCKWAVE_1, &BOOSTER_SHOCKWAVE_2},
         "constant boost", kConstant, {{"contactBurst.burstRadius", '*', 1.5 * 1.25}}},
        {"extra boost, then reduce cooldown 2: 4.0 x 0.6", BACTERIA_NORMAL,
         {&BOOSTER_EXTRA_BOOST_2, &BOOSTER_REDUCE_COOLDOWN_2}, "pulsing boost",
         {{"ability.duration", 3}, {"ability.cooldown", 2.4}, {"ability.power", 400}, {"ability.pulseImpulse", 1500}},
         {}},
        {"reduce cooldown 2 listed first still shortens the replacement", BACTERIA_NORMAL,
         {&BOOSTER_REDUCE_COOLDOWN_2, &BOOSTER_EXTRA_BOOST_2}, "pulsing boost",
         {{"ability.duration", 3}, {"ability.cooldown", 2.4}, {"ability.power", 400}, {"ability.pulseImpulse", 1500}},
         {}},
        {"shocking!", BACTERIA_NORMAL, {&BOOSTER_SHOCKING_2}, "bursting impulse boost",
         {{"ability.duration", 0.66},
          {"ability.cooldown", 5},
          {"ability.impulse", 1300},
          {"ability.burst.burstRadius", 35},
          {"ability.burst.startRadius", 2},
          {"ability.burst.burstDuration", 0.66},
          {"ability.burst.burstPower", 4200},
          {"ability.burst.spares the player", 1},
          {"ability.stunDuration", 0.5}},
         {}},
        {"health supplement and reduce cooldown 1", BACTERIA_NORMAL,
         {&BOOSTER_HEALTH_SUPPLEMENT_2, &BOOSTER_REDUCE_COOLDOWN_1}, "impulse boost",
         with(kImpulse, {{"ability.cooldown", 5 * 0.85}}), {{"maxExtraHealth", '+', 1}}},
        {"boost duration and reduce cooldown 1: 5.0 x 1.5 x 0.8", BACTERIA_SLOW,
         {&BOOSTER_BOOST_DURATION_2, &BOOSTER_REDUCE_COOLDOWN_1}, "constant boost",
         with(kConstant, {{"ability.duration", 8}, {"ability.cooldown", 6.0}}), {}},
        {"repellent and reduce cooldown 2", BACTERIA_SLOW, {&BOOSTER_REPELLENT_2, &BOOSTER_REDUCE_COOLDOWN_2},
         "repulsive boost",
         {{"ability.duration", 4},
          {"ability.cooldown", 3},
          {"ability.power", 700},
          {"ability.repulsion.influenceRadius", 25},
          {"ability.repulsion.power", 1600},
          {"ability.repulsion.falloffFactor", 0.2}},
         {}},
        {"boost duration finds its boost replaced by repellent", BACTERIA_SLOW,
         {&BOOSTER_BOOST_DURATION_2, &BOOSTER_REPELLENT_2}, "repulsive boost",
         {{"ability.duration", 4},
          {"ability.cooldown", 5},
          {"ability.power", 700},
          {"ability.repulsion.influenceRadius", 25},
          {"ability.repulsion.power", 1600},
          {"ability.repulsion.falloffFactor", 0.2}},
         {}},
        {"long range keeps the phase as built; taser", BACTERIA_FAST, {&BOOSTER_LONG_RANGE_2, &BOOSTER_TASER_2},
         "burst",
         with(kFastBurst, {{"ability.burst.burstRadius", 49},
                           {"ability.burst.burstDuration", 0.625},
                           {"ability.burst.burstPower", 2500},
                           {"ability.stunDuration", 0.75}}),
         {}},
        {"fast pathogen, agility 1, acceleration 2", BACTERIA_FAST,
         {&BOOSTER_PATHOGEN_2, &BOOSTER_AGILITY_1, &BOOSTER_ACCELERATION_2}, "burst", kFastBurst,
         {{"infectionRate", '=', 1.5},
          {"headingResponse", '*', 0.8},
          {"maxTurnImpulse", '*', 1.3},
          {"counterTurnFactor", '*', 1.15},
          {"maxAngularSpeed", '*', 1.3},
          {"angularDamping", '*', 1.4},
          {"throttleRise", '*', 3.0},
          {"turnBoostFactor", '=', 0.4}}},
        {"fast agility 2", BACTERIA_FAST, {&BOOSTER_AGILITY_2}, "burst", kFastBurst,
         {{"headingResponse", '*', 0.5},
          {"maxTurnImpulse", '*', 1.7},
          {"counterTurnFactor", '*', 1.5},
          {"maxAngularSpeed", '*', 1.75},
          {"angularDamping", '*', 1.75}}},
        {"normal agility 2 (a fall), painkiller 1, plasma magnet 2", BACTERIA_NORMAL,
         {&BOOSTER_AGILITY_2, &BOOSTER_PAINKILLER_1, &BOOSTER_PLASMA_MAGNET_2}, "impulse boost", kImpulse,
         {{"headingResponse", '*', 0.9},
          {"maxTurnImpulse", '*', 1.5},
          {"counterTurnFactor", '*', 1.5},
          {"maxAngularSpeed", '*', 1.6},
          {"graceDuration", '+', 0.9},
          {"pickupRadius", '*', 2.2}}},
        {"normal agility 1 (a rise), acceleration 1", BACTERIA_NORMAL, {&BOOSTER_AGILITY_1, &BOOSTER_ACCELERATION_1},
         "impulse boost", kImpulse,
         {{"headingResponse", '*', 1.2},
          {"maxTurnImpulse", '*', 1.1},
          {"counterTurnFactor", '*', 1.15},
          {"maxAngularSpeed", '*', 1.2},
          {"throttleRise", '*', 1.5},
          {"turnBoostFactor", '=', 0.35}}},
        {"slow cheaper health, painkiller 2, plasma magnet 1, acceleration 2, agility 2", BACTERIA_SLOW,
         {&BOOSTER_CHEAPER_HEALTH_2, &BOOSTER_PAINKILLER_2, &BOOSTER_PLASMA_MAGNET_1, &BOOSTER_ACCELERATION_2,
          &BOOSTER_AGILITY_2},
         "constant boost", kConstant,
         {{"plasmaPerExtraHealth", '*', 0.5},
          {"graceDuration", '+', 2.5},
          {"pickupRadius", '*', 1.33},
          {"throttleRise", '*', 3.0},
          {"turnBoostFactor", '=', 0.6},
          {"headingResponse", '*', 0.7},
          {"maxTurnImpulse", '*', 1.7},
          {"counterTurnFactor", '*', 1.5},
          {"maxAngularSpeed", '*', 1.5}}},
        {"other microbes' boosters and no booster change nothing", BACTERIA_NORMAL,
         {&BOOSTER_TASER_2, &BOOSTER_LONG_RANGE_2, &BOOSTER_PATHOGEN_2, &BOOSTER_BOOST_DURATION_2,
          &BOOSTER_REPELLENT_2, &BOOSTER_CHEAPER_HEALTH_2, nullptr},
         "impulse boost", kImpulse, {}},
        {"the slow microbe ignores the normal one's boosters", BACTERIA_SLOW,
         {&BOOSTER_EXTRA_BOOST_2, &BOOSTER_SHOCKING_2, &BOOSTER_HEALTH_SUPPLEMENT_2}, "constant boost", kConstant, {}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<Player::Spec> base(makeSpecialAbilitySpecs(c.kind));
        std::unique_ptr<Player::Spec> built(makeSpecialAbilitySpecs(c.kind, c.boosters));
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(abilityOf(*built), c.ability);
        EXPECT_TRUE(built->specialActionSpec->name.empty());

        Fields expected;
        for (const auto& field : fieldsOf(*base))
            if (field.first.rfind("ability.", 0) != 0)
                expected.insert(field);
        for (const Change& change : c.changes) {
            ASSERT_TRUE(expected.count(change.field)) << change.field;
            double& value = expected[change.field];
            value = change.op == '*' ? value * change.value : change.op == '+' ? value + change.value : change.value;
        }
        for (const auto& field : c.abilityFields)
            expected[field.first] = field.second;

        const Fields actual = fieldsOf(*built);
        for (const auto& field : expected) {
            ASSERT_TRUE(actual.count(field.first)) << field.first;
            EXPECT_NEAR(actual.at(field.first), field.second, 1e-5 * std::max(1.0, std::fabs(field.second)))
                << field.first;
        }
        EXPECT_EQ(actual.size(), expected.size());
    }

    for (int kind : {3, -1})
        EXPECT_EQ(makeSpecialAbilitySpecs(kind, {&BOOSTER_SHOCKWAVE_2}), nullptr);
}

TEST_F(AbilitiesTest, ImpulseBoostKicksAlongTheHeadingOncePerUseWithAFlare)
{
    Player* player = makePlayer(BACTERIA_NORMAL); // kick 1300, 5 s cooldown
    b2Body* body = player->getBody();
    body->SetTransform(body->GetPosition(), 0.7f);
    const float mass = body->GetMass();
    SpecialActionController* ability = player->specialAction;
    ASSERT_TRUE(ability->activate());
    player->update(GameDirector::kStep); // the ability's step, no physics yet
    EXPECT_NEAR(body->GetLinearVelocity().x, -std::sin(0.7f) * 1300.0f / mass, 1e-3f);
    EXPECT_NEAR(body->GetLinearVelocity().y, std::cos(0.7f) * 1300.0f / mass, 1e-3f);
    EXPECT_EQ(sounds("impulse_boost.mp3"), 1); // the flare's start
    EXPECT_FALSE(ability->activate());         // cooling down
    for (int i = 0; i < 60; ++i)
        player->update(GameDirector::kStep);
    EXPECT_NEAR(speedAlongHeading(body), 1300.0f / mass, 1e-3f);
    EXPECT_EQ(sounds("impulse_boost.mp3"), 1);
}

TEST_F(AbilitiesTest, FlareStandsAheadOfTheTurnedTargetAndClosesIn)
{
    GameObject* target = makeTarget({10, 5}, 2.0f);
    target->setRotation(90.0f); // facing +x
    target->setLocalZOrder(40);
    const int id = effects()->create<BoostEffect>(target, 0.35f);
    auto flare = effect<BoostEffect>(id);
    ASSERT_NE(flare, nullptr);
    EXPECT_EQ(sounds("impulse_boost.mp3"), 1);
    cocos2d::SpriteExt* sprite = flare->getSprite();
    EXPECT_EQ(sprite->getParent(), static_cast<cocos2d::Node*>(layer));
    EXPECT_EQ(sprite->getLocalZOrder(), 41);
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 3.0f);
    EXPECT_FLOAT_EQ(sprite->getContentSize().height, 3.8f);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.85f));
    EXPECT_FLOAT_EQ(sprite->getRotation(), 90.0f);
    EXPECT_EQ(sprite->getOpacity(), 0);
    EXPECT_NEAR(flare->getOffset().x, 7.2f, 1e-4f);
    EXPECT_NEAR(flare->getOffset().y, 0.0f, 1e-4f);

    effects()->update(0.1f);
    EXPECT_NEAR(sprite->getPosition().x, 17.2f, 1e-4f); // placed, then the offset shrinks
    EXPECT_NEAR(flare->getOffset().x, 7.2f * 0.95f, 1e-4f);
    effects()->update(0.1f);
    EXPECT_NEAR(flare->getOffset().x, 7.2f * 0.95f * 0.95f, 1e-4f);
    for (int i = 0; i < 4; ++i)
        effects()->update(0.1f); // 0.35 s run out: it ends
    effects()->update(0.1f);
    EXPECT_EQ(effects()->get(id), nullptr);
    EXPECT_EQ(sprite->getParent(), nullptr);
}

TEST_F(AbilitiesTest, ConstantBoostPushesThroughTheWholePhaseWithATrail)
{
    Player* player = makePlayer(BACTERIA_SLOW); // 600 for 4 s, then 5 s cooldown
    auto* boost = dynamic_cast<ConstantBoostController*>(player->specialAction);
    ASSERT_NE(boost, nullptr);
    b2Body* body = player->getBody();
    ASSERT_TRUE(boost->activate());
    EXPECT_EQ(sounds("constant_boost.mp3"), 1);
    EXPECT_EQ(boost->trailEffectId, 0);
    steps(1);
    const int trailId = boost->trailEffectId;
    auto trail = effect<ParticleEffect>(trailId);
    ASSERT_NE(trail, nullptr);
    EXPECT_TRUE(trail->getParticleSystem()->isActive());
    EXPECT_EQ(trail->getParticleSystem()->getLocalZOrder(), player->getLocalZOrder() - 1);

    std::vector<float> speeds;
    int activeSteps = 1;
    for (; boost->isActive(); ++activeSteps) {
        EXPECT_TRUE(trail->getParticleSystem()->isActive());
        steps(1);
        speeds.push_back(speedAlongHeading(body));
    }
    // From progress 0 to the first step at 1 or more, both pushed.
    EXPECT_GE(activeSteps, 4 * 60 + 1);
    EXPECT_LE(activeSteps, 4 * 60 + 2);
    EXPECT_GT(speeds[60], 5.0f);
    EXPECT_GT(speeds.back(), speeds[120]); // still pushed up to the end of the phase
    speeds.push_back(speeds.back());
    EXPECT_FALSE(trail->getParticleSystem()->isActive());
    EXPECT_EQ(effect<ParticleEffect>(trailId), trail); // kept for the next use
    steps(60);
    EXPECT_LT(speedAlongHeading(body), speeds.back() * 0.5f); // coasting down

    while (!boost->isReady())
        steps(1);
    ASSERT_TRUE(boost->activate());
    steps(1);
    EXPECT_EQ(boost->trailEffectId, trailId);
    EXPECT_TRUE(trail->getParticleSystem()->isActive());
}

TEST_F(AbilitiesTest, PulsingBoostKicksOnlyAtTheStartOfEachPhase)
{
    Player* player = makePlayer(BACTERIA_NORMAL, {&BOOSTER_EXTRA_BOOST_2}); // 400 for 3 s, kick 1500
    auto* boost = dynamic_cast<PulsingConstantBoostController*>(player->specialAction);
    ASSERT_NE(boost, nullptr);
    b2Body* body = player->getBody();
    ASSERT_TRUE(boost->activate());
    EXPECT_EQ(sounds("constant_boost.mp3"), 1);
    player->update(GameDirector::kStep);
    EXPECT_NEAR(speedAlongHeading(body), 1500.0f / body->GetMass(), 1e-3f);
    EXPECT_EQ(sounds("impulse_boost.mp3"), 1);
    EXPECT_NE(boost->trailEffectId, 0);
    steps(3 * 60 + 5);
    EXPECT_FALSE(boost->isActive());
    EXPECT_EQ(sounds("impulse_boost.mp3"), 1);
}

TEST_F(AbilitiesTest, RepellentShovesBodiesAwayUnderAHaloButNeverTheMicrobesOwnChain)
{
    Player* player = makePlayer(BACTERIA_SLOW, {&BOOSTER_REPELLENT_2}); // radius 25, 4 s
    auto* boost = dynamic_cast<RepulsiveConstantBoostController*>(player->specialAction);
    ASSERT_NE(boost, nullptr);
    const std::set<b2Body*> links = linksOf(player);
    ASSERT_FALSE(links.empty());
    cocos2d::SpriteExt* halo = boost->getHalo();
    EXPECT_EQ(halo->getParent(), static_cast<cocos2d::Node*>(layer));
    EXPECT_FALSE(halo->isVisible());
    EXPECT_FLOAT_EQ(halo->getContentSize().width, 50.0f);

    FieldBody* drone = makeBody({12, 0});
    steps(30);
    EXPECT_NEAR(drone->getBody()->GetLinearVelocity().x, 0.0f, 1e-4f); // no field before the use

    ASSERT_TRUE(boost->activate());
    EXPECT_TRUE(halo->isVisible());
    EXPECT_EQ(halo->getOpacity(), 0);
    for (int i = 0; i < 60; ++i) {
        steps(1);
        advance(1, GameDirector::kStep); // the halo's fade runs on the engine's actions
        const RadialWorldQuery& query = boost->getRepulsion()->getQuery();
        for (b2Body* caught : query.bodies)
            ASSERT_FALSE(links.count(caught)) << "a link of the microbe's own tentacles was caught";
        ASSERT_FALSE(query.objectIds.count(player->getId()));
    }
    EXPECT_GT(drone->getBody()->GetLinearVelocity().x, 1.0f); // shoved away from the microbe
    EXPECT_EQ(halo->getOpacity(), 160);
    EXPECT_LT(halo->getPosition().distance(player->getPosition()), 1.0f);

    while (boost->isActive())
        steps(1);
    advance(20, GameDirector::kStep); // the 0.25 s fade-out, then hidden
    EXPECT_FALSE(halo->isVisible());
    FieldBody* late = makeBody(player->getPosition() + Vec2(0, 10));
    steps(10);
    EXPECT_LT(late->getBody()->GetLinearVelocity().Length(), 1e-3f); // the field is off
}

TEST_F(AbilitiesTest, BurstStunsWhatItCatchesInEveryRunningStepEvenForNoTime)
{
    Player* player = makePlayer(BACTERIA_FAST); // radius 28 over 0.5 s, stun 0
    auto* burst = dynamic_cast<BurstActionController*>(player->specialAction);
    ASSERT_NE(burst, nullptr);
    StunListener listener;
    objects()->addActionListener(&listener);
    StunCounter* counter = makeCounter({7, 0});
    ASSERT_NE(effect<GravityBurstEffect>(burst->getBurstEffectId()), nullptr); // its ring

    ASSERT_TRUE(burst->activate());
    EXPECT_TRUE(burst->activate()); // again while active: the burst restarts, the phase doesn't
    size_t expected = 0;
    for (int i = 0; i < 40; ++i) {
        steps(1);
        const auto caught = burst->getBurstController()->getCaughtObjects();
        ASSERT_FALSE(caught.count(player)) << "the microbe caught itself (or its tail)";
        if (burst->getBurstController()->getRemaining() > 0.0f && caught.count(counter))
            ++expected;
    }
    EXPECT_GT(expected, 1u); // stunned again in each step it was caught
    EXPECT_EQ(counter->durations, std::vector<float>(expected, 0.0f));
    EXPECT_EQ(listener.heard.size(), expected);
    EXPECT_GT(counter->getBody()->GetLinearVelocity().x, 1.0f); // pushed away
    objects()->removeActionListener(&listener);
}

TEST_F(AbilitiesTest, TaserStunsOnceForItsLength)
{
    Player* player = makePlayer(BACTERIA_FAST, {&BOOSTER_TASER_2});
    StunCounter* counter = makeCounter({10, 0});
    ASSERT_TRUE(player->specialAction->activate());
    steps(40);
    EXPECT_EQ(counter->durations, std::vector<float>{0.75f});
}

TEST_F(AbilitiesTest, ShockingLeavesTheShockwaveWhereTheMicrobeStartedAndKicksItOn)
{
    Player* player = makePlayer(BACTERIA_NORMAL, {&BOOSTER_SHOCKING_2}); // burst 35 for 0.66 s, stun 0.5
    auto* boost = dynamic_cast<BurstingImpulseBoostController*>(player->specialAction);
    ASSERT_NE(boost, nullptr);
    const int attachRing = boost->getBurstEffectId();
    steps(1); // the ring made on attach goes: this ability shows one only while in use
    EXPECT_EQ(boost->getBurstEffectId(), 0);
    EXPECT_EQ(effect<GravityBurstEffect>(attachRing), nullptr);

    StunCounter* counter = makeCounter({-12, 0});
    b2Body* body = player->getBody();
    const Vec2 start = player->getPosition();
    // Left where it was last used, 200 away: the new use starts at the
    // microbe, sound at full volume (level 3 of 4).
    boost->getBurstController()->setStoredPoint(start + Vec2(200, 0));
    ASSERT_TRUE(boost->activate());
    EXPECT_EQ(boost->getBurstController()->getCenter(), start);
    ASSERT_EQ(sounds("shockwave.mp3"), 1);
    for (const auto& sound : played())
        if (sound.first == "shockwave.mp3") {
            EXPECT_FLOAT_EQ(sound.second, 0.75f);
        }
    player->update(GameDirector::kStep); // the first step of the phase
    EXPECT_NEAR(speedAlongHeading(body), 1300.0f / body->GetMass(), 1e-2f);
    EXPECT_EQ(sounds("impulse_boost.mp3"), 1);
    EXPECT_NE(effect<GravityBurstEffect>(boost->getBurstEffectId()), nullptr);
    EXPECT_EQ(boost->getBurstController()->getCenter(), start);

    steps(30);
    EXPECT_GT(player->getPosition().distance(start), 3.0f); // the microbe moves on...
    EXPECT_EQ(boost->getBurstController()->getCenter(), start); // ...the shockwave stays
    EXPECT_FALSE(boost->getBurstController()->getCaughtObjects().count(player));
    EXPECT_EQ(counter->durations, std::vector<float>{0.5f});
    EXPECT_LT(counter->getBody()->GetLinearVelocity().x, -1.0f);

    steps(15); // past 0.66 s: the phase and its ring are over
    EXPECT_FALSE(boost->isActive());
    EXPECT_EQ(boost->getBurstEffectId(), 0);
}
