#include "objects/ArenaObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <box2d/box2d.h>

#include "DrawNode.h"
#include "Log.h"
#include "Sprite.h"
#include "Texture2D.h"
#include "app/Saturate.h"
#include "gameplay/GameDirector.h"
#include "resources/Images.h"
#include "world/BodyChecks.h"
#include "world/GameObjectManager.h"
#include "world/WallGeometry.h"

using cocos2d::Vec2;

namespace {

void tint(cocos2d::Sprite* sprite, const cocos2d::Color4F& colour)
{
    if (colour.a > 0.0f)
        sprite->setColor(cocos2d::Color3B(colour));
}

cocos2d::SpriteExt* wallSprite(const Gfx& gfx, float width, float height, const cocos2d::Color4F& colour)
{
    cocos2d::SpriteExt* sprite = cocos2d::SpriteExt::create(gfx.getName());
    if (!sprite)
        return nullptr;
    sprite->setContentSize(cocos2d::Size(width, height));
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    tint(sprite, colour);
    return sprite;
}

// Is the point inside the outline (even-odd rule)?
bool isInside(const Vec2& point, const std::vector<Vec2>& outline)
{
    bool inside = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Vec2 &a = outline[i], &b = outline[j];
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// A typed outline that lies inside another one is an obstacle: play goes on
// around it. The others enclose the play.
bool isObstacle(const Polyline& outline, const std::vector<Polyline*>& all)
{
    if (outline.points.empty())
        return false;
    for (const Polyline* other : all)
        if (other && other != &outline && (other->internal || other->external) && other->points.size() >= 3 &&
            isInside(outline.points.front(), other->points))
            return true;
    return false;
}

} // namespace

ArenaObject::ArenaObject(GameDirector* director_, const Spec& spec)
    : GameObject(director_, ObjectType::ARENA, ObjectTrait::COLLIDABLE | ObjectTrait::DAMAGING)
{
    const FixtureParams params = wallFixtureParams();
    spriteLayer = cocos2d::PartitionNode::create(spec.bounds, cocos2d::Size(34, 28), cocos2d::Size(10, 8));
    fillLayer = cocos2d::PartitionNode::create(spec.bounds, cocos2d::Size(46, 38), cocos2d::Size(10, 8));
    addChild(fillLayer, 2);
    addChild(spriteLayer, 3);

    b2World* world = director ? director->getWorld() : nullptr;
    if (world && world->IsLocked()) {
        cocos2d::log("ArenaObject: made while the world steps, so the walls have no bodies");
        world = nullptr;
    }
    for (Polyline* polyline : spec.polylines) {
        if (!polyline)
            continue;
        if (polyline->internal || polyline->external) {
            if (isObstacle(*polyline, spec.polylines))
                obstacleOutlines.insert(polyline);
            addOutlineWall(*polyline, params, world, this);
        }
        else
            addPlainWall(*polyline, params, world, spriteLayer, fillLayer);
    }
}

ArenaObject::~ArenaObject() = default;

FixtureParams ArenaObject::wallFixtureParams()
{
    FixtureParams params;
    params.position = Vec2();
    params.bodyType = 0;
    params.density = 1.0f;
    params.friction = 0.5f;
    params.restitution = 0.5f;
    params.isSensor = false;
    params.categoryBits = ObjectType::ARENA;
    params.maskBits = 0xFFFF;
    return params;
}

int ArenaObject::getContactDamage(int otherType) { return otherType == ObjectType::DRONE ? 1 : 0; }

void ArenaObject::updateVisibility(const cocos2d::Rect&) {}

void ArenaObject::registerBody(b2Body* wallBody)
{
    if (!wallBody)
        return;
    bodies.push_back(wallBody);
    wallBody->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<cocos2d::Node*>(this));
    if (getUserObject() != this)
        setUserObject(this);
    body = wallBody;
}

