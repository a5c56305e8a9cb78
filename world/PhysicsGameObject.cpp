#include "world/PhysicsGameObject.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <box2d/box2d.h>

#include "DrawNode.h"
#include "Log.h"
#include "gameplay/GameDirector.h"
#include "world/BodyChecks.h"
#include "world/GameObjectManager.h"

namespace {

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

void addDebugPolygon(cocos2d::Node* parent, const std::vector<cocos2d::Vec2>& vertices, const cocos2d::Color4B& colour)
{
    for (size_t i = 1; i + 1 < vertices.size(); ++i) {
        cocos2d::Vec2 triangle[3] = {vertices[0], vertices[i], vertices[i + 1]};
        cocos2d::DrawNode* node = cocos2d::DrawNode::create();
        node->drawPolygon(triangle, 3, cocos2d::Color4F(colour), 0.0f, cocos2d::Color4F(0, 0, 0, 0));
        parent->addChild(node, 2);
    }
}

} // namespace

PhysicsGameObject::PhysicsGameObject(GameDirector* director_, int type_, int traits_, const Spec& spec)
    : GameObject(director_, type_, traits_)
{
    sprite = spec.createSprite();
    if (sprite) {
        sprite->retain();
        addChild(sprite);
    }
    radius = spec.getBoundingRadius();

    b2World* world = director ? director->getWorld() : nullptr;
    const cocos2d::Vec2 position(finiteOr(spec.position.x, 0.0f), finiteOr(spec.position.y, 0.0f));
    const float angle = finiteOr(spec.angle, 0.0f);
    // Box2D can't make a body while it steps.
    if (world && world->IsLocked()) {
        cocos2d::log("PhysicsGameObject: made while the world steps, so it has no body");
        world = nullptr;
    }
    if (!spec.fixtures.empty() && world) {
        b2BodyDef bodyDef;
        bodyDef.type = spec.dynamic ? b2_dynamicBody : b2_staticBody;
        bodyDef.position.Set(position.x, position.y);
        bodyDef.angle = angle;
        b2Body* newBody = world->CreateBody(&bodyDef);
        spec.forEachShape([&](const b2Shape& shape, const FixtureSpec& fixture) {
            b2FixtureDef def = fixtureDefOf(fixture.params);
            def.shape = &shape;
            newBody->CreateFixture(&def);
            if (!spec.debugOutline)
                return;
            if (!fixture.vertices.empty()) {
                addDebugPolygon(this, fixture.vertices, fixture.debugColor);
            } else {
                cocos2d::DrawNode* node = cocos2d::DrawNode::create();
                node->drawDot(fixture.centre, fixture.radius, cocos2d::Color4F(fixture.debugColor));
                addChild(node, 0);
            }
        });
        newBody->SetLinearDamping(spec.linearDamping);
        newBody->SetAngularDamping(spec.angularDamping);
        setUserObject(this);
        newBody->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<cocos2d::Node*>(this));
        body = newBody;
    } else if (!spec.fixtures.empty()) {
        cocos2d::log("PhysicsGameObject: no physics world to make a body in");
    }

    setPosition(position);
    setRotation(-angle * kDegreesPerRadian);
    previousPosition = getPosition();
    previousRotation = getRotation();
}

PhysicsGameObject::~PhysicsGameObject()
{
    cocos2d::safeRelease(sprite);
}

void PhysicsGameObject::update(float)
{
    if (!body)
        return;
    const b2Vec2& p = body->GetPosition();
    setPosition(p.x, p.y);
    setRotation(-body->GetAngle() * kDegreesPerRadian);
    previousPosition = getPosition();
    previousRotation = getRotation();
}

float PhysicsGameObject::getRadius() { return radius; }

void PhysicsGameObject::interpolate(float alpha)
{
    if (body)
        interpolateNodeTransform(this, body, previousPosition, alpha, previousRotation);
}

void PhysicsGameObject::onRemovedFromWorld()
{
    destroyBody();
    GameObject::onRemovedFromWorld();
}

void PhysicsGameObject::destroyBody()
{
    if (body) {
        b2Body* gone = body;
        body = nullptr;
        auto* node = reinterpret_cast<cocos2d::Node*>(gone->GetUserData().pointer);
        gone->GetUserData().pointer = 0;
        gone->GetWorld()->DestroyBody(gone);
        // Last: this may drop the self-reference, and the caller holds another.
        if (node)
            node->setUserObject(nullptr);
    }
}

void PhysicsGameObject::setCollisionMask(uint16_t maskBits)
{
    GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
    if (manager)
        manager->setCollisionMask(this, maskBits);
    else
        applyCollisionMask(maskBits);
}

void PhysicsGameObject::applyCollisionMask(uint16_t maskBits)
{
    if (!body)
        return;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        b2Filter filter = fixture->GetFilterData();
        if (filter.maskBits == maskBits)
            continue;
        filter.maskBits = maskBits;
        fixture->SetFilterData(filter);
    }
}

// ---- PhysicsGameObject::Spec ----

PhysicsGameObject::Spec::Spec(cocos2d::Vec2 position_)
{
    position = position_;
}

PhysicsGameObject::Spec::Spec(Spec&& other) noexcept
    : GameObject::Spec(other), fixtures(std::move(other.fixtures)), angle(other.angle),
      linearDamping(other.linearDamping), angularDamping(other.angularDamping), debugOutline(other.debugOutline),
      dynamic(other.dynamic), texture(std::move(other.texture)), anchorPoint(other.anchorPoint),
      contentSize(other.contentSize), bounds(other.bounds)
{
    other.fixtures.clear();
    other.texture.clear();
}

