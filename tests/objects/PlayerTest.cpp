// The player microbe: its kinds as the shop builds them, contact reactions
// by the other object's type, grace after hits, extra health from plasma,
// one death; its controller's throttle and turning; the special action's
// timing.

#include <box2d/box2d.h>

#include "PlayerFixture.h"
#include "effects/BacteriaDeathEffect.h"
#include "effects/OrbitingEffect.h"
#include "gameplay/HealthBarLayer.h"
#include "gameplay/HudController.h"
#include "gameplay/Scoreboard.h"
#include "objects/SpecialAbilitySets.h"
#include "world/Chain.h"

using cocos2d::Vec2;

namespace {

// Something the player touches: a type, optionally damaging.
class Touchable : public GameObject {
public:
    class Spec : public GameObject::Spec {
    public:
        int type = ObjectType::DRONE;
        int damage = -1; // -1: not damaging
    };
    Touchable(GameDirector* director, const Spec& spec)
        : GameObject(director, spec.type, spec.damage >= 0 ? ObjectTrait::DAMAGING : 0), damage(spec.damage)
    {
    }
    int getContactDamage(int) override { return damage; }
    int damage;
};

// Counts what the timing step hands to the ability.
class CountingAction : public SpecialActionController {
public:
    class Spec : public SpecialActionController::Spec {
    public:
        GameObjectController* create(GameObject*) const override { return nullptr; }
    };
    using SpecialActionController::SpecialActionController;
    void apply(GameObject*, float progress) override { progresses.push_back(progress); }
    std::vector<float> progresses;
};

} // namespace

class PlayerTest : public PlayerFixture {
protected:
    int makeTouchable(int type, int damage)
    {
        Touchable::Spec touchable;
        touchable.type = type;
        touchable.damage = damage;
        return objects()->createObject<Touchable>(touchable);
    }
    void touch(Player* player, int otherId)
    {
        GameObject* other = objects()->getObject(otherId);
        player->onContact(nullptr, otherId, other->getType(), Vec2(1, 0), Vec2(0, 1));
    }
    // An ability that counts its steps, attached to `owner`; the caller
    // releases it.
    CountingAction* makeAction(float duration, float cooldown, GameObject* owner)
    {
        CountingAction::Spec actionSpec;
        actionSpec.duration = duration;
        actionSpec.cooldown = cooldown;
        auto* action = new CountingAction(gameDirector.get(), actionSpec);
        action->attach(owner);
        return action;
    }
    int flashes() const { return gameDirector->getHud()->getDamageFlashes(); }
    int combo() const { return gameDirector->getScoreboard()->getScore("combo kills"); }
};

