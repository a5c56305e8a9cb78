#include "objects/BacteriaKinds.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "Sprite.h"
#include "TextureCache.h"
#include "Director.h"
#include "TweenFunction.h"
#include "gameplay/GameDirector.h"
#include "objects/SpecialActionController.h"
#include "resources/Images.h"
#include "resources/Shapes.h"
#include "world/Chain.h"
#include "world/ChainBuilder.h"
#include "world/ShapeCache.h"

using cocos2d::Vec2;

namespace {

constexpr float kPi = 3.14159265358979f;

FixtureParams bodyParams(float density, float friction, float restitution)
{
    FixtureParams params;
    params.density = density;
    params.friction = friction;
    params.restitution = restitution;
    params.isSensor = false;
    params.categoryBits = ObjectType::PLAYER;
    params.maskBits = 0xFFFF;
    params.bodyType = 2;
    return params;
}

void applyShapeFile(Shape& shape, const FixtureParams& params, PhysicsGameObject::Spec& spec)
{
    ShapeCache::getInstance()->load(&shape, params);
    ShapeCache::getInstance()->applyShape(&shape, spec);
}

// What differs between the kinds' chains.
struct ChainLook {
    float widthScale, widthTaper, opacityTaper;
    Vec2 anchor;
    float diameter, diameterTaper, density, densityTaper;
    float anchorLimit; // radians either way
    bool weld;
    float weldHz, weldDamping;
    float linkLimit; // revolute links: radians either way
    float motorSpeed; // 0: no motor
};

void configure(ChainBuilder& builder, const ChainLook& look)
{
    FixtureParams link;
    link.density = look.density;
    link.friction = 0.0f;
    link.restitution = 0.1f;
    link.isSensor = false;
    link.categoryBits = ObjectType::PLAYER;
    link.maskBits = 0; // links collide with nothing
    link.bodyType = 2;
    builder.setLinkBodies(link, look.diameter, look.diameterTaper, look.densityTaper);
    builder.setLinkSprite(GFX_BACTERIA_NORMAL_TENTACLE.getName(), cocos2d::Size(1.6f, 1.2f), look.widthScale,
                          look.anchor, 220, look.widthTaper, look.opacityTaper);
    builder.weldSettings = WeldSettings();
    builder.weldSettings.frequencyHz = look.weldHz;
    builder.weldSettings.dampingRatio = look.weldDamping;
    builder.linkJointSettings = RevoluteSettings();
    builder.linkJointSettings.enableLimit = !look.weld;
    builder.linkJointSettings.lowerAngle = -look.linkLimit;
    builder.linkJointSettings.upperAngle = look.linkLimit;
    if (look.motorSpeed != 0.0f) {
        builder.linkJointSettings.enableMotor = true;
        builder.linkJointSettings.motorSpeed = look.motorSpeed;
        builder.linkJointSettings.maxMotorTorque = 0.1f;
    }
    if (look.weld)
        builder.jointCallback = [&builder](int i, int n, b2Body* a, b2Body* b) {
            return builder.createWeldJoint(i, n, a, b);
        };
    else
        builder.jointCallback = [&builder](int i, int n, b2Body* a, b2Body* b) {
            return builder.createRevoluteJoint(i, n, a, b);
        };
}

// One chain of `links` bodies from start to end, pinned to the player's
// body at `anchor` (world coordinates). Box2D can't make bodies while it
// steps: then nothing.
void addChainTo(Player* player, ChainBuilder& builder, float anchorLimit, Vec2 start, Vec2 end, int links,
                Vec2 anchor)
{
    b2Body* body = player->getBody();
    if (!body || body->GetWorld()->IsLocked())
        return;
    RevoluteSettings limits;
    limits.enableLimit = true;
    limits.lowerAngle = -anchorLimit;
    limits.upperAngle = anchorLimit;
    limits.collideConnected = false;
    builder.setJoints(body, anchor, limits);
    // The path gives one more point than the count asked for.
    builder.setPath(start, end, links - 1);
    if (Chain* chain = builder.build())
        player->addChain(chain);
}

int linkCount(Chain* chain) { return chain ? static_cast<int>(chain->getBodies().size()) : 0; }

// A fifth of the way towards the stretch the speed asks for.
void stretchBody(cocos2d::Sprite* picture, float f, float squeeze, float stretch)
{
    if (!picture)
        return;
    picture->setScaleX(0.2f * (1.0f - squeeze * f) + 0.8f * picture->getScaleX());
    picture->setScaleY(0.2f * (1.0f + stretch * f) + 0.8f * picture->getScaleY());
}

float speedOf(b2Body* body)
{
    return body ? body->GetLinearVelocity().Length() : 0.0f;
}

cocos2d::SpriteExt* retainedSprite(const Gfx& gfx)
{
    cocos2d::SpriteExt* sprite = cocos2d::SpriteExt::create(gfx.getName());
    if (!sprite)
        sprite = cocos2d::SpriteExt::create();
    sprite->retain();
    return sprite;
}

uint8_t opacityOf(float value) { return static_cast<uint8_t>(static_cast<int>(value) & 255); }

} // namespace

