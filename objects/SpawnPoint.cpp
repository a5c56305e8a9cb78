#include "objects/SpawnPoint.h"

#include <algorithm>
#include <string>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Sprite.h"
#include "app/AudioManager.h"
#include "app/Random.h"
#include "gameplay/GameDirector.h"
#include "gameplay/ProximityTracker.h"
#include "resources/Images.h"
#include "resources/Sounds.h"
#include "world/GameObjectManager.h"

using cocos2d::Vec2;

namespace {
constexpr float kAppearTime = 0.25f;
constexpr float kSwitchTime = 0.4f;
constexpr float kSpawnTime = 0.75f;
constexpr uint8_t kInnerOpacity = 64;
constexpr uint8_t kOuterOpacity = 96;
// Tag of the delay action that ends the running animation.
constexpr int kAnimationEndTag = 0x5350;

cocos2d::Sprite* makeRing(float side, uint8_t opacity)
{
    auto* ring = cocos2d::Sprite::create(GFX_SPAWN_POINT.getName());
    if (!ring)
        ring = cocos2d::Sprite::create();
    ring->setContentSize(cocos2d::Size(side, side));
    ring->setOpacity(opacity);
    return ring;
}
} // namespace

SpawnPoint::SpawnPoint(GameDirector* director_, const Spec& spec_)
    : GameObject(director_, ObjectType::SPAWN_POINT, kTraits), spec(&spec_), initialTimer(spec_.initialDelay),
      enabled(spec_.enabled)
{
    hidden = !enabled;
    DroneSpec* droneSpec = spec_.droneSpec.get();
    if (droneSpec && droneSpec->getBoundingRadius() > 0.0f)
        radius = 5.0f * droneSpec->getBoundingRadius();
    setPosition(spec_.position);
    if (droneSpec && droneSpec->controllerSpec) {
        // All drones of this spawn point share one controller. Its name is
        // given once per drone description and made unique, so that two
        // spawn points of the same name never run each other's chains.
        GameObjectController::Spec& controllerSpec = *droneSpec->controllerSpec;
        if (controllerSpec.name.empty()) {
            const std::string own = std::to_string(getId()) + "_generated_id";
            controllerSpec.name = spec_.name.empty() ? "SpawnPoint_" + own : spec_.name + "#" + own;
        }
        // Set, not added: a restart reuses the description.
        if (spec_.lifeLimit > 0.0f)
            if (auto* chain = dynamic_cast<DroneControllerSpec*>(&controllerSpec))
                chain->setLifeLimit(spec_.lifeLimit);
    }
    // Half a turn per cycle (none for a cycle of no length).
    rotationRate = spec_.spawnDelay > 0.0f ? 180.0f / spec_.spawnDelay : 0.0f;

    const float side = 2.0f * radius;
    addChild(makeRing(side * 0.66f, kInnerOpacity), 2, INNER_RING);
    addChild(makeRing(side, kOuterOpacity), 2, OUTER_RING);
    if (cocos2d::Sprite* preview = droneSpec ? droneSpec->createSprite() : nullptr) {
        preview->setOpacity(0);
        preview->setScale(0.0f);
        addChild(preview, 1, PREVIEW);
    }
    setVisible(enabled);
}

SpawnPoint::~SpawnPoint() = default;

cocos2d::Sprite* SpawnPoint::sprite(int tag) const { return dynamic_cast<cocos2d::Sprite*>(getChildByTag(tag)); }

void SpawnPoint::update(float dt)
{
    if (!enabled)
        return;
    if (initialTimer > 0.0f) {
        initialTimer -= dt;
        const float progress =
            spec->initialDelay > 0.0f ? std::clamp((spec->initialDelay - initialTimer) / spec->initialDelay, 0.0f, 1.0f)
                                      : 1.0f;
        animateIdle(dt, progress);
        if (initialTimer <= 0.0f)
            spawn();
        return;
    }
    spawnTimer += dt;
    animateIdle(dt, releaseProgress());
    if (spec->concurrentCountLimit > 0 && liveCount >= spec->concurrentCountLimit)
        return;
    if (spawnTimer > spec->spawnDelay) {
        spawn();
        spawnTimer = 0.0f;
    }
}

float SpawnPoint::releaseProgress() const
{
    // The preview grows over the part of the cycle after the last release's
    // animation; a cycle no longer than that animation grows it throughout.
    const float delay = spec->spawnDelay;
    if (delay > kSpawnTime)
        return std::max((spawnTimer - kSpawnTime) / (delay - kSpawnTime), 0.0f);
    return delay > 0.0f ? spawnTimer / delay : 1.0f;
}

