#include "objects/Debris.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <box2d/box2d.h>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "app/AudioManager.h"
#include "app/Random.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/Scoreboard.h"
#include "objects/ArenaHelpers.h"
#include "objects/StaticObject.h"
#include "resources/Images.h"
#include "resources/Sounds.h"
#include "world/GameObjectManager.h"

namespace {

constexpr float kMinPieceRadius = 1.75f;

// Forever: turn by `angle` every `turnTime`, and breathe between
// (1, squeeze) and (squeeze, 1), each half over `pulseTime`.
void animateLayer(cocos2d::Node* layer, float turnTime, float angle, float squeeze, float pulseTime)
{
    layer->runAction(cocos2d::RepeatForever::create(cocos2d::RotateBy::create(turnTime, angle)));
    layer->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(
        cocos2d::EaseInOut::create(cocos2d::ScaleTo::create(pulseTime, 1.0f, squeeze), 2.2f),
        cocos2d::EaseInOut::create(cocos2d::ScaleTo::create(pulseTime, squeeze, 1.0f), 1.8f))));
}

cocos2d::SpriteExt* makeDebrisLayer(cocos2d::Node* parent, const Gfx& image, float size, float turnTime, float angle,
                                    float squeeze, float pulseTime)
{
    cocos2d::SpriteExt* layer = makeSizedSprite(image, cocos2d::Size(size, size));
    layer->setRotation(rand01() * 360.0f);
    animateLayer(layer, turnTime, angle, squeeze, pulseTime);
    parent->addChild(layer);
    return layer;
}

} // namespace

std::vector<cocos2d::Vec2> ringSplitOffsets(int count, float radius)
{
    std::vector<cocos2d::Vec2> offsets;
    forEachPointOnCircle(count, radius / 2.0f, randomHalfTurn(),
                         [&](const cocos2d::Vec2& p, float, int, int) { offsets.push_back(p); });
    return offsets;
}

std::vector<cocos2d::Vec2> centredSplitOffsets(int count, float radius)
{
    std::vector<cocos2d::Vec2> offsets{cocos2d::Vec2::ZERO};
    forEachPointOnCircle(count - 1, 2.0f * radius / 3.0f, randomHalfTurn(),
                         [&](const cocos2d::Vec2& p, float, int, int) { offsets.push_back(p); });
    return offsets;
}

float Debris::estimatedPieceRadius(const Spec& spec)
{
    return spec.splitWithCentre ? spec.radius / 3.0f : spec.radius / 2.0f;
}

bool Debris::canSplit(const Spec& spec)
{
    return spec.splitCount > 0 && estimatedPieceRadius(spec) >= kMinPieceRadius;
}

Debris::Debris(GameDirector* director_, const Spec& spec_)
    : GameObject(director_, ObjectType::DEBRIS,
                 ObjectTrait::DESTROYABLE | ObjectTrait::SPLITTABLE | ObjectTrait::COLLIDABLE | ObjectTrait::DAMAGING),
      spec(spec_), splitTimer(spec_.popDelay), size(spec_.radius / 0.74f * 2.0f)
{
    buildBody();
    if (body && spec.initialVelocity != cocos2d::Vec2::ZERO) {
        body->SetAwake(true);
        body->ApplyForceToCenter(b2Vec2(spec.initialVelocity.x, spec.initialVelocity.y), true);
    }
    const float r1 = rand01(), r2 = rand01(), r3 = rand01();
    bounce = std::make_unique<BounceEffect>(this, 2.0f + 2.0f * r1, 4.0f + r2, true, 2.0f + 2.0f * r3,
                                            0.1f - 0.03f * std::max(spec.radius, 20.0f) / 20.0f);
    if (spec.initialVelocity != cocos2d::Vec2::ZERO)
        bounce->trigger(false, false, false, false, 1.0f);
}

Debris::~Debris() = default;

void Debris::buildBody()
{
    setPosition(spec.position);
    b2World* world = director ? director->getWorld() : nullptr;
    b2CircleShape circle;
    // A debris Box2D can't place or weigh gets no body (it would abort).
    const bool usable = spec.bodyShape(circle);
    if (world && !world->IsLocked() && usable) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(spec.position.x, spec.position.y);
        def.angle = rand01() * 0.9999f * static_cast<float>(M_PI) / 2.0f;
        def.allowSleep = true;
        def.awake = true;
        body = world->CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = spec.density;
        fixture.friction = spec.friction;
        fixture.restitution = spec.restitution;
        fixture.filter.categoryBits = ObjectType::DEBRIS;
        fixture.filter.maskBits = 0xFFFF;
        body->CreateFixture(&fixture);
        body->SetAngularDamping(spec.angularDamping);
        body->SetLinearDamping(spec.linearDamping);
        body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<cocos2d::Node*>(this));
        setUserObject(this);
        setRotation(-body->GetAngle() * kDegreesPerRadian);
    }
    previousPosition = getPosition();
    previousRotation = getRotation();
    buildVisual();
}

