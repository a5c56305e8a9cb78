#include "objects/Player.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <box2d/box2d.h>

#include "ParticleSystem.h"
#include "Sprite.h"
#include "TweenFunction.h"
#include "app/AudioManager.h"
#include "effects/BacteriaDeathEffect.h"
#include "effects/CollisionEffect.h"
#include "effects/OrbitingEffect.h"
#include "effects/ParticleEffect.h"
#include "effects/ParticleEmitterProps.h"
#include "effects/SpecialEffectsManager.h"
#include "gameplay/GameDirector.h"
#include "gameplay/Scoreboard.h"
#include "objects/ArenaHelpers.h"
#include "objects/BurstActionController.h"
#include "objects/SpecialActionController.h"
#include "resources/Images.h"
#include "resources/Sounds.h"
#include "world/Chain.h"
#include "world/GameObjectManager.h"
#include "world/SpecRegistry.h"

using cocos2d::Vec2;

namespace {

// A plain copy of one node's place and look.
void copyNodeProperties(const cocos2d::Node* from, cocos2d::Node* to)
{
    to->setPosition(from->getPosition());
    to->setRotation(from->getRotation());
    to->setAnchorPoint(from->getAnchorPoint());
    to->setContentSize(from->getContentSize());
    to->setScaleX(from->getScaleX());
    to->setScaleY(from->getScaleY());
    to->setLocalZOrder(from->getLocalZOrder());
    to->setVisible(from->isVisible());
    to->setCascadeOpacityEnabled(from->isCascadeOpacityEnabled());
    to->setCascadeColorEnabled(from->isCascadeColorEnabled());
}

cocos2d::Node* cloneNodeTree(const cocos2d::Node* node, const std::function<bool(const cocos2d::Node*)>& keep);

// A new sprite of the same texture, rectangle, size and colour.
cocos2d::Sprite* cloneSprite(const cocos2d::Sprite* sprite)
{
    cocos2d::Sprite* copy = cocos2d::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
    if (!copy)
        return nullptr;
    copyNodeProperties(sprite, copy);
    copy->setColor(sprite->getColor());
    copy->setOpacity(sprite->getOpacity());
    return copy;
}

cocos2d::Node* cloneChild(const cocos2d::Node* child, const std::function<bool(const cocos2d::Node*)>& keep)
{
    if (const auto* sprite = dynamic_cast<const cocos2d::Sprite*>(child))
        return cloneSprite(sprite);
    return cloneNodeTree(child, keep);
}

// The node's picture as plain nodes and sprites, without the children
// `keep` turns down.
cocos2d::Node* cloneNodeTree(const cocos2d::Node* node, const std::function<bool(const cocos2d::Node*)>& keep)
{
    cocos2d::Node* copy = cocos2d::Node::create();
    copyNodeProperties(node, copy);
    for (const cocos2d::Node* child : node->getChildren()) {
        if (!keep(child))
            continue;
        if (cocos2d::Node* clone = cloneChild(child, keep))
            copy->addChild(clone, clone->getLocalZOrder());
    }
    return copy;
}

cocos2d::SpriteExt* makeSprite(const Gfx& gfx)
{
    cocos2d::SpriteExt* sprite = cocos2d::SpriteExt::create(gfx.getName());
    return sprite ? sprite : cocos2d::SpriteExt::create();
}

} // namespace

// ---- Player::Spec ----

Player::Spec::Spec(SpecialActionController::Spec* specialActionSpec_, Vec2 position_,
                   GravityBurstController::Spec contactBurst_)
    : PhysicsGameObject::Spec(position_), contactBurst(std::move(contactBurst_)),
      specialActionSpec(specialActionSpec_)
{
    zOrder = 40;
    name = "PLAYER";
    dynamic = true;
    contactBurst.objectTypeMask = static_cast<int>(0xFFFFFBFFu); // all but pickups
}

Player::Spec::~Spec() { delete specialActionSpec; }

