#pragma once

#include <functional>
#include <string>
#include <vector>

#include <rapidjson/fwd.h>

#include "Sprite.h"
#include "world/FixtureParams.h"
#include "world/GameObject.h"

class b2Shape;

// A game object backed by a Box2D body. Once per physics step its node
// takes the body's position and angle; once per frame it is placed between
// the last two physics states. Positions are world units, used unchanged
// as node positions; the node rotation is the body angle in degrees,
// negated. When the object leaves the world it destroys its body.
//
// While it has a body, the body's user data is the object (a node) and the
// object is its own engine user object, which holds one reference to it
// until onRemovedFromWorld.
class PhysicsGameObject : public GameObject {
public:
    class Spec;

    PhysicsGameObject(GameDirector* director, int type, int traits, const Spec& spec);
    ~PhysicsGameObject() override;

    // Node follows the body; the state is kept for the next interpolation.
    void update(float dt) override;
    float getRadius() override;
    void interpolate(float alpha) override;
    void onRemovedFromWorld() override;

    // New mask bits for every fixture (category and group are kept), from
    // the next physics step on: asked for many times before it, the physics
    // world hears of the last once, and of nothing when that is what the
    // fixtures have (each change makes the step look again for everything
    // the body overlaps). Without an object manager, at once.
    void setCollisionMask(uint16_t maskBits);

    cocos2d::SpriteExt* getSprite() const { return sprite; }
    const cocos2d::Vec2& getPreviousPosition() const { return previousPosition; }
    float getPreviousRotation() const { return previousRotation; }

protected:
    // Takes the body out of the world while the object stays (contacts and
    // queries no longer find it). The caller must hold a reference to the
    // object: the body's link to it held one.
    void destroyBody();
    // The mask bits of every fixture, at once.
    void applyCollisionMask(uint16_t maskBits);

    cocos2d::SpriteExt* sprite = nullptr; // retained, also a child
    float radius = 0.0f;
    cocos2d::Vec2 previousPosition;
    float previousRotation = 0.0f;
};

// The description of an object with a body: its fixtures, body settings
// and an optional sprite. `position` (from the base) is the body's start.
class PhysicsGameObject::Spec : public GameObject::Spec {
public:
    std::vector<FixtureSpec> fixtures; // empty: no body
    float angle = 0.0f;                // radians
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool debugOutline = false;
    bool dynamic = true;
    std::string texture; // empty: no sprite
    cocos2d::Vec2 anchorPoint;
    cocos2d::Size contentSize;
    // What the fixtures cover in body coordinates; the zero rect is empty.
    cocos2d::Rect bounds;

    Spec() = default;
    explicit Spec(cocos2d::Vec2 position);
    Spec(const Spec& other) = default;
    // Takes over the fixtures and the texture name (the source is left
    // without them) and copies everything else; the shape cache stores its
    // parsed Specs this way.
    Spec(Spec&& other) noexcept;
    Spec& operator=(const Spec& other) = default;
    ~Spec() override = default;

    void addPolygonFixture(std::vector<cocos2d::Vec2> vertices, cocos2d::Color4B debugColor, FixtureParams params);
    void addCircleFixture(float radius, cocos2d::Color4B debugColor, FixtureParams params,
                          cocos2d::Vec2 centre = cocos2d::Vec2());
    void setTexture(std::string name, cocos2d::Size contentSize, cocos2d::Vec2 anchorPoint);
    // Scales vertices, circle radii (by sx) and centres, the content size
    // and the bounds.
    void scale(float sx, float sy);
    // How far the body's shapes (those forEachShape gives) get from its
    // origin: the farthest polygon corner or circle side; 0 without any.
    float getBoundingRadius() const;
    // Calls fn with the shape of each fixture a body made from this Spec
    // gets, in order: only those Box2D can take (polygons of at least 3
    // usable points, circles of a finite radius above 0) and whose mass it
    // can work out. The body is built from these shapes, and the arena
    // limits judge it by them.
    void forEachShape(const std::function<void(const b2Shape& shape, const FixtureSpec& fixture)>& fn) const;
    // The box of those shapes where the body is made, turned as made; a
    // dynamic body's box holds it at every turn.
    bool bodyReach(BodyReach& out) const override;
    // The object's sprite (autoreleased), or null without a texture or when
    // the image can't be had.
    cocos2d::SpriteExt* createSprite() const;
    // Appends the fixtures of a parsed shape file and takes its texture,
    // anchor and size (defined with the shape cache).
    void readShape(const rapidjson::Value& document, FixtureParams params);
};