// ---- Specs ----

BacteriaNormal::Spec::Spec(GravityBurstController::Spec contactBurst, SpecialActionController::Spec* special)
    : Player::Spec(special, Vec2(), std::move(contactBurst))
{
    kindName = "normal";
    linearDamping = 2.5f;
    angularDamping = 0.9f;
    health = 8;
    pickupRadius = 18.0f;
    plasmaPerExtraHealth = 8.0f;
    maxExtraHealth = 1;
    thrust = 900.0f;
    headingResponse = 0.6f;
    maxTurnImpulse = 11.25f;
    counterTurnFactor = 1.0f * 1.2f;
    maxAngularSpeed = 4.712389f;
    burstCooldown = 1.5f;
    graceDuration = burstCooldown;
    controllerSpec.throttleRise = 0.02f;
    controllerSpec.throttleFall = 1.0f;
    applyShapeFile(SHAPE_BACTERIA_NORMAL, bodyParams(0.9f, 0.4f, 0.1f), *this);
}

BacteriaFast::Spec::Spec(GravityBurstController::Spec contactBurst, SpecialActionController::Spec* special)
    : Player::Spec(special, Vec2(), std::move(contactBurst))
{
    kindName = "fast";
    linearDamping = 1.4f;
    angularDamping = 0.6f;
    health = 5;
    pickupRadius = 13.0f;
    plasmaPerExtraHealth = 4.0f;
    maxExtraHealth = 2;
    thrust = 470.0f;
    headingResponse = 1.2f;
    counterTurnFactor = 0.7f;
    maxAngularSpeed = 5.497787f;
    burstCooldown = 1.2f;
    graceDuration = 1.2f;
    controllerSpec.throttleRise = 0.2f;
    controllerSpec.throttleFall = 1.0f;
    applyShapeFile(SHAPE_BACTERIA_FAST, bodyParams(1.45f, 0.4f, 0.1f), *this);
}

BacteriaSlow::Spec::Spec(GravityBurstController::Spec contactBurst, SpecialActionController::Spec* special)
    : Player::Spec(special, Vec2(), std::move(contactBurst))
{
    kindName = "slow";
    linearDamping = 1.25f;
    angularDamping = 0.9f;
    health = 12;
    pickupRadius = 28.0f;
    plasmaPerExtraHealth = 14.0f;
    maxExtraHealth = 1;
    thrust = 950.0f;
    headingResponse = 0.5f;
    counterTurnFactor = 0.8f;
    maxAngularSpeed = 3.1415927f;
    stunDuration = 3.0f;
    infectionRate = 1.5f;
    burstCooldown = 1.5f * 2.0f;
    graceDuration = 1.2f;
    controllerSpec.throttleRise = 0.0175f;
    controllerSpec.throttleFall = 0.025f;
    addCircleFixture(3.05f, cocos2d::Color4B(), bodyParams(0.66f, 0.0f, 0.4f));
    setTexture(GFX_BACTERIA_SLOW_BODY.getName(), cocos2d::Size(6.405f, 6.405f), Vec2(0.5f, 0.5f));
}

// ---- Fast ----