int Player::Spec::create(GameDirector* director) const { return ObjectMakers::make(*this, director, 0); }

// ---- Player ----

Player::Player(GameDirector* director_, const Spec& spec_)
    : PhysicsGameObject(director_, ObjectType::PLAYER,
                        ObjectTrait::DESTROYABLE | ObjectTrait::COLLIDABLE | ObjectTrait::DAMAGING, spec_),
      health(spec_.health), plasmaPerExtraHealth(static_cast<int>(spec_.plasmaPerExtraHealth)),
      infectionRate(spec_.infectionRate), thrust(spec_.thrust), maxTurnImpulse(spec_.maxTurnImpulse),
      headingResponse(spec_.headingResponse), counterTurnFactor(spec_.counterTurnFactor),
      maxAngularSpeed(spec_.maxAngularSpeed),
      burstIndicatorBaseScale(spec_.contactBurst.burstRadius > 0.0f
                                  ? spec_.contactBurst.startRadius / spec_.contactBurst.burstRadius
                                  : 1.0f),
      burstCooldown(spec_.burstCooldown), graceDuration(spec_.graceDuration), stunDuration(spec_.stunDuration),
      spec(&spec_)
{
    controller = static_cast<PlayerController*>(spec_.controllerSpec.create(this));

    burstIndicator = makeSprite(GFX_REPULSOR_BURST);
    burstIndicator->setColor(cocos2d::Color3B(255, 0, 0));
    const float ring = 2.0f * 1.125f * spec_.contactBurst.burstRadius;
    burstIndicator->setContentSize(cocos2d::Size(ring, ring));
    burstIndicator->setVisible(false);
    burstIndicator->setScale(burstIndicatorBaseScale);
    burstIndicator->setOpacity(128);
    addChild(burstIndicator, -1);

    graceGlow = makeSprite(GFX_WARMUP_BURST);
    const float glow = 3.2f * getRadius();
    graceGlow->setContentSize(cocos2d::Size(glow, glow));
    graceGlow->setColor(cocos2d::Color3B(255, 166, 37));
    graceGlow->setVisible(false);
    addChild(graceGlow, 1);
}

Player::~Player()
{
    cocos2d::safeRelease(trailParticles);
    for (Chain* chain : chains)
        chain->release();
}

void Player::onAddedToWorld()
{
    GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
    if (manager)
        manager->addActionListener(this);
    if (spec->specialActionSpec)
        specialAction = dynamic_cast<SpecialActionController*>(spec->specialActionSpec->create(this));
    if (manager) {
        contactBurst = manager->createController<GravityBurstController>(this, spec->contactBurst);
        GravityBurstController::Spec pickups = spec->contactBurst;
        pickups.burstPower = 300.0f;
        pickups.objectTypeMask = ObjectType::PICKUP;
        pickupBurst = manager->createController<GravityBurstController>(this, pickups);
    }

    SpecialEffectsManager* effects = director ? director->getEffectsManager() : nullptr;
    if (!effects)
        return;
    const float r = getRadius();
    ParticleEmitterProps props(0, GFX_PARTICLE_BUBBLE.getName());
    props.setMaxParticles(120);
    props.setAngle(0.0f);
    props.setAngleVariance(90.0f);
    props.setDuration(-1.0f);
    props.setSourcePositionVariance(Vec2(0.8f * r, 0.8f * r));
    props.setParticleLifespan(1.0f);
    props.setParticleLifespanVariance(0.2f);
    props.setStartColor(cocos2d::Color4F(0.5569f, 0.0588f, 0.2471f, 1.0f));
    props.setStartColorVariance(cocos2d::Color4F(0, 0, 0, 0));
    props.setFinishColor(cocos2d::Color4F(0.5569f, 0.0588f, 0.2471f, 0.0f));
    props.setFinishColorVariance(cocos2d::Color4F(0, 0, 0, 0));
    props.setStartParticleSize(0.6f);
    props.setStartParticleSizeVariance(0.2f);
    props.setFinishParticleSize(5.0f);
    props.setFinishParticleSizeVariance(1.5f);
    const int trailId = effects->create<ParticleEffect>(getLocalZOrder() - 1, props,
                                                        ParticleEffect::FollowFlags(true, false), Vec2(), 1,
                                                        static_cast<GameObject*>(this));
    if (auto trail = std::dynamic_pointer_cast<ParticleEffect>(effects->get(trailId))) {
        trailParticles = trail->getParticleSystem();
        cocos2d::safeRetain(trailParticles);
    }

    struct Part {
        float radius, speed, size;
    };
    const Part parts[] = {{1.4f, 370, 0.9f},  {1.5f, 150, 0.95f}, {1.55f, 270, 1.0f},
                          {1.75f, -273, 1.0f}, {1.9f, -225, 1.1f}, {2.1f, -327, 1.2f}};
    for (const Part& part : parts) {
        OrbitingEffect::Spec orbit(static_cast<float>(static_cast<int>(part.radius * r)),
                                   GFX_SPECIAL_MOVE_SWIRL.getName(),
                                   cocos2d::Size(2.6f * part.size, 1.0f * part.size), part.speed,
                                   cocos2d::Color3B::BLACK);
        orbitEffectIds.push_back(effects->create<OrbitingEffect>(static_cast<GameObject*>(this), orbit));
    }
}

