#include "objects/Pickup.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Sprite.h"
#include "TweenFunction.h"
#include "app/AudioManager.h"
#include "app/Random.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "resources/Images.h"
#include "resources/Sounds.h"
#include "world/GameObjectManager.h"

using cocos2d::Vec2;

namespace {
const cocos2d::Color3B kPlasmaGreen(0, 112, 0);
constexpr int kSpikeCount = 9;
} // namespace

Pickup::Spec::Spec(Vec2 position_) : PhysicsGameObject::Spec(position_)
{
    zOrder = 31;
    FixtureParams params;
    params.bodyType = 2;
    params.density = 1.5f;
    params.friction = 0.5f;
    params.restitution = 0.5f;
    params.spare1 = 0.0f;
    params.spare2 = 1.1f;
    params.isSensor = false;
    params.categoryBits = ObjectType::PICKUP;
    params.maskBits = ObjectType::ARENA | ObjectType::GRAVITON | ObjectType::DEBRIS;
    addCircleFixture(1.0f, cocos2d::Color4B(255, 0, 0, 255), params);
    setTexture(GFX_PLASMA_CORE.getName(), cocos2d::Size(2.7f, 2.7f), Vec2(0.5f, 0.5f));
    linearDamping = 1.0f;
    angularDamping = 3.0f;
    dynamic = true;
}

int Pickup::Spec::createSpawned(GameDirector* director, int spawnerId) const
{
    GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
    return manager ? manager->createObject<Pickup>(*this, spawnerId) : 0;
}

int Pickup::Spec::create(GameDirector* director) const { return createSpawned(director, 0); }

Pickup::Pickup(GameDirector* director_, const Spec& spec_)
    : PhysicsGameObject(director_, ObjectType::PICKUP, ObjectTrait::PICKUP_MARK, spec_), spec(spec_)
{
    setPosition(spec.position);
    collectQuery.centre = spec.position;
    collectQuery.setRadius(spec.collectRadius);
    collectQuery.typeFilter = spec.collectorType;
    machine.addState(new Machine::State(PickupStateId::IDLE, PickupStateId::IDLE));
    setCascadeOpacityEnabled(true);
}

Pickup::~Pickup() = default;

PickupStateId Pickup::getStateId() const
{
    return machine.currentState ? machine.currentState->id : PickupStateId::IDLE;
}

void Pickup::onAddedToWorld()
{
    buildStateMachine();
    if (body && body->GetType() == b2_dynamicBody) {
        const Vec2 impulse = spec.velocity * kLaunchImpulse;
        body->ApplyLinearImpulse(b2Vec2(impulse.x, impulse.y), body->GetWorldCenter(), true);
    }
}

void Pickup::buildStateMachine()
{
    using State = Machine::State;
    auto finished = [](State&, float progress) { return progress >= 1.0f; };
    // Keeps the pickup alive while its own callbacks take its body away.
    auto dropBody = [this](State&) {
        retain();
        destroyBody();
        release();
    };

    auto* appear = new State(PickupStateId::APPEAR, PickupStateId::ALIVE);
    appear->setDuration(spec.appearDuration)->setIsFinished(finished);
    appear->setOnEnter([this](State& state) {
        lastTrailPoint = getPosition();
        if (sprite) {
            sprite->setOpacity(0);
            sprite->runAction(cocos2d::EaseIn::create(cocos2d::FadeTo::create(state.duration, 255), 2.2f));
        }
    });
    appear->setOnUpdate([this](State&, float, float progress) {
        const float q = 1.0f - progress;
        if (q <= 0.0001f)
            return;
        collectQuery.centre = getPosition();
        const float opacity = cocos2d::tweenfunc::easeOut(q, 0.4f) * 0.9f + 0.1f;
        spawnTrail(lastTrailPoint, getPosition(), kPlasmaGreen, opacity, 0.45f);
        lastTrailPoint = getPosition();
    });
    appear->setOnExit([this](State&) {
        runAction(cocos2d::RepeatForever::create(cocos2d::RotateBy::create(4.0f, 360.0f)));
    });

    auto* alive = new State(PickupStateId::ALIVE, PickupStateId::EXPIRED);
    alive->setDuration(spec.aliveDuration)->setIsFinished(finished);
    alive->setOnEnter([this](State&) { addSpikes(); });
    alive->setOnUpdate([this](State&, float, float) { searchCollector(); });
    alive->setOnExit([this](State&) { removeChildByTag(kSpikesTag, true); });

    auto* collected = new State(PickupStateId::COLLECTED, PickupStateId::DEAD);
    collected->setDuration(spec.collectedDuration)->setIsFinished(finished);
    collected->setOnEnter([dropBody](State& state) {
        playEffect(&GAME_PLASMA_PICKUP_LONG, false, 1.0f);
        dropBody(state);
    });
    collected->setOnUpdate([this](State&, float, float progress) { flyToCollector(progress); });

    auto* expired = new State(PickupStateId::EXPIRED, PickupStateId::DEAD);
    expired->setDuration(spec.expireDuration)->setIsFinished(finished);
    expired->setOnEnter(dropBody);
    expired->setOnUpdate([this](State&, float, float progress) {
        setOpacity(static_cast<uint8_t>(255 - static_cast<int>(std::clamp(progress, 0.0f, 1.0f) * 255.0f)));
    });

    auto* dead = new State(PickupStateId::DEAD, PickupStateId::DEAD);
    dead->setIsFinished(finished);
    dead->setOnEnter([this](State&) {
        if (GameObjectManager* manager = director ? director->getObjectManager() : nullptr)
            manager->removeObject(static_cast<int>(getId()));
    });

    for (State* state : {appear, alive, collected, expired, dead})
        machine.addState(state);
    machine.setState(PickupStateId::IDLE);
}