void Debris::buildVisual()
{
    visual = cocos2d::Node::create();
    addChild(visual);
    const bool splits = canSplit(spec);
    const float sf = splits ? (spec.radius > 10.0f ? 1.0f : 1.25f) : 2.0f;
    float s = rand01() < 0.5f ? 1.0f : -1.0f;
    const bool big = spec.radius > 10.0f;

    if (spec.isSpiky) {
        for (float k : {19.0f, 16.0f, 13.0f}) {
            cocos2d::SpriteExt* spikes = makeSizedSprite(big ? GFX_DEBRIS_SPIKES_BIG : GFX_DEBRIS_SPIKES_SMALL,
                                                         cocos2d::Size(size, size));
            spikes->setRotation(rand01() * 360.0f);
            spikes->runAction(
                cocos2d::RepeatForever::create(cocos2d::RotateBy::create(3.0f * rand01() + k, 180.0f * sf * s)));
            spikes->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(
                cocos2d::EaseInOut::create(cocos2d::ScaleTo::create(rand01() + 1.5f / sf, 1.0f), 2.5f),
                cocos2d::EaseInOut::create(cocos2d::ScaleTo::create(rand01() + 1.5f / sf, 0.9f), 1.5f))));
            visual->addChild(spikes);
        }
        s = -s;
    }
    const Gfx& base = big ? GFX_DEBRIS_BIG_BASE : GFX_DEBRIS_SMALL_BASE;
    const float a = 180.0f * sf * s;
    const float p = rand01() + 1.5f / sf;
    cocos2d::SpriteExt* layerA = makeDebrisLayer(visual, base, size, 12.0f + 2.0f * rand01(), -a, 0.97f,
                                                 rand01() + 2.5f / sf);
    cocos2d::SpriteExt* layerB = makeDebrisLayer(visual, base, size, 5.0f + rand01(), a, 0.97f, p);
    if (spec.isSpiky) {
        layerA->setColor(cocos2d::Color3B(255, 68, 26));
        layerB->setColor(cocos2d::Color3B(255, 68, 26));
    } else {
        makeDebrisLayer(visual, base, size, 8.0f + 2.0f * rand01(), a, 0.97f, p);
    }
    const float f = splits ? 1.0f : 0.666f;
    const float coreSize = (size - 0.15f * size * rand01()) * f;
    cocos2d::SpriteExt* core = makeSizedSprite(big ? GFX_DEBRIS_BIG_INNER : GFX_DEBRIS_SMALL_INNER,
                                               cocos2d::Size(coreSize, coreSize));
    core->setRotation(rand01() * 360.0f);
    core->runAction(cocos2d::RepeatForever::create(cocos2d::RotateBy::create(20.0f + 4.0f * rand01(), 90.0f * sf * s)));
    core->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(
        cocos2d::EaseInOut::create(cocos2d::ScaleTo::create((1.5f + 0.2f * randSigned()) / sf, 1.0f, 0.92f), 2.1f),
        cocos2d::EaseInOut::create(cocos2d::ScaleTo::create((1.5f + 0.2f * randSigned()) / sf, 0.88f, 1.0f), 1.5f))));
    visual->addChild(core);
}

float Debris::getRadius() { return spec.radius * 1.25f; }

int Debris::getContactDamage(int otherType)
{
    if (spec.isSpiky)
        return otherType == ObjectType::DRONE ? 1000 : 1;
    return otherType == ObjectType::DRONE ? 2 : 0;
}

void Debris::update(float dt)
{
    if (splitTimer > 0.0f)
        splitTimer -= dt;
    if (body) {
        const b2Vec2& p = body->GetPosition();
        setPosition(p.x, p.y);
        setRotation(-body->GetAngle() * kDegreesPerRadian);
    }
    previousPosition = getPosition();
    previousRotation = getRotation();
    if (bounce)
        bounce->update(dt);
}

void Debris::interpolate(float alpha)
{
    if (body)
        interpolateNodeTransform(this, body, previousPosition, alpha, previousRotation);
}