void Player::update(float dt)
{
    const bool wasBursting = contactBurst && contactBurst->getRemaining() > 0.0f;
    const bool wasReady = specialAction && specialAction->isReady();
    // What touched in the last step's contact reports.
    touchingBefore.swap(touchingNow);
    touchingNow.clear();

    PhysicsGameObject::update(dt);
    updateControllers(dt);

    if (graceTimer > 0.0f) {
        graceTimer -= dt;
        graceGlow->setVisible(true);
        const float left = std::max(graceTimer, 0.0f) / graceDuration;
        graceGlow->setOpacity(
            static_cast<uint8_t>(static_cast<int>(200.0f * cocos2d::tweenfunc::easeOut(left, 4.0f)) & 255));
    } else {
        graceGlow->setVisible(false);
    }
    if (collisionSoundTimer > 0.0f)
        collisionSoundTimer -= dt;

    const bool bursting = contactBurst && contactBurst->getRemaining() > 0.0f;
    if (wasBursting && !bursting) {
        burstIndicator->setVisible(false);
        burstIndicator->setScale(burstIndicatorBaseScale);
        burstCooldownTimer = burstCooldown;
    } else if (burstCooldownTimer > 0.0f) {
        burstCooldownTimer -= dt;
    }
    if (bursting) {
        burstIndicator->setVisible(true);
        const float burstRadius = spec->contactBurst.burstRadius;
        burstIndicator->setScale(burstRadius > 0.0f ? contactBurst->getCurrentRadius() / burstRadius : 1.0f);
        const int faded = static_cast<int>(burstIndicatorMaxOpacity * contactBurst->getProgress()) & 255;
        burstIndicator->setOpacity(static_cast<uint8_t>(static_cast<int>(burstIndicatorMaxOpacity - faded) & 255));
        stunCaughtObjects(director, contactBurst, stunDuration);
    }

    if (trailParticles && controller) {
        const float t = controller->throttle;
        trailParticles->setStartColor(cocos2d::Color4F(1.0f, 0.4275f, 0.4784f, 0.1f + 0.4f * t));
        if (t > 0.1f) {
            trailParticles->setEmissionRate(std::pow(t, 1.5f) * 80.0f);
            trailParticles->setSpeed(-4.0f * t);
        } else {
            trailParticles->setEmissionRate(0.0f);
        }
    }
    for (Chain* chain : chains)
        chain->update(dt);
    if (specialAction && !wasReady && specialAction->isReady())
        playSpecialMoveReadyAnimation();
}