void SpawnPoint::spawn()
{
    liveCount += 1;
    totalSpawned += 1;
    const int ownId = static_cast<int>(getId());
    GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
    const int childId = spec->droneSpec ? spec->droneSpec->createSpawned(director, ownId) : 0;
    if (GameObject* child = manager ? manager->getObject(childId) : nullptr) {
        child->addActionListener(this);
        children.insert(childId);
    }
    if (cocos2d::Sprite* preview = sprite(PREVIEW)) {
        preview->setVisible(false);
        preview->setScale(0.0f);
        preview->setOpacity(0);
    }
    if (effectsLevel != 0 && director) {
        const float d = director->getPlayerPosition().distance(getPosition());
        if (d <= kHearingDistance)
            playEffect(&GAME_DRONE_SPAWN, false, 1.0f - d / kHearingDistance);
    }
    lastSpawn = spec->totalLimit > 0 && totalSpawned >= spec->totalLimit;
    playAnimation(SPAWN);
    if (lastSpawn && manager)
        manager->setObjectEnabled(ownId, false);
}

void SpawnPoint::onDestroyed(int id)
{
    children.erase(id);
    liveCount -= 1;
    // A release held back by the concurrent limit follows shortly.
    if (spawnTimer > spec->spawnDelay)
        spawnTimer = spec->spawnDelay - 0.25f;
}

void SpawnPoint::setEnabled(bool value)
{
    if (value == enabled)
        return;
    enabled = value;
    if (enabled && hidden && director && director->getObjectManager())
        director->getObjectManager()->setObjectVisible(static_cast<int>(getId()), true);
    playAnimation(enabled ? ENABLE : DISABLE);
}

void SpawnPoint::setHidden(bool value)
{
    hidden = value;
    playAnimation(value ? DISAPPEAR : APPEAR);
}

bool SpawnPoint::isHidden()
{
    // Hidden from the moment it starts to disappear, so that a show during
    // the fade brings it back.
    return hidden;
}

void SpawnPoint::reset()
{
    initialTimer = spec->initialDelay;
    totalSpawned = 0;
    spawnTimer = 0.0f;
}

void SpawnPoint::updateVisibility(const cocos2d::Rect& view)
{
    if (hidden)
        return;
    const float r = currentAnimation == SPAWN ? 3.0f * radius : radius;
    const Vec2 p = getPosition();
    setVisible(view.intersectsRect(cocos2d::Rect(p.x - r, p.y - r, 2.0f * r, 2.0f * r)));
}

void SpawnPoint::onRemovedFromWorld()
{
    // Its drones outlive it: they must not call back into it.
    GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
    for (int childId : children)
        if (GameObject* child = manager ? manager->getObject(childId) : nullptr)
            child->removeActionListener(this);
    children.clear();
    GameObject::onRemovedFromWorld();
}

void registerSpawnPointKind()
{
    ObjectMakers::add<SpawnPoint::Spec>([](const SpawnPoint::Spec& spec, GameDirector* director, int spawnerId) {
        GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
        if (!manager)
            return 0;
        const int id = manager->createObject<SpawnPoint>(spec, spawnerId);
        GameObject* spawnPoint = manager->getObject(id);
        if (spawnPoint && director->getProximityTracker())
            spawnPoint->addActionListener(director->getProximityTracker());
        return id;
    });
}

// ---- animations ----

void SpawnPoint::animateIdle(float dt, float progress)
{
    const float p = std::clamp(progress, 0.0f, 1.0f);
    cocos2d::Sprite* inner = sprite(INNER_RING);
    cocos2d::Sprite* outer = sprite(OUTER_RING);
    cocos2d::Sprite* preview = sprite(PREVIEW);
    if (preview && currentAnimation == NONE) {
        preview->setVisible(true);
        preview->setScale(0.75f * preview->getScale() + 0.25f * p);
        preview->setOpacity(static_cast<uint8_t>(p * 255.0f));
        if (progress > 1.0f) {
            // Overdue: the drone trembles to get out.
            const float u = rand01(), v = rand01(), w = rand01();
            preview->setPosition(Vec2(radius * (2.0f * u - 1.0f) * 0.03f, radius * (2.0f * v - 1.0f) * 0.03f));
            if (outer)
                outer->setScale(0.66f + 0.1f * w);
        }
    }
    const float turn = rotationRate * dt;
    if (inner)
        inner->setRotation(inner->getRotation() + turn);
    if (outer)
        outer->setRotation(outer->getRotation() - turn);
    if (outer && currentAnimation == NONE)
        outer->setScale(0.85f * outer->getScale() + 0.15f * (0.66f + 0.34f * (1.0f - p)));
}

void SpawnPoint::stopAnimations()
{
    for (int tag : {INNER_RING, OUTER_RING, PREVIEW})
        if (cocos2d::Sprite* s = sprite(tag))
            s->stopAllActions();
    stopAllActions();
}