TEST_F(PlayerTest, KindsCarryTheirNumbersChainsAndAbilities)
{
    struct Case {
        int kind;
        const char* name;
        int health;
        std::vector<int> links;
    };
    const Case cases[] = {
        {BACTERIA_NORMAL, "normal", 8, {8, 8, 8}},
        {BACTERIA_FAST, "fast", 5, {12}},
        {BACTERIA_SLOW, "slow", 12, {6, 6, 6, 3, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player* player = makePlayer(c.kind);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->getSpec().kindName, c.name);
        EXPECT_EQ(player->getHealth(), c.health);
        ASSERT_NE(player->specialAction, nullptr);
        EXPECT_TRUE(player->specialAction->isReady());
        ASSERT_EQ(player->getChains().size(), c.links.size());
        for (size_t i = 0; i < c.links.size(); ++i) {
            EXPECT_EQ(player->getChains()[i]->getBodies().size(), static_cast<size_t>(c.links[i])) << i;
            for (b2Body* link : player->getChains()[i]->getBodies())
                EXPECT_EQ(link->GetFixtureList()->GetFilterData().maskBits, 0);
        }
        EXPECT_EQ(player->getOrbitEffectIds().size(), 6u);
        EXPECT_EQ(player->getBody()->GetFixtureList()->GetFilterData().categoryBits, ObjectType::PLAYER);
        objects()->clear();
    }
    EXPECT_EQ(makeSpecialAbilitySpecs(3), nullptr);
}

TEST_F(PlayerTest, ContactReactionsDependOnWhatIsTouched)
{
    struct Case {
        int type;
        int damage;
        bool sound, burst, hit;
    };
    const Case cases[] = {
        {ObjectType::SENSOR, -1, false, false, false},
        {ObjectType::ARENA, 0, true, false, false},
        {ObjectType::SPECIAL_ZONE, -1, false, false, false},
        {ObjectType::DRONE, 1, false, true, true},
        {ObjectType::DEBRIS, 0, true, true, false}, // harmless: no grace, no flash
    };
    double clock = 20.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        recorder->setTime(clock += 5.0); // collision sounds don't pile up
        Player* player = makePlayer(BACTERIA_NORMAL);
        const int other = makeTouchable(c.type, c.damage);
        const int collisionsBefore = sounds("collision.mp3");
        const int flashesBefore = flashes();
        touch(player, other);
        EXPECT_EQ(sounds("collision.mp3") - collisionsBefore, c.sound ? 1 : 0);
        EXPECT_EQ(player->getContactBurst()->getRemaining() > 0.0f, c.burst);
        EXPECT_EQ(player->getHealth(), c.hit ? 7 : 8);
        EXPECT_EQ(player->getGraceTimer() > 0.0f, c.hit);
        EXPECT_EQ(flashes() - flashesBefore, c.hit ? 1 : 0);
        objects()->clear();
    }
}

TEST_F(PlayerTest, GraceCountsNewHitsOnlyAndEndsForObjectsStillTouching)
{
    Player* player = makePlayer(BACTERIA_NORMAL); // grace 1.5 s
    const int a = makeTouchable(ObjectType::DRONE, 1);
    const int b = makeTouchable(ObjectType::DRONE, 1);
    const int harmless = makeTouchable(ObjectType::DEBRIS, 0);
    touch(player, a);
    EXPECT_EQ(player->getHealth(), 7);
    // a keeps touching, the harmless one rests against it: nothing new.
    for (int i = 0; i < 30; ++i) {
        player->update(GameDirector::kStep);
        touch(player, a);
        touch(player, harmless);
    }
    EXPECT_EQ(combo(), 0);
    EXPECT_EQ(player->getHealth(), 7);
    // b arrives: a combo hit, grace prolonged (capped at its length).
    player->update(GameDirector::kStep);
    touch(player, a);
    touch(player, b);
    EXPECT_EQ(combo(), 2);
    EXPECT_FLOAT_EQ(player->getGraceTimer(), 1.5f);
    // Both stay until grace is over: then they hit again, as one hit.
    int steps = 0;
    while (player->getHealth() == 7 && steps++ < 200) {
        player->update(GameDirector::kStep);
        touch(player, a);
        touch(player, b);
    }
    EXPECT_EQ(combo(), 2);
    EXPECT_EQ(player->getHealth(), 6);
    EXPECT_EQ(flashes(), 2);
    EXPECT_GT(steps, 80); // 1.5 s of grace
}

TEST_F(PlayerTest, PlasmaBuysExtraHealthThatAbsorbsAHit)
{
    Player* player = makePlayer(BACTERIA_FAST); // 4 pickups for the first point, 2 at most
    const int playerId = static_cast<int>(player->getId());
    auto collect = [&] {
        FieldBody* pickup = makeBody({50, 50}, ObjectType::PICKUP);
        player->onPickupCollected(static_cast<int>(pickup->getId()), playerId);
    };
    for (int i = 0; i < 4; ++i)
        collect();
    EXPECT_EQ(player->getExtraHealth(), 1);
    EXPECT_EQ(player->getPlasmaPerExtraHealth(), 5);
    collect();
    // 1/5 + 1 + 5: the fraction is not lost to integer division.
    EXPECT_FLOAT_EQ(gameDirector->getHud()->getHealthBar()->getHealth(), 6.2f);
    EXPECT_EQ(gameDirector->getScoreboard()->getScore("plasma"), 50);
    EXPECT_EQ(sounds("plasma_pickup.mp3"), 5);
    // Someone else's pickup, or an id that is no pickup, counts nothing.
    player->onPickupCollected(playerId, playerId);
    EXPECT_EQ(gameDirector->getScoreboard()->getScore("plasma"), 50);

    const int drone = makeTouchable(ObjectType::DRONE, 1);
    touch(player, drone);
    EXPECT_EQ(player->getExtraHealth(), 0);
    EXPECT_EQ(player->getHealth(), 5);
    EXPECT_GT(player->getGraceTimer(), 0.0f);
    EXPECT_EQ(flashes(), 1);
    // An absorbed hit cuts no tail links.
    EXPECT_EQ(player->getChains()[0]->getBodies().size(), 12u);
}

