#include "objects/BubbleTrap.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <box2d/box2d.h>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "FollowDirect.h"
#include "ScaleByDelta.h"
#include "app/AudioManager.h"
#include "app/Random.h"
#include "gameplay/GameDirector.h"
#include "gameplay/Scoreboard.h"
#include "objects/ArenaHelpers.h"
#include "resources/Images.h"
#include "resources/Sounds.h"
#include "world/GameObjectManager.h"

namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr float kPi = static_cast<float>(kPiD);

cocos2d::ActionInterval* easeInOut(cocos2d::ActionInterval* action, float rate)
{
    return cocos2d::EaseInOut::create(action, rate);
}

// Back and forth between two eased actions, forever.
cocos2d::Action* swing(cocos2d::ActionInterval* there, cocos2d::ActionInterval* back, float rate)
{
    return cocos2d::RepeatForever::create(cocos2d::Sequence::create(easeInOut(there, rate), easeInOut(back, rate)));
}

// Each released drone gets exactly one life limit of the trap's length;
// the drone Spec stays with the arena across restarts, so a limit added
// by an earlier release is reused, not added again.
void limitDroneLife(DroneSpec& droneSpec, float lifeLimit)
{
    auto* chain = dynamic_cast<DroneControllerSpec*>(droneSpec.controllerSpec);
    if (!chain || !(lifeLimit > 0.0f))
        return;
    for (DroneBehaviourSpec* behaviour : chain->behaviours) {
        if (auto* limiter = dynamic_cast<LifeDurationLimiterSpec*>(behaviour)) {
            limiter->duration = lifeLimit;
            limiter->keepWhenSkipped = false;
            return;
        }
    }
    chain->addLifeLimit(lifeLimit);
}

} // namespace

cocos2d::Action* makeRandomDriftAction(cocos2d::Node* node, float moves, float amplitudeX, float amplitudeY,
                                       float easeRate, const std::function<float()>& duration)
{
    const cocos2d::Vec2 p0 = node->getPosition();
    std::vector<cocos2d::FiniteTimeAction*> steps;
    for (float left = moves; left > 0.0f; left -= 1.0f) {
        const float u1 = rand01();
        const float u2 = rand01();
        const cocos2d::Vec2 target(p0.x + (2.0f * u2 - 1.0f) * amplitudeX, p0.y + (2.0f * u1 - 1.0f) * amplitudeY);
        steps.push_back(easeInOut(cocos2d::MoveTo::create(duration(), target), easeRate));
    }
    if (steps.empty())
        steps.push_back(cocos2d::DelayTime::create(1.0f));
    return cocos2d::RepeatForever::create(cocos2d::Sequence::create(steps));
}

BubbleTrap::BubbleTrap(GameDirector* director_, const Spec& spec_)
    : GameObject(director_, ObjectType::BUBBLE_TRAP,
                 ObjectTrait::DESTROYABLE | ObjectTrait::COLLIDABLE | ObjectTrait::DAMAGING),
      spec(&spec_)
{
    DroneSpec* droneSpec = spec->droneSpec.get();
    droneRadius = droneSpec ? droneSpec->getBoundingRadius() : 0.0f;
    innerRadius = Spec::innerRadiusFor(spec->count, droneRadius);
    const float bodyRadius = spec->bodyRadius();
    spriteSize = 2.06f * bodyRadius;
    visibilitySize = 1.2f * spriteSize;
    if (droneSpec) {
        // Released drones start switched off; the pop switches them on.
        droneSpec->activationDelay = spec->enablingDelay;
        droneSpec->enabled = false;
    }

    cocos2d::SpriteExt* picture = makeSizedSprite(GFX_BUBBLE_TRAP_BODY, cocos2d::Size(spriteSize, spriteSize));
    picture->runAction(swing(cocos2d::ScaleByDelta::create(1.5f + rand01(), 0.05f, 0.0f),
                             cocos2d::ScaleByDelta::create(1.5f + rand01(), -0.05f, 0.0f), 2.0f));
    picture->runAction(swing(cocos2d::ScaleByDelta::create(1.0f + rand01(), 0.0f, 0.04f),
                             cocos2d::ScaleByDelta::create(1.0f + rand01(), 0.0f, -0.04f), 1.5f));

    buildLegs();

    b2World* world = director ? director->getWorld() : nullptr;
    if (world && !world->IsLocked() && bodyRadius > 0.0f && std::isfinite(bodyRadius)) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(spec->position.x, spec->position.y);
        body = world->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = bodyRadius;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.friction = 0.1f;
        fixture.restitution = 0.1f;
        fixture.density = 0.3f;
        fixture.filter.categoryBits = ObjectType::BUBBLE_TRAP;
        fixture.filter.maskBits = 0xFFFF;
        fixture.userData.pointer = reinterpret_cast<uintptr_t>(picture);
        body->CreateFixture(&fixture);
        body->SetLinearDamping(0.7f);
        body->SetAngularDamping(5.0f);
        body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<cocos2d::Node*>(this));
        setUserObject(this);
    }
    addChild(picture, 1, kBodyPictureTag);
    buildInnerDrones();
    setPosition(spec->position);
    setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
}