void SpawnPoint::finishAnimation()
{
    currentAnimation = NONE;
    if (animationQueue.empty())
        return;
    const int next = animationQueue.front();
    animationQueue.pop_front();
    playAnimation(next);
}

void SpawnPoint::playAnimation(int kind)
{
    if (currentAnimation == SPAWN) {
        // Waits for the release to finish; hiding overrides a queued disable.
        if (kind == DISAPPEAR && !animationQueue.empty() && animationQueue.front() == DISABLE)
            animationQueue.pop_front();
        animationQueue.push_back(kind);
        return;
    }
    // Shown while switching on or off: only made visible. Shown while
    // disappearing: the fade stops and it appears.
    if (kind == APPEAR && currentAnimation != NONE && currentAnimation != DISAPPEAR) {
        setVisible(true);
        return;
    }
    // Cut short, the appearing rings still grow to their full size.
    const bool appearing = currentAnimation == APPEAR;
    if (kind != APPEAR || currentAnimation == DISAPPEAR)
        stopAnimations();

    cocos2d::Sprite* inner = sprite(INNER_RING);
    cocos2d::Sprite* outer = sprite(OUTER_RING);
    cocos2d::Sprite* preview = sprite(PREVIEW);
    float duration = 0.0f;
    switch (kind) {
    case APPEAR:
        duration = kAppearTime;
        setVisible(true);
        if (inner) {
            inner->setVisible(true);
            inner->setScale(0.2f);
            inner->setOpacity(0);
            inner->runAction(cocos2d::Spawn::create(cocos2d::ScaleTo::create(duration, 1.0f),
                                                    cocos2d::FadeTo::create(duration, kInnerOpacity)));
        }
        if (outer) {
            outer->setVisible(true); // hidden at the end of a disappearance
            outer->setScale(2.0f);
            outer->setOpacity(0);
            outer->runAction(cocos2d::Spawn::create(cocos2d::ScaleTo::create(duration, 1.0f),
                                                    cocos2d::FadeTo::create(duration, kOuterOpacity)));
        }
        break;
    case DISAPPEAR:
        duration = kAppearTime;
        if (inner)
            inner->runAction(cocos2d::FadeTo::create(duration, 0));
        if (outer)
            outer->runAction(cocos2d::Sequence::create(cocos2d::FadeTo::create(duration, 0), cocos2d::Hide::create()));
        runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(duration), cocos2d::Hide::create()));
        break;
    case ENABLE:
    case DISABLE: {
        duration = kSwitchTime;
        const bool on = enabled;
        for (cocos2d::Sprite* ring : {inner, outer}) {
            if (!ring)
                continue;
            const uint8_t to = ring == inner ? (on ? kInnerOpacity : 8) : (on ? kOuterOpacity : 48);
            ring->setVisible(true);
            ring->runAction(cocos2d::FadeTo::create(duration, to));
            if (ring->getScale() > 1.0f || (appearing && ring->getScale() != 1.0f))
                ring->runAction(cocos2d::ScaleTo::create(duration, 1.0f));
        }
        if (preview) {
            preview->setVisible(on);
            if (on) {
                preview->setOpacity(0);
                preview->runAction(cocos2d::FadeTo::create(duration, 255));
            }
        }
        break;
    }
    case SPAWN: {
        duration = kSpawnTime;
        const float half = duration / 2.0f;
        const uint8_t innerBack = lastSpawn ? 8 : kInnerOpacity;
        const uint8_t outerBack = lastSpawn ? 8 : kOuterOpacity;
        if (outer) {
            outer->runAction(cocos2d::Sequence::create(
                cocos2d::Spawn::create(cocos2d::EaseOut::create(cocos2d::FadeTo::create(half, 0), 2.0f),
                                       cocos2d::EaseOut::create(cocos2d::ScaleTo::create(half, 3.0f), 1.2f)),
                cocos2d::ScaleTo::create(0.01f, 1.0f), cocos2d::FadeTo::create(half, outerBack)));
        }
        if (inner) {
            inner->runAction(cocos2d::Sequence::create(
                cocos2d::Spawn::create(cocos2d::FadeTo::create(half, 16),
                                       cocos2d::EaseOut::create(cocos2d::ScaleTo::create(half, 1.5f), 1.75f)),
                cocos2d::Spawn::create(cocos2d::FadeTo::create(half, innerBack),
                                       cocos2d::EaseIn::create(cocos2d::ScaleTo::create(half, 1.0f), 1.75f))));
        }
        break;
    }
    default:
        return;
    }
    currentAnimation = kind;
    auto* end = cocos2d::Sequence::create(cocos2d::DelayTime::create(duration),
                                          cocos2d::CallFunc::create([this] { finishAnimation(); }));
    end->setTag(kAnimationEndTag);
    runAction(end);
}