TEST_F(PlayerTest, ThePlayerDiesOnce)
{
    Player* player = makePlayer(BACTERIA_FAST);
    player->health = 1;
    const std::uint32_t firstEffect = SpecialEffect::nextId();
    const int drone = makeTouchable(ObjectType::DRONE, 1);
    const int other = makeTouchable(ObjectType::DRONE, 1);
    touch(player, drone);
    touch(player, other);
    objects()->destroyObject(static_cast<int>(player->getId()));
    EXPECT_TRUE(player->isDead());
    EXPECT_FALSE(player->isVisible());
    int deathEffects = 0;
    for (std::uint32_t id = firstEffect; id < SpecialEffect::nextId(); ++id)
        deathEffects += effect<BacteriaDeathEffect>(id) != nullptr;
    EXPECT_EQ(deathEffects, 1);
    EXPECT_EQ(player->getBody()->GetFixtureList()->GetFilterData().maskBits, 0);
}

TEST_F(PlayerTest, ControllerEasesTheThrottleAndTurnsTowardsTheHeading)
{
    Player* player = makePlayer(BACTERIA_NORMAL); // rise 0.02, fall 1
    PlayerController* controller = player->getController();
    controller->targetThrottle = 1.0f;
    for (int i = 0; i < 20; ++i)
        controller->update(player, GameDirector::kStep);
    EXPECT_NEAR(controller->throttle, 1.0f - std::pow(0.98f, 20.0f), 1e-4f); // about 0.33
    for (int i = 0; i < 40; ++i)
        controller->update(player, GameDirector::kStep);
    EXPECT_NEAR(controller->throttle, 0.70f, 0.01f);
    controller->targetThrottle = 0.0f;
    controller->update(player, GameDirector::kStep);
    EXPECT_EQ(controller->throttle, 0.0f);

    // At rest, a quarter turn asks for the full impulse at once.
    b2Body* body = player->getBody();
    body->SetAngularVelocity(0.0f);
    controller->targetHeading = 1.5707964f;
    controller->update(player, GameDirector::kStep);
    EXPECT_NEAR(body->GetAngularVelocity(), 11.25f / body->GetInertia(), 1e-3f);
    // Spinning beyond the limit the same way: no more impulse; against
    // the spin the counter-turn still acts.
    body->SetAngularVelocity(5.0f);
    controller->update(player, GameDirector::kStep);
    EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 5.0f);
    body->SetAngularVelocity(-5.0f);
    controller->update(player, GameDirector::kStep);
    EXPECT_GT(body->GetAngularVelocity(), -5.0f);

    // Thrust pushes along the facing at full throttle; none at zero. A
    // plain microbe without tails, so nothing else pulls at the body.
    objects()->clear();
    Player::Spec plain(nullptr, Vec2(0, 0), GravityBurstController::Spec());
    FixtureParams params;
    params.categoryBits = ObjectType::PLAYER;
    plain.addCircleFixture(1.0f, cocos2d::Color4B(), params);
    player = dynamic_cast<Player*>(objects()->getObject(plain.create(gameDirector.get())));
    ASSERT_NE(player, nullptr);
    controller = player->getController();
    body = player->getBody();
    controller->targetHeading = 0.0f;
    controller->throttle = 1.0f;
    controller->targetThrottle = 1.0f;
    controller->update(player, GameDirector::kStep);
    world->Step(GameDirector::kStep, 8, 5);
    // 750 for one step on a mass of pi.
    EXPECT_NEAR(body->GetLinearVelocity().y, 750.0f / body->GetMass() * GameDirector::kStep, 1e-3f);
    EXPECT_NEAR(body->GetLinearVelocity().x, 0.0f, 1e-4f);
    world->ClearForces();
    body->SetLinearVelocity(b2Vec2(0, 0));
    controller->throttle = 0.0f;
    controller->targetThrottle = 0.0f;
    controller->update(player, GameDirector::kStep);
    world->Step(GameDirector::kStep, 8, 5);
    EXPECT_NEAR(body->GetLinearVelocity().Length(), 0.0f, 1e-5f);
    objects()->clear();
}