void PhysicsGameObject::Spec::addPolygonFixture(std::vector<cocos2d::Vec2> vertices, cocos2d::Color4B debugColor,
                                                FixtureParams params)
{
    FixtureSpec fixture;
    fixture.params = params;
    fixture.vertices = std::move(vertices);
    fixture.debugColor = debugColor;
    fixtures.push_back(std::move(fixture));
    for (const cocos2d::Vec2& v : fixtures.back().vertices)
        expandRectToPoint(bounds, v);
}

void PhysicsGameObject::Spec::addCircleFixture(float radius_, cocos2d::Color4B debugColor, FixtureParams params,
                                               cocos2d::Vec2 centre)
{
    FixtureSpec fixture;
    fixture.params = params;
    fixture.debugColor = debugColor;
    fixture.radius = radius_;
    fixture.centre = centre;
    fixtures.push_back(std::move(fixture));
    expandRectToPoint(bounds, centre - cocos2d::Vec2(radius_, radius_));
    expandRectToPoint(bounds, centre + cocos2d::Vec2(radius_, radius_));
}

void PhysicsGameObject::Spec::setTexture(std::string name, cocos2d::Size size, cocos2d::Vec2 anchor)
{
    texture = std::move(name);
    contentSize = size;
    anchorPoint = anchor;
}

void PhysicsGameObject::Spec::scale(float sx, float sy)
{
    for (FixtureSpec& fixture : fixtures) {
        for (cocos2d::Vec2& v : fixture.vertices) {
            v.x *= sx;
            v.y *= sy;
        }
        fixture.radius *= sx;
        fixture.centre.x *= sx;
        fixture.centre.y *= sy;
    }
    contentSize.width *= sx;
    contentSize.height *= sy;
    bounds.origin.x *= sx;
    bounds.size.width *= sx;
    bounds.origin.y *= sy;
    bounds.size.height *= sy;
}

void PhysicsGameObject::Spec::forEachShape(const std::function<void(const b2Shape&, const FixtureSpec&)>& fn) const
{
    for (const FixtureSpec& fixture : fixtures) {
        const float density = fixtureDefOf(fixture.params).density;
        if (!fixture.vertices.empty()) {
            // Fewer than 3 points, or points Box2D can't take, make no fixture.
            b2PolygonShape polygon;
            if (fixture.vertices.size() >= 3 && makePolygonShape(fixture.vertices, polygon)
                && hasUsableMass(polygon, density))
                fn(polygon, fixture);
        } else if (fixture.radius > 0.0f && std::isfinite(fixture.radius)) {
            b2CircleShape circle;
            circle.m_radius = fixture.radius;
            circle.m_p.Set(finiteOr(fixture.centre.x, 0.0f), finiteOr(fixture.centre.y, 0.0f));
            if (hasUsableMass(circle, density))
                fn(circle, fixture);
        }
    }
}

namespace {

// How far a shape gets from its body's origin: its farthest corner, or its
// circle's far side (a polygon's skin left out).
float shapeReach(const b2Shape& shape)
{
    if (shape.GetType() == b2Shape::e_circle) {
        const auto& circle = static_cast<const b2CircleShape&>(shape);
        return circle.m_p.Length() + circle.m_radius;
    }
    if (shape.GetType() == b2Shape::e_polygon) {
        const auto& polygon = static_cast<const b2PolygonShape&>(shape);
        float reach = 0.0f;
        for (int32 i = 0; i < polygon.m_count; ++i)
            reach = std::max(reach, polygon.m_vertices[i].Length());
        return reach;
    }
    b2AABB part;
    shape.ComputeAABB(&part, b2Transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f)), 0);
    return std::max(part.lowerBound.Length(), part.upperBound.Length());
}

} // namespace

bool PhysicsGameObject::Spec::bodyReach(BodyReach& out) const
{
    const b2Vec2 at(finiteOr(position.x, 0.0f), finiteOr(position.y, 0.0f));
    const b2Transform made(at, b2Rot(finiteOr(angle, 0.0f)));
    b2AABB box{b2Vec2(FLT_MAX, FLT_MAX), b2Vec2(-FLT_MAX, -FLT_MAX)};
    float reach = 0.0f; // the farthest any shape gets from the body's origin, as the broad phase sees it
    bool any = false;
    forEachShape([&](const b2Shape& shape, const FixtureSpec&) {
        any = true;
        for (int32 child = 0; child < shape.GetChildCount(); ++child) {
            b2AABB part;
            shape.ComputeAABB(&part, made, child);
            box.Combine(part);
        }
        const float skin = shape.GetType() == b2Shape::e_polygon ? shape.m_radius : 0.0f;
        reach = std::max(reach, shapeReach(shape) + skin);
    });
    if (!any)
        return false;
    // A body that moves turns too: the box of every turn.
    if (dynamic) {
        box.lowerBound = at - b2Vec2(reach, reach);
        box.upperBound = at + b2Vec2(reach, reach);
    }
    out.box = cocos2d::Rect(box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x,
                            box.upperBound.y - box.lowerBound.y);
    out.movable = dynamic;
    return true;
}

float PhysicsGameObject::Spec::getBoundingRadius() const
{
    float largest = 0.0f;
    forEachShape([&](const b2Shape& shape, const FixtureSpec&) { largest = std::max(largest, shapeReach(shape)); });
    return largest;
}

cocos2d::SpriteExt* PhysicsGameObject::Spec::createSprite() const
{
    if (texture.empty())
        return nullptr;
    cocos2d::SpriteExt* sprite = cocos2d::SpriteExt::create(texture);
    if (!sprite) {
        cocos2d::log("Missing image %s: the object is drawn without it", texture.c_str());
        return nullptr;
    }
    sprite->setBlendFunc(cocos2d::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    sprite->setContentSize(contentSize);
    sprite->setAnchorPoint(anchorPoint);
    return sprite;
}