int Player::getContactDamage(int otherType) { return otherType == ObjectType::DRONE ? 1000 : 0; }

void Player::interpolate(float alpha)
{
    PhysicsGameObject::interpolate(alpha);
    for (Chain* chain : chains)
        chain->interpolate(alpha);
}

void Player::updateVisibility(const cocos2d::Rect&) {}

void Player::onContact(b2Fixture*, int otherId, int otherType, const Vec2& relativeVelocity, const Vec2& point)
{
    if (dead || otherType == ObjectType::SENSOR)
        return;
    if (otherType != ObjectType::DRONE && otherType != ObjectType::SPECIAL_ZONE && collisionSoundTimer <= 0.0f) {
        playEffect(&GAME_COLLISION, false, 1.0f);
        collisionSoundTimer = 0.8f;
    }
    if (otherType == ObjectType::ARENA || otherType == ObjectType::SPECIAL_ZONE)
        return;
    if (contactBurst && contactBurst->getRemaining() <= 0.0f && burstCooldownTimer <= 0.0f) {
        contactBurst->startBurst();
        if (pickupBurst)
            pickupBurst->startBurst();
    }

    GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
    GameObject* other = manager ? manager->getObject(otherId) : nullptr;
    if (other && other->hasTrait(ObjectTrait::DAMAGING)) {
        if (!touchingBefore.count(otherId))
            stillTouchingHitters.erase(otherId); // a fresh touch
        touchingNow.insert(otherId);
        // Only a contact that deals damage is a hit: resting against a
        // harmless object starts no grace, no flash and no combo.
        int damage = other->getContactDamage(ObjectType::PLAYER);
        if (damage > 0) {
            if (graceTimer <= 0.0f) {
                graceHitCount = 0;
                stillTouchingHitters.insert(otherId);
                if (extraHealth > 0) {
                    extraHealth -= 1;
                    damage = 0;
                }
                takeDamage(damage);
            } else if (!stillTouchingHitters.count(otherId)) {
                // A new hit while invulnerable.
                stillTouchingHitters.insert(otherId);
                graceHitCount += 1;
                const float add = std::max((0.5f - 0.1f * static_cast<float>(graceHitCount)) * graceDuration, 0.1f);
                graceTimer = std::clamp(graceTimer + add, 0.0f, graceDuration);
                if (Scoreboard* scoreboard = director->getScoreboard())
                    scoreboard->addScore("combo kills", 2 * graceHitCount, nullptr);
            }
        }
    }
    if (health <= 0 && !dead && manager)
        manager->destroyObject(static_cast<int>(getId()));
    if (director && director->getEffectsManager())
        director->getEffectsManager()->create<CollisionEffect>(point, relativeVelocity);
}

void Player::takeDamage(int points)
{
    graceTimer = graceDuration;
    health -= points;
    if (director)
        director->flashDamage();
    showHealth();
}

void Player::showHealth()
{
    if (!director)
        return;
    const float fraction = plasmaPerExtraHealth > 0
                               ? static_cast<float>(plasmaProgress) / static_cast<float>(plasmaPerExtraHealth)
                               : 0.0f;
    director->setHealth(fraction + static_cast<float>(extraHealth) + static_cast<float>(health));
}

void Player::onPickupCollected(int pickupId, int collectorId)
{
    if (collectorId != static_cast<int>(getId()) || !director)
        return;
    GameObjectManager* manager = director->getObjectManager();
    GameObject* pickup = manager ? manager->getObject(pickupId) : nullptr;
    if (!pickup || pickup->getType() != ObjectType::PICKUP)
        return;
    if (Scoreboard* scoreboard = director->getScoreboard()) {
        scoreboard->addScore("plasma", 10, nullptr);
        scoreboard->addStat("plasma_count", 1.0f);
    }
    if (health > 0 && extraHealth < spec->maxExtraHealth) {
        plasmaProgress += 1;
        if (plasmaProgress >= plasmaPerExtraHealth) {
            plasmaProgress = 0;
            plasmaPerExtraHealth += 1;
            extraHealth += 1;
        }
        showHealth();
    }
    playEffect(&GAME_PLASMA_PICKUP, false, 1.0f);
}