TEST_F(PlayerTest, SpecialActionTriggersOnlyWhenPlayingAndReady)
{
    Player* player = makePlayer(BACTERIA_NORMAL);
    PlayerController* controller = player->getController();
    EXPECT_TRUE(controller->triggerSpecialAction());
    EXPECT_FALSE(controller->triggerSpecialAction()); // active, not ready
    gameDirector->setState(GameState::PAUSED, true);
    EXPECT_FALSE(controller->triggerSpecialAction());
}

TEST_F(PlayerTest, ActionWithoutDurationAppliesOnceWithFullProgress)
{
    GameObject* owner = makeTarget({0, 0});
    CountingAction* action = makeAction(0.0f, 1.0f, owner);
    EXPECT_EQ(action->getActiveProgress(), 1.0f);
    EXPECT_TRUE(action->activate());
    for (int i = 0; i < 10; ++i)
        action->update(owner, 0.25f);
    EXPECT_EQ(action->progresses, std::vector<float>{1.0f});
    EXPECT_EQ(sounds("action_charged.mp3"), 1);
    EXPECT_TRUE(action->isReady());
    action->detachAll();
    action->release();
}

TEST_F(PlayerTest, ActionRunsItsPhaseThenCoolsDownBeforeTheReadySound)
{
    GameObject* owner = makeTarget({0, 0});
    CountingAction* action = makeAction(0.5f, 1.0f, owner);
    EXPECT_FALSE(action->isActive());
    EXPECT_EQ(action->getCooldownProgress(), 1.0f);
    EXPECT_TRUE(action->activate());
    action->update(owner, 0.25f);
    EXPECT_TRUE(action->activate()); // again while active: no restart
    action->update(owner, 0.25f);
    action->update(owner, 0.25f); // progress 1: the phase ends here
    EXPECT_EQ(action->progresses, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_FALSE(action->activate()); // cooling down
    EXPECT_FLOAT_EQ(action->getCooldownProgress(), 0.0f);
    action->update(owner, 0.5f);
    EXPECT_FLOAT_EQ(action->getCooldownProgress(), 0.5f);
    EXPECT_EQ(sounds("action_charged.mp3"), 0);
    action->update(owner, 0.5f); // the ready sound, and nothing applied
    EXPECT_EQ(sounds("action_charged.mp3"), 1);
    EXPECT_EQ(action->progresses.size(), 3u);
    EXPECT_TRUE(action->isReady());
    action->detachAll();
    action->release();
}

TEST_F(PlayerTest, OrbitingPartsSwirlOutOnUseAndBackWhenReady)
{
    Player* player = makePlayer(BACTERIA_NORMAL); // impulse boost: 5 s cooldown
    auto parts = [&] {
        std::vector<std::shared_ptr<OrbitingEffect>> found;
        for (int id : player->getOrbitEffectIds())
            found.push_back(effect<OrbitingEffect>(id));
        return found;
    };
    ASSERT_TRUE(player->getController()->triggerSpecialAction());
    for (int i = 0; i < 40; ++i) // 0.67 s: past the 0.45 s swirl
        effects()->update(GameDirector::kStep);
    for (const auto& part : parts()) {
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getSprite()->getOpacity(), 0);
        EXPECT_FLOAT_EQ(part->radiusFactor, 4.0f);
    }
    // The cooldown runs out in the player's steps; the parts come back.
    for (int i = 0; i < 6 * 60 && !player->specialAction->isReady(); ++i)
        player->update(GameDirector::kStep);
    ASSERT_TRUE(player->specialAction->isReady());
    for (int i = 0; i < 40; ++i)
        effects()->update(GameDirector::kStep);
    for (const auto& part : parts()) {
        EXPECT_EQ(part->getSprite()->getOpacity(), 255);
        EXPECT_FLOAT_EQ(part->radiusFactor, 1.0f);
    }
}