void ArenaObject::addBodies(const std::vector<WallBody>& made, const FixtureParams& params, b2World* world)
{
    // The bodies of one piece of wall too large for a body are one wall to
    // whatever touches them: a drone across a seam is hurt once.
    GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
    std::vector<b2Body*> piece;
    auto joinPiece = [&] {
        if (manager)
            manager->joinBodies(piece);
        piece.clear();
    };
    for (const WallBody& wall : made) {
        if (!wall.joinedToPrevious)
            joinPiece();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = wall.position;
        b2Body* wallBody = world->CreateBody(&def);
        wall.forEachShape([&](const b2Shape& shape) {
            b2FixtureDef fixture = fixtureDefOf(params);
            fixture.shape = &shape;
            wallBody->CreateFixture(&fixture);
        });
        registerBody(wallBody);
        piece.push_back(wallBody);
    }
    joinPiece();
}

void ArenaObject::addOutlineWall(Polyline& polyline, const FixtureParams& params, b2World* world,
                                 cocos2d::Node* parent)
{
    polyline.points = builtWallPoints(polyline);
    const std::vector<Vec2>& points = polyline.points;
    const size_t n = points.size();
    if (n < 2)
        return;

    if (world)
        addBodies(wallBodies(polyline, points), params, world);

    const float thickness = polyline.thickness;
    const std::vector<Vec2> normals = computeVertexNormals(points);
    cocos2d::DrawNode* band = cocos2d::DrawNode::create();
    for (size_t k = 0; k < n; ++k) {
        const size_t next = (k + 1) % n;
        const Vec2 quad[4] = {points[k], points[k] + normals[k] * thickness, points[next] + normals[next] * thickness,
                              points[next]};
        band->drawSolidPoly(quad, 4, polyline.colour);
    }
    // A darker line of even width along the band's side that faces the
    // play, so the arena's outline reads against any background: the
    // outline itself where the wall encloses the play, the band's far side
    // around an obstacle within it. It lies on the band's side of that edge.
    const bool obstacle = obstacleOutlines.count(&polyline) != 0;
    const float line = std::copysign(kEdgeLineWidth, thickness) * (obstacle ? -1.0f : 1.0f);
    const float edge = obstacle ? thickness : 0.0f;
    const cocos2d::Color4F lineColour(polyline.colour.r * kEdgeLineShade, polyline.colour.g * kEdgeLineShade,
                                      polyline.colour.b * kEdgeLineShade, 1.0f);
    for (size_t k = 0; k < n; ++k) {
        const size_t next = (k + 1) % n;
        const Vec2 a = points[k] + normals[k] * edge, b = points[next] + normals[next] * edge;
        if (a.distanceSquared(b) <= 0.0f)
            continue;
        const Vec2 across = (b - a).getRPerp().getNormalized() * line;
        const Vec2 quad[4] = {a, a + across, b + across, b};
        band->drawSolidPoly(quad, 4, lineColour);
    }
    parent->addChild(band, polyline.internal ? 1 : 2);
}