void Player::onDestroy()
{
    if (dead)
        return;
    dead = true;
    orbitEffectIds.clear();
    if (SpecialEffectsManager* effects = director ? director->getEffectsManager() : nullptr) {
        cocos2d::Node* picture =
            cloneNodeTree(this, [this](const cocos2d::Node* child) { return child != burstIndicator; });
        const b2Vec2 v = body ? body->GetLinearVelocity() : b2Vec2(0, 0);
        effects->create<BacteriaDeathEffect>(picture, Vec2(v.x, v.y));
    }
    filterOutBody(body);
    setHidden(true);
    setVisible(false);
}

void Player::addChain(Chain* chain)
{
    if (!chain)
        return;
    chain->retain();
    chain->setUserObject(this);
    for (b2Body* link : chain->getBodies())
        link->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<cocos2d::Node*>(chain));
    chains.push_back(chain);
    if (cocos2d::Node* parent = getParent())
        parent->addChild(chain, getLocalZOrder() - 1);
}

void Player::removeChain(Chain* chain)
{
    if (!chain)
        return;
    auto it = std::find(chains.begin(), chains.end(), chain);
    if (it != chains.end()) {
        // Before it leaves: leaving destroys the link bodies.
        for (b2Body* link : chain->getBodies())
            link->GetUserData().pointer = 0;
    }
    if (chain->getParent())
        chain->getParent()->removeChild(chain, true);
    if (it == chains.end())
        return;
    chains.erase(it);
    chain->setUserObject(nullptr);
    chain->release();
}

void Player::playSpecialMoveAnimation() { swirlParts(false); }

void Player::playSpecialMoveReadyAnimation() { swirlParts(true); }

void Player::swirlParts(bool reverse)
{
    SpecialEffectsManager* effects = director ? director->getEffectsManager() : nullptr;
    if (!effects)
        return;
    for (int id : orbitEffectIds) {
        if (auto effect = effects->get(id)) {
            SpecialMoveSwirlyAnimator animator;
            animator.reverse = reverse;
            effect->clearAnimators();
            effect->addAnimator(animator);
        }
    }
}

void Player::onRemovedFromWorld()
{
    if (GameObjectManager* manager = director ? director->getObjectManager() : nullptr)
        manager->removeActionListener(this);
    for (Chain* chain : chains) {
        for (b2Body* link : chain->getBodies())
            link->GetUserData().pointer = 0;
        if (chain->getParent())
            chain->getParent()->removeChild(chain, true);
        chain->setUserObject(nullptr);
        chain->release();
    }
    chains.clear();
    cocos2d::safeRelease(trailParticles);
    PhysicsGameObject::onRemovedFromWorld();
}

bool Player::SpecialMoveSwirlyAnimator::operator()(float dt, SpecialEffect* effect)
{
    auto* orbiting = dynamic_cast<OrbitingEffect*>(effect);
    if (!orbiting)
        return false;
    float p = std::clamp(elapsed / duration, 0.0f, 1.0f);
    if (reverse)
        p = 1.0f - p;
    orbiting->speedFactor = 1.0f + speedGain * p;
    orbiting->radiusFactor = 1.0f + radiusGain * p;
    if (cocos2d::SpriteExt* sprite = orbiting->getSprite()) {
        sprite->setScale(1.0f + scaleGain * p);
        sprite->setOpacity(static_cast<uint8_t>(static_cast<int>((1.0f - p) * 255.0f) & 255));
    }
    const bool keep = elapsed <= duration;
    elapsed += dt;
    return keep;
}