TEST_F(PlayerTest, HitsShortenEachKindsChainsInItsOwnWay)
{
    auto links = [](Player* player) {
        std::vector<int> counts;
        for (Chain* chain : player->getChains())
            counts.push_back(static_cast<int>(chain->getBodies().size()));
        return counts;
    };
    using Counts = std::vector<int>;
    {
        SCOPED_TRACE("fast: the tail loses two links a hit");
        Player* player = makePlayer(BACTERIA_FAST);
        for (int hit = 0; hit < 5; ++hit)
            player->takeDamage(1);
        EXPECT_EQ(links(player), Counts{2});
        objects()->clear();
    }
    {
        SCOPED_TRACE("normal: side tails together, then the tail");
        Player* player = makePlayer(BACTERIA_NORMAL);
        for (int hit = 0; hit < 3; ++hit)
            player->takeDamage(1);
        EXPECT_EQ(links(player), (Counts{8, 2, 2}));
        for (int hit = 0; hit < 4; ++hit)
            player->takeDamage(1);
        EXPECT_EQ(links(player), (Counts{2, 2, 2}));
        player->takeDamage(0); // absorbed: nothing
        EXPECT_EQ(links(player), (Counts{2, 2, 2}));
        objects()->clear();
    }
    {
        SCOPED_TRACE("slow: short tentacles go whole, rear ones are cut to four first");
        Player* player = makePlayer(BACTERIA_SLOW);
        for (int hit = 0; hit < 6; ++hit)
            player->takeDamage(1);
        EXPECT_EQ(links(player), (Counts{6, 6, 6}));
        player->takeDamage(1);
        EXPECT_EQ(links(player), (Counts{6, 6, 4}));
        player->takeDamage(1);
        EXPECT_EQ(links(player), (Counts{6, 6}));
        for (int hit = 0; hit < 4; ++hit)
            player->takeDamage(1);
        EXPECT_TRUE(links(player).empty());
    }
}

TEST_F(PlayerTest, TheFastBodyPictureEasesBackFromItsStretch)
{
    Player* player = makePlayer(BACTERIA_FAST);
    cocos2d::SpriteExt* picture = player->getSprite();
    ASSERT_NE(picture, nullptr);
    picture->setScaleX(0.91f);
    picture->setScaleY(1.14f);
    for (int i = 0; i < 12; ++i)
        player->update(GameDirector::kStep);
    EXPECT_NEAR(picture->getScaleX(), 1.0f, 0.01f);
    EXPECT_NEAR(picture->getScaleY(), 1.0f, 0.01f);
}

TEST_F(PlayerTest, TheShockwaveFadesWithThePlayersDistance)
{
    Player* player = makePlayer(BACTERIA_NORMAL); // at (0, 0)
    ASSERT_EQ(gameDirector->getPlayerPosition(), Vec2(0, 0));
    GravityBurstController::Spec spec;
    spec.burstDuration = 1.0f;
    for (float distance : {150.0f, 301.0f}) {
        GameObject* centre = makeTarget({distance, 0});
        auto* burst = static_cast<GravityBurstController*>(spec.create(centre));
        burst->startBurst();
    }
    std::vector<float> volumes;
    for (const auto& sound : played())
        if (sound.first == "shockwave.mp3")
            volumes.push_back(sound.second);
    ASSERT_EQ(volumes.size(), 1u); // 301 away: silent
    EXPECT_FLOAT_EQ(volumes[0], 0.75f * 0.5f); // level 3 of 4, then half
    (void)player;
}