BacteriaFast::BacteriaFast(GameDirector* director_, const Player::Spec& spec_) : Player(director_, spec_)
{
    const cocos2d::Size size = spec_.contentSize;
    specialIndicator = retainedSprite(GFX_BACTERIA_NORMAL_SPECIAL_INDICATOR);
    specialIndicator->setUVRect(cocos2d::Rect(0, 0, 1, 1));
    specialIndicator->setContentSize(cocos2d::Size(0.45f * size.width, 0.4f * size.height));
    specialIndicator->setAnchorPoint(Vec2(0.5f, 0.2f));
    specialIndicator->setOpacity(0);
    addChild(specialIndicator);
    if (controller)
        controller->thrustOffset = Vec2(0.0f, 2.0f);
}

BacteriaFast::~BacteriaFast() { cocos2d::safeRelease(specialIndicator); }

void BacteriaFast::onAddedToWorld()
{
    Player::onAddedToWorld();
    b2World* world = director ? director->getWorld() : nullptr;
    if (!world)
        return;
    const Vec2 p = getPosition();
    ChainBuilder builder(world);
    configure(builder, {0.39f, 0.92f, 0.91f, Vec2(0.5f, 0.8f), 0.6f, 0.9f, 0.27f, 0.98f, 0.0261799f, true, 26.0f,
                        0.4f, 0.0f, 0.0f});
    addChainTo(this, builder, 0.0261799f, p + Vec2(0, -0.5f), p + Vec2(0, -3.7f), 12, p);
}

void BacteriaFast::takeDamage(int points)
{
    for (int i = 0; i < points; ++i) {
        Chain* tail = chains.empty() ? nullptr : chains.back();
        if (linkCount(tail) >= 2) {
            tail->removeLastLink();
            tail->removeLastLink();
        }
    }
    Player::takeDamage(points);
}

void BacteriaFast::update(float dt)
{
    Player::update(dt);
    const float f = static_cast<float>(std::pow(std::min(static_cast<double>(speedOf(body)) / 60.0, 1.0), 0.8));
    stretchBody(sprite, f, 0.09f, 0.14f);
    if (!specialAction)
        return;
    if (specialAction->isActive()) {
        specialIndicator->setOpacity(opacityOf((1.0f - specialAction->getActiveProgress()) * 148.0f));
    } else {
        if (sprite)
            specialIndicator->setRotation(sprite->getRotation());
        const float t = cocos2d::tweenfunc::easeIn(specialAction->getCooldownProgress(), 2.0f);
        specialIndicator->setOpacity(opacityOf(148.0f * t));
        specialIndicator->setScale(0.5f * t + 0.5f);
    }
}

// ---- Normal ----

BacteriaNormal::BacteriaNormal(GameDirector* director_, const Player::Spec& spec_) : Player(director_, spec_)
{
    const float w = spec_.contentSize.width;
    if (sprite) {
        removeChild(sprite, true);
        cocos2d::safeRelease(sprite);
    }
    cocos2d::Texture2D* mainTexture =
        cocos2d::Director::getInstance()->getTextureCache()->addImage(GFX_BACTERIA_NORMAL_BODY_MAIN.getName());
    bodyMain = mainTexture ? cocos2d::SpriteExt::createWithTexture(mainTexture) : cocos2d::SpriteExt::create();
    bodyMain->retain();
    bodyMain->setContentSize(cocos2d::Size(w, 1.5f * w));
    cocos2d::Texture2D* endTexture =
        cocos2d::Director::getInstance()->getTextureCache()->addImage(GFX_BACTERIA_NORMAL_BODY_END.getName());
    frontEnd = endTexture ? cocos2d::SpriteExt::createWithTexture(endTexture) : cocos2d::SpriteExt::create();
    frontEnd->retain();
    frontEnd->setContentSize(cocos2d::Size(0.8f * w, 1.3f * w));
    frontEnd->setAnchorPoint(Vec2(0.5f, 0.25f));
    rearEnd = endTexture ? cocos2d::SpriteExt::createWithTexture(endTexture) : cocos2d::SpriteExt::create();
    rearEnd->retain();
    rearEnd->setContentSize(cocos2d::Size(0.8f * w, 1.3f * w));
    rearEnd->setUVRect(cocos2d::Rect(0, 0, 1, 1));
    rearEnd->setAnchorPoint(Vec2(0.5f, 0.75f));
    specialIndicator = retainedSprite(GFX_BACTERIA_NORMAL_SPECIAL_INDICATOR);
    specialIndicator->setContentSize(cocos2d::Size(0.4f * w, w));
    specialIndicator->setAnchorPoint(Vec2(0.5f, 0.25f));
    specialIndicator->setOpacity(0);
    addChild(bodyMain);
    addChild(frontEnd);
    addChild(rearEnd);
    addChild(specialIndicator);
    if (controller)
        controller->thrustOffset = Vec2(0.0f, 3.0f);
}