BubbleTrap::~BubbleTrap() = default;

void BubbleTrap::buildLegs()
{
    cocos2d::Node* legs = cocos2d::Node::create();
    addChild(legs, 0, kLegsTag);
    const float a0 = randomHalfTurn();
    for (int k = 0; k < 6; ++k) {
        const float a = a0 + static_cast<float>(k) * kPi / 3.0f;
        const Gfx& image = randSigned() > 0.0f ? GFX_BUBBLE_TRAP_LEG_1 : GFX_BUBBLE_TRAP_LEG_2;
        cocos2d::SpriteExt* leg = makeSizedSprite(image, cocos2d::Size(0.45f * spriteSize, 0.45f * spriteSize));
        if (randSigned() > 0.0f)
            leg->setUVRect(cocos2d::Rect(0.0f, 1.0f, 1.0f, -1.0f));
        leg->setAnchorPoint(cocos2d::Vec2(0.5f, 1.0f));
        leg->setPosition(cocos2d::Vec2(std::cos(a), std::sin(a)) * 0.2f * spriteSize);
        const float rho = -a * kDegreesPerRadian - 90.0f;
        leg->setRotation(rho);
        legs->addChild(leg);
        leg->runAction(swing(cocos2d::ScaleTo::create(2.0f + rand01(), 0.95f, 1.03f),
                             cocos2d::ScaleTo::create(2.0f + rand01(), 1.01f, 0.96f), 1.5f));
        leg->runAction(swing(cocos2d::RotateTo::create(2.5f + rand01(), rho + 1.5f),
                             cocos2d::RotateTo::create(2.5f + rand01(), rho - 1.5f), 1.5f));
    }
    legs->runAction(swing(cocos2d::RotateTo::create(3.5f + rand01(), 1.5f),
                          cocos2d::RotateTo::create(3.5f + rand01(), -1.5f), 1.5f));
}

void BubbleTrap::buildInnerDrones()
{
    cocos2d::Node* drones = cocos2d::Node::create();
    addChild(drones, 2, kDronePicturesTag);
    cocos2d::Node* bubbles = cocos2d::Node::create();
    addChild(bubbles, 3, kBubblesTag);

    std::vector<cocos2d::Vec2> slots;
    if (spec->count % 2 != 0)
        slots.emplace_back(0.0f, 0.0f);
    const int n = spec->count > 0 ? (spec->count & ~1) : 0;
    forEachPointOnCircle(n, 0.95f * innerRadius - droneRadius, randomHalfTurn(),
                         [&](const cocos2d::Vec2& p, float, int, int) { slots.push_back(p); });

    const DroneSpec* droneSpec = spec->droneSpec.get();
    const float r = droneRadius;
    for (const cocos2d::Vec2& p : slots) {
        // A drone without a picture still holds its slot, so it is released.
        cocos2d::Node* picture = droneSpec ? droneSpec->createSprite() : nullptr;
        if (!picture)
            picture = cocos2d::Node::create();
        picture->setPosition(p);
        picture->setOpacity(160);
        drones->addChild(picture);

        cocos2d::SpriteExt* bubble = makeSizedSprite(GFX_BUBBLE_TRAP_BUBBLE, cocos2d::Size(4.0f * r, 4.0f * r));
        bubble->setOpacity(220);
        bubble->setPosition(p);
        bubble->runAction(swing(cocos2d::ScaleTo::create(2.5f + rand01(), 0.95f, 1.06f),
                                cocos2d::ScaleTo::create(2.5f + rand01(), 1.04f, 0.94f), 1.5f));
        bubble->runAction(cocos2d::RepeatForever::create(cocos2d::RotateBy::create(20.0f + 5.0f * rand01(), 165.0f)));
        bubble->runAction(makeRandomDriftAction(bubble, 6.0f, 0.35f, 0.35f, 1.25f, [] { return 2.0f + rand01(); }));
        bubbles->addChild(bubble);
        picture->runAction(cocos2d::FollowDirect::create(bubble));
    }
}

int BubbleTrap::getContactDamage(int otherType)
{
    if (otherType == ObjectType::DRONE)
        return spec->isSpiky ? 1000 : 2;
    return spec->isSpiky ? 1 : 0;
}

void BubbleTrap::update(float)
{
    if (!body)
        return;
    setPosition(body->GetPosition().x, body->GetPosition().y);
    setRotation(-body->GetAngle() * kDegreesPerRadian);
}

void BubbleTrap::interpolate(float alpha)
{
    if (!body || body->GetType() != b2_dynamicBody)
        return;
    const cocos2d::Vec2 at(body->GetPosition().x, body->GetPosition().y);
    setPosition(getPosition() * alpha + at * (1.0f - alpha));
    setRotation(alpha * getRotation() + (1.0f - alpha) * (-body->GetAngle() * kDegreesPerRadian));
}