void Debris::updateVisibility(const cocos2d::Rect& view)
{
    const cocos2d::Rect square(getPositionX() - size / 2.0f, getPositionY() - size / 2.0f, size, size);
    setVisible(view.intersectsRect(square));
}

void Debris::onContact(b2Fixture*, int, int otherType, const cocos2d::Vec2& relativeVelocity,
                       const cocos2d::Vec2& point)
{
    const float speed = std::fabs(relativeVelocity.x) + std::fabs(relativeVelocity.y);
    if (speed > spec.popSpeed || (otherType == ObjectType::PLAYER && speed > spec.popSpeed * 0.5f)) {
        if (splitTimer <= 0.0f && splittable) {
            splitPoint = point;
            if (GameObjectManager* manager = director->getObjectManager())
                manager->splitObject(static_cast<int>(id));
        }
        return; // a fast hit never wobbles
    }
    const cocos2d::Vec2 local = pointInNodeFrame(this, point);
    const float r = getRadius();
    const float e = 2.0f * r;
    const BounceHit hit = bounceHitAt(std::fabs(local.x + r) / e, std::fabs(local.x - r) / e,
                                      std::fabs(local.y + r) / e, std::fabs(local.y - r) / e, false,
                                      relativeVelocity.length());
    if (bounce)
        bounce->trigger(hit.scaleSign, hit.skewOn, hit.skewOnX, hit.skewSign, hit.intensity);
}

void Debris::onSplit()
{
    if (!splittable)
        return;
    splittable = false;
    const b2Vec2 v = body ? body->GetLinearVelocity() : b2Vec2(0.0f, 0.0f);
    const cocos2d::Vec2 centre = body ? cocos2d::Vec2(body->GetPosition().x, body->GetPosition().y) : getPosition();
    const cocos2d::Vec2 origin = (splitPoint.x != 0.0f && splitPoint.y != 0.0f) ? splitPoint : centre;

    // The burst: the pictures swell and fade where the debris was.
    if (visual && getParent()) {
        visual->retain();
        visual->removeFromParentAndCleanup(false);
        visual->setPosition(getPosition());
        visual->setRotation(getRotation());
        visual->setCascadeOpacityEnabled(true);
        getParent()->addChild(visual, getLocalZOrder() + 1);
        visual->runAction(cocos2d::EaseOut::create(cocos2d::ScaleTo::create(0.25f, 2.0f), 1.5f));
        visual->runAction(cocos2d::Sequence::create(cocos2d::EaseOut::create(cocos2d::FadeOut::create(0.25f), 2.5f),
                                                    cocos2d::RemoveSelf::create()));
        visual->release();
        visual = nullptr;
    }
    // The popped body touches nothing any more.
    filterOutBody(body);
    if (effectsLevel != 0)
        playEffectAt(director->getPlayerPosition(), centre, &GAME_POP, 1.0f, 300.0f);

    Scoreboard* scoreboard = director->getScoreboard();
    if (canSplit(spec)) {
        std::vector<cocos2d::Vec2> points = spec.splitWithCentre ? centredSplitOffsets(spec.splitCount, spec.radius)
                                                                 : ringSplitOffsets(spec.splitCount, spec.radius);
        for (cocos2d::Vec2& p : points)
            p += centre;
        const float pieceRadius = spec.splitWithCentre ? spec.radius / 3.0f * 0.95f : spec.radius / 2.0f * 0.7071f;
        const float k = std::sqrt(pieceRadius) / static_cast<float>(M_PI) * 10000.0f;
        const float f = pieceRadius / spec.radius * 0.5f;
        for (const cocos2d::Vec2& p : points) {
            Spec piece = spec;
            piece.position = p;
            piece.radius = pieceRadius;
            piece.initialVelocity = cocos2d::Vec2(v.x, v.y) + (p - origin) * k * f;
            piece.create(director);
        }
        if (scoreboard)
            scoreboard->addScore(ScoreCategory::DEBRIS_POP, 1, nullptr);
    }
    if (scoreboard)
        scoreboard->addScore(ScoreCategory::DEBRIS_POP, 2, nullptr);
    if (GameObjectManager* manager = director->getObjectManager())
        manager->destroyObject(static_cast<int>(id));
}

void Debris::onDestroy() { removeFromManager(this); }

void Debris::onRemovedFromWorld()
{
    destroyOwnBody(this, body);
    bounce.reset(); // it holds the node
    GameObject::onRemovedFromWorld();
}