BacteriaNormal::~BacteriaNormal()
{
    cocos2d::safeRelease(bodyMain);
    cocos2d::safeRelease(frontEnd);
    cocos2d::safeRelease(rearEnd);
    cocos2d::safeRelease(specialIndicator);
}

void BacteriaNormal::onAddedToWorld()
{
    Player::onAddedToWorld();
    b2World* world = director ? director->getWorld() : nullptr;
    if (!world)
        return;
    const Vec2 p = getPosition();
    ChainBuilder builder(world);
    configure(builder, {0.42f, 0.91f, 0.9f, Vec2(0.5f, 0.77f), 0.7f, 0.93f, 0.28f, 0.96f, 0.0872665f, true, 30.0f,
                        0.3f, 0.0f, 0.0f});
    const float limit = 0.0872665f;
    addChainTo(this, builder, limit, p + Vec2(0, -2.5f), p + Vec2(0, -5.5f), 8, p + Vec2(0, -1.5f));
    addChainTo(this, builder, limit, p + Vec2(-0.5f, -1.9f), p + Vec2(-1.2f, -5.0f), 8, p + Vec2(-0.5f, -1.6f));
    addChainTo(this, builder, limit, p + Vec2(0.5f, -1.9f), p + Vec2(1.2f, -5.0f), 8, p + Vec2(0.5f, -1.6f));
}

void BacteriaNormal::takeDamage(int points)
{
    for (int i = 0; i < points; ++i) {
        Chain* tail = chains.size() > 0 ? chains[0] : nullptr;
        Chain* left = chains.size() > 1 ? chains[1] : nullptr;
        Chain* right = chains.size() > 2 ? chains[2] : nullptr;
        if (linkCount(left) >= 3 && linkCount(right) >= 3) {
            for (Chain* side : {left, right}) {
                side->removeLastLink();
                side->removeLastLink();
            }
        } else if (linkCount(tail) >= 3) {
            tail->removeLastLink();
            tail->removeLastLink();
        }
    }
    Player::takeDamage(points);
}

void BacteriaNormal::update(float dt)
{
    Player::update(dt);
    const float angle = body ? static_cast<float>(std::fmod(static_cast<double>(body->GetAngle()), 6.2831855))
                             : 0.0f;
    const float e = wrapHeadingError((controller ? controller->targetHeading : 0.0f) - angle);
    const float steer = std::clamp(0.25f * e * 180.0f / kPi, -15.0f, 15.0f);
    frontEnd->setRotation(0.5f * frontEnd->getRotation() - 0.5f * steer);
    rearEnd->setRotation(0.25f * frontEnd->getRotation() + 0.75f * steer);
    specialIndicator->setRotation(frontEnd->getRotation());
    if (!specialAction)
        return;
    const float t = cocos2d::tweenfunc::easeIn(specialAction->getCooldownProgress(), 3.0f);
    specialIndicator->setOpacity(opacityOf(164.0f * t));
    specialIndicator->setScale(0.5f * t + 0.5f);
}

// ---- Slow ----

BacteriaSlow::BacteriaSlow(GameDirector* director_, const Player::Spec& spec_) : Player(director_, spec_)
{
    const float r = getRadius();
    specialIndicator = retainedSprite(GFX_BACTERIA_SLOW_SPECIAL_INDICATOR);
    specialIndicator->setContentSize(cocos2d::Size(0.6f * r, 0.6f * r));
    specialIndicator->setColor(cocos2d::Color3B(247, 27, 113));
    addChild(specialIndicator);
}