void BubbleTrap::updateVisibility(const cocos2d::Rect& view)
{
    const float half = visibilitySize / 2.0f;
    setVisible(view.intersectsRect(
        cocos2d::Rect(getPositionX() - half, getPositionY() - half, visibilitySize, visibilitySize)));
}

void BubbleTrap::onContact(b2Fixture*, int, int, const cocos2d::Vec2& relativeVelocity, const cocos2d::Vec2&)
{
    if (std::fabs(relativeVelocity.x) + std::fabs(relativeVelocity.y) > spec->ruptureThreshold)
        pop();
}

cocos2d::Node* BubbleTrap::moveChildToParent(int tag, int zOrder)
{
    cocos2d::Node* child = getChildByTag(tag);
    if (!child)
        return nullptr;
    child->retain();
    child->removeFromParentAndCleanup(true);
    child->setPosition(getPosition());
    if (getParent())
        getParent()->addChild(child, zOrder);
    child->autorelease();
    return child;
}

void BubbleTrap::pop()
{
    if (popped)
        return;
    popped = true;
    if (Scoreboard* scoreboard = director->getScoreboard())
        scoreboard->addScore(ScoreCategory::BUBBLE_POP, spec->bonusPoints, nullptr);
    const cocos2d::Vec2 where = getPosition();
    const float angle = body ? body->GetAngle() : 0.0f;
    const int z = getLocalZOrder();
    const bool onStage = getParent() != nullptr;

    if (cocos2d::Node* picture = onStage ? moveChildToParent(kBodyPictureTag, z) : nullptr) {
        picture->runAction(cocos2d::EaseOut::create(cocos2d::FadeOut::create(0.35f), 2.0f));
        picture->runAction(cocos2d::Sequence::create(cocos2d::EaseOut::create(cocos2d::ScaleTo::create(0.35f, 1.3f), 3.0f),
                                                     cocos2d::RemoveSelf::create()));
    }
    playEffectAt(director->getPlayerPosition(), where, &GAME_POP, 1.0f, 300.0f);
    if (cocos2d::Node* bubbles = onStage ? moveChildToParent(kBubblesTag, z) : nullptr) {
        for (cocos2d::Node* bubble : bubbles->getChildren()) {
            bubble->runAction(cocos2d::EaseOut::create(cocos2d::FadeOut::create(0.55f), 1.5f));
            bubble->runAction(cocos2d::EaseOut::create(cocos2d::ScaleTo::create(0.55f, 4.0f), 3.0f));
        }
        bubbles->runAction(cocos2d::Sequence::create(cocos2d::ScaleTo::create(0.55f, 2.0f), cocos2d::RemoveSelf::create()));
    }
    if (cocos2d::Node* legs = onStage ? moveChildToParent(kLegsTag, z) : nullptr) {
        legs->setCascadeOpacityEnabled(true);
        legs->runAction(cocos2d::EaseOut::create(cocos2d::ScaleTo::create(0.45f, 1.5f), 3.0f));
        legs->runAction(cocos2d::Sequence::create(cocos2d::EaseOut::create(cocos2d::FadeOut::create(0.45f), 3.0f),
                                                  cocos2d::RemoveSelf::create()));
    }

    retain(); // the destroy below may let the manager go of the trap
    if (GameObjectManager* manager = director->getObjectManager())
        manager->destroyObject(static_cast<int>(id));
    if (DroneSpec* droneSpec = spec->droneSpec.get()) {
        droneSpec->angle = angle;
        releaseDrones(where);
    }
    removeAllChildren();
    release();
}

void BubbleTrap::releaseDrones(const cocos2d::Vec2& where)
{
    DroneSpec& droneSpec = *spec->droneSpec;
    limitDroneLife(droneSpec, spec->lifeLimit);
    cocos2d::Node* pictures = getChildByTag(kDronePicturesTag);
    if (!pictures)
        return;
    GameObjectManager* manager = director->getObjectManager();
    // The list keeps the pictures alive while the drones are made.
    const auto slots = pictures->getChildren();
    for (cocos2d::Node* picture : slots) {
        const cocos2d::Vec2 offset = picture->getPosition();
        droneSpec.position = where + offset;
        const int droneId = droneSpec.create(director);
        GameObject* drone = manager ? manager->getObject(droneId) : nullptr;
        if (!drone)
            continue;
        manager->setObjectEnabled(droneId, true);
        const float d = offset.length();
        b2Body* droneBody = drone->getBody();
        if (droneBody && d >= 1.1920929e-7f && d > 0.5f && droneBody->GetType() == b2_dynamicBody)
            droneBody->ApplyLinearImpulseToCenter(
                b2Vec2(kReleaseImpulse * offset.x / d, kReleaseImpulse * offset.y / d), true);
    }
}

void BubbleTrap::onDestroy() { removeFromManager(this); }

void BubbleTrap::onRemovedFromWorld()
{
    destroyOwnBody(this, body);
    GameObject::onRemovedFromWorld();
}