void Pickup::update(float dt)
{
    PhysicsGameObject::update(dt);
    if (getStateId() == PickupStateId::IDLE)
        machine.setState(PickupStateId::APPEAR);
    // The machine judges the state current after the update hook: a pickup
    // collected on its last waiting step flies in rather than expiring.
    machine.update(dt);
}

void Pickup::searchCollector()
{
    b2World* world = director ? director->getWorld() : nullptr;
    if (!world)
        return;
    collectQuery.centre = getPosition();
    collectQuery.clearResults();
    collectQuery.run(world);
    if (collectQuery.objectIds.empty())
        return;
    collectorId = static_cast<int>(*collectQuery.objectIds.begin());
    machine.setState(PickupStateId::COLLECTED);
}

void Pickup::flyToCollector(float progress)
{
    const float p = std::clamp(progress, 0.0f, 1.0f);
    setOpacity(static_cast<uint8_t>(255 - static_cast<int>(p * 255.0f)));
    GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
    GameObject* collector = manager ? manager->getObject(collectorId) : nullptr;
    if (!collector) {
        // The collector is gone: wait for another.
        machine.setState(PickupStateId::ALIVE);
        return;
    }
    const Vec2 from = getPosition();
    const float e = cocos2d::tweenfunc::easeIn(p, 4.0f);
    const Vec2 to = from * (1.0f - e) + collector->getPosition() * e;
    setPosition(to);
    if (p >= 1.0f)
        manager->notifyActionListeners(&GameObjectActionListener::onPickupCollected, static_cast<int>(getId()),
                                       collectorId);
    spawnTrail(from, to, kPlasmaGreen, 0.5f, 0.33f);
}

void Pickup::spawnTrail(Vec2 from, Vec2 to, cocos2d::Color3B colour, float opacity, float duration)
{
    cocos2d::Node* layer = director ? director->getWorldLayer() : nullptr;
    if (!layer)
        return;
    auto* segment = cocos2d::SpriteExt::create(GFX_SOLID.getName());
    if (!segment)
        return;
    const Vec2 along = to - from;
    segment->setColor(colour);
    segment->setContentSize(cocos2d::Size(0.25f, along.length()));
    segment->setAnchorPoint(Vec2(0.5f, 0.0f));
    segment->setPosition(from);
    segment->setRotation(90.0f - along.getAngle() * kDegreesPerRadian);
    segment->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
    segment->runAction(cocos2d::EaseIn::create(cocos2d::ScaleTo::create(0.9f * duration, 0.5f, 1.0f), 2.0f));
    segment->runAction(cocos2d::Sequence::create(cocos2d::FadeTo::create(duration, 0), cocos2d::RemoveSelf::create()));
    layer->addChild(segment, getLocalZOrder() - 1);
}

void Pickup::addSpikes()
{
    auto* spikes = cocos2d::Node::create();
    addChild(spikes, -1, kSpikesTag);
    const float period = spec.aliveDuration * 0.125f;
    const float spread = 0.15f * period;
    for (int i = 0; i < kSpikeCount; ++i) {
        const float angle = (2.0f * rand01() - 1.0f) * 10.0f + 40.0f * static_cast<float>(i);
        const float delay = rand01() * period * 0.33f;
        const float cycle = (2.0f * rand01() - 1.0f) * spread + period;
        auto* spike = cocos2d::SpriteExt::create(GFX_PLASMA_SPIKE.getName());
        if (!spike)
            continue;
        const cocos2d::Size size = spike->getContentSize();
        if (size.height > 0.0f)
            spike->setContentSize(cocos2d::Size(size.width * 3.0f / size.height, 3.0f));
        spike->setAnchorPoint(Vec2(0.5f, -0.01f));
        spike->setRotation(angle);
        spike->setScaleY(1.5f);
        spike->setOpacity(0);
        spike->setColor(kPlasmaGreen);
        spike->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(
            cocos2d::DelayTime::create(delay), cocos2d::ScaleTo::create(0.0f, 0.2f, 1.6f),
            cocos2d::EaseInOut::create(cocos2d::ScaleTo::create(cycle, 1.2f, 0.1f), 1.5f))));
        spike->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(
            cocos2d::DelayTime::create(delay), cocos2d::RotateBy::create(0.0f, rand01() * 360.0f),
            cocos2d::FadeTo::create(0.0f, 0), cocos2d::EaseIn::create(cocos2d::FadeTo::create(cycle / 2.0f, 96), 1.5f),
            cocos2d::EaseOut::create(cocos2d::FadeTo::create(cycle / 2.0f, 255), 1.5f))));
        spikes->addChild(spike);
    }
}