BacteriaSlow::~BacteriaSlow() { cocos2d::safeRelease(specialIndicator); }

void BacteriaSlow::onAddedToWorld()
{
    Player::onAddedToWorld();
    b2World* world = director ? director->getWorld() : nullptr;
    if (!world)
        return;
    const Vec2 p = getPosition();
    const float r = getRadius();
    const float limit = 0.261799f;
    ChainBuilder builder(world);
    configure(builder, {0.36f, 0.87f, 0.85f, Vec2(0.5f, 0.77f), 0.6f, 0.87f, 0.22f, 0.9f, limit, false, 0.0f, 0.0f,
                        0.436332f, 0.0f});
    auto chainAt = [&](Vec2 start, Vec2 end, int links) { addChainTo(this, builder, limit, start, end, links, start); };
    addChainTo(this, builder, limit, p + Vec2(0, -0.9f * r), p + Vec2(0, -1.6f * r), 6, p + Vec2(0, -0.8f * r));
    chainAt(p + Vec2(-0.4f * r, -0.7f * r), p + Vec2(-0.25f * r, -1.5f * r), 6);
    chainAt(p + Vec2(0.4f * r, -0.7f * r), p + Vec2(0.25f * r, -1.5f * r), 6);

    const ChainLook left{0.33f, 0.84f, 0.85f, Vec2(0.5f, 0.77f), 0.6f, 0.87f, 0.22f, 0.9f, limit, false, 0.0f, 0.0f,
                         0.436332f, 0.0872665f};
    ChainLook right = left;
    right.motorSpeed = -0.0872665f;
    configure(builder, left);
    chainAt(p + Vec2(-0.6f * r, -0.6f * r), p + Vec2(-0.7f * r, -1.2f * r), 3);
    configure(builder, right);
    chainAt(p + Vec2(0.6f * r, -0.6f * r), p + Vec2(0.7f * r, -1.2f * r), 3);
    configure(builder, left);
    chainAt(p + Vec2(-0.75f * r, -0.35f * r), p + Vec2(-0.95f * r, -0.95f * r), 3);
    configure(builder, right);
    chainAt(p + Vec2(0.75f * r, -0.35f * r), p + Vec2(0.95f * r, -0.95f * r), 3);
    configure(builder, left);
    addChainTo(this, builder, limit, p + Vec2(-0.85f * r - 0.1f, -0.15f * r - 0.05f), p + Vec2(-1.15f * r, -0.65f * r),
               3, p + Vec2(-0.85f * r, -0.15f * r));
    configure(builder, right);
    addChainTo(this, builder, limit, p + Vec2(0.85f * r + 0.1f, -0.15f * r - 0.05f), p + Vec2(1.15f * r, -0.65f * r),
               3, p + Vec2(0.85f * r, -0.15f * r));
}

void BacteriaSlow::takeDamage(int points)
{
    for (int i = 0; i < points; ++i) {
        if (chains.size() > 3) {
            removeChain(chains.back());
        } else if (!chains.empty()) {
            Chain* last = chains.back();
            if (linkCount(last) <= 4) {
                removeChain(last);
            } else {
                while (linkCount(last) > 4 && !last->getNodes().empty())
                    last->removeLastLink();
            }
        }
    }
    Player::takeDamage(points);
}

void BacteriaSlow::update(float dt)
{
    Player::update(dt);
    if (specialAction) {
        if (specialAction->isActive()) {
            const float a = specialAction->getActiveProgress();
            specialIndicator->setOpacity(opacityOf((1.0f - a) * 255.0f));
            specialIndicator->setScale((1.0f - a) + 1.0f);
            specialIndicator->setRotation(360.0f * a);
        } else {
            const float p = std::pow(specialAction->getCooldownProgress(), 4.0f);
            specialIndicator->setOpacity(opacityOf(255.0f * p));
            specialIndicator->setScale(p + 1.0f);
        }
    }
    const float f = static_cast<float>(std::pow(std::min(static_cast<double>(speedOf(body)) / 40.0, 1.0), 2.0));
    stretchBody(sprite, f, 0.07f, 0.09f);
}