void ArenaObject::addPlainWall(Polyline& polyline, const FixtureParams& params, b2World* world,
                               cocos2d::PartitionNode* sprites, cocos2d::PartitionNode* fills)
{
    const float thickness = polyline.thickness;
    const bool closed = polyline.closed;
    if (polyline.points.size() < 2 || (closed && polyline.points.size() < 3))
        return;
    const std::vector<Vec2> w = builtWallPoints(polyline);
    const size_t n = w.size();
    if (world)
        addBodies(wallBodies(polyline, w), params, world);

    if (closed) {
        cocos2d::Rect box;
        for (const Vec2& p : w)
            expandRectToPoint(box, p);
        cocos2d::Node* holder = cocos2d::Node::create();
        holder->setAnchorPoint(Vec2());
        holder->setContentSize(box.size);
        holder->setPosition(box.origin);
        cocos2d::DrawNode* fill = cocos2d::DrawNode::create();
        for (const auto& triangle : triangulateOutline(w)) {
            const Vec2 corners[3] = {triangle[0] - box.origin, triangle[1] - box.origin, triangle[2] - box.origin};
            fill->drawSolidPoly(corners, 3, polyline.colour);
        }
        holder->addChild(fill);
        fills->addChild(holder);
    }
    if (thickness <= 0.0f)
        return;

    const Gfx& nodeGfx = closed ? GFX_WALL_NODE_SOLID : GFX_WALL_NODE;
    const Gfx& connectorGfx = closed ? GFX_WALL_CONNECTOR_SOLID : GFX_WALL_CONNECTOR;
    const Gfx& segmentGfx = closed ? GFX_WALL_SEGMENT_SOLID : GFX_WALL_SEGMENT;
    const float side = 1.3f * thickness;

    for (const Vec2& v : w) {
        if (cocos2d::SpriteExt* sprite = wallSprite(nodeGfx, side, side, polyline.colour)) {
            sprite->setPosition(v);
            sprites->addChild(sprite);
        }
    }

    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const Vec2 a = w[i];
        const Vec2 b = w[(i + 1) % n];
        // A segment reaching past where bodies can be has neither pieces nor edges.
        if (!isUsableBodyPosition(b2Vec2(a.x, a.y)) || !isUsableBodyPosition(b2Vec2(b.x, b.y)))
            continue;
        const Vec2 d = b - a;
        const float theta = std::atan2(d.y, d.x) * kDegreesPerRadian;
        if (cocos2d::SpriteExt* cap = wallSprite(connectorGfx, side, side, polyline.colour)) {
            cap->setPosition(b);
            cap->setRotation(90.0f - theta);
            sprites->addChild(cap);
        }
        if (cocos2d::SpriteExt* cap = wallSprite(connectorGfx, side, side, polyline.colour)) {
            cap->setPosition(a);
            cap->setRotation(-theta - 90.0f);
            sprites->addChild(cap);
        }
        const Vec2 unit = d.getNormalized();
        const float len = d.length() - side;
        if (len > 0.0f) {
            const int count = std::max(1, saturatedInt(std::round(len / side)));
            const float piece = len / static_cast<float>(count);
            const int perSprite = std::max(1, saturatedInt(10.0f / piece));
            Vec2 centre = a + unit * (piece * 0.5f + 0.65f * thickness);
            for (int k = 0; k < count;) {
                const int chunk = std::max(1, std::min(count - k, perSprite));
                if (cocos2d::SpriteExt* body_ = wallSprite(segmentGfx, side, piece * chunk, polyline.colour)) {
                    body_->setAnchorPoint(Vec2(0.5f, 0.5f / static_cast<float>(chunk)));
                    body_->setPosition(centre);
                    body_->setRotation(90.0f - theta);
                    body_->setUVRect(cocos2d::Rect(0, 0, 1, static_cast<float>(chunk)));
                    if (cocos2d::Texture2D* texture = body_->getTexture()) {
                        cocos2d::Texture2D::TexParams tex;
                        tex.wrapS = tex.wrapT = 0x2901; // GL_REPEAT
                        texture->setTexParameters(tex);
                    }
                    sprites->addChild(body_);
                }
                centre += unit * (piece * static_cast<float>(chunk));
                k += chunk;
            }
        }
    }
}

void ArenaObject::onRemovedFromWorld()
{
    b2World* world = director ? director->getWorld() : nullptr;
    for (b2Body* wallBody : bodies) {
        wallBody->GetUserData().pointer = 0;
        if (world)
            world->DestroyBody(wallBody);
    }
    // Only once they are gone: their last contacts end as the joined wall's.
    if (GameObjectManager* manager = director ? director->getObjectManager() : nullptr)
        manager->forgetBodies(bodies);
    bodies.clear();
    body = nullptr;
    spriteLayer = nullptr;
    fillLayer = nullptr;
    removeAllChildrenWithCleanup(true);
    // Last: this ends the object's reference to itself; the caller holds another.
    setUserObject(nullptr);
    GameObject::onRemovedFromWorld();
}
