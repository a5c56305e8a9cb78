#pragma once

#include <cstdint>
#include <set>

#include <box2d/box2d.h>

#include "Vec2.h"

// Which bodies, and the game objects behind them, lie in a box around a
// centre and pass the filters (type, traits, fixture mask). An owner builds
// one, then for each run: empties the results, sets or takes the centre,
// queries the world with the box centre ± size/2 (b2World::QueryAABB with
// the query as callback) and reads the results. Static bodies and the
// owner's own body are never reported.
class WorldQuery : public b2QueryCallback {
public:
    WorldQuery() = default;
    explicit WorldQuery(b2Body* self) : selfBody(self) {}
    ~WorldQuery() override = default;

    bool ReportFixture(b2Fixture* fixture) override;
    virtual bool accept(b2Body* body);

    // The self body's world centre of mass when there is one (stored in
    // `centre`), else the stored centre.
    cocos2d::Vec2 getCenter();
    // Runs the query on `world` with the box centre ± size/2 (results are
    // added to what is there; empty them first).
    void run(b2World* world);
    void clearResults();

    b2Body* selfBody = nullptr;
    cocos2d::Vec2 centre;
    cocos2d::Vec2 size;
    std::set<b2Body*> bodies;
    std::set<unsigned int> objectIds;
    // One type bit the object must have exactly; 1 (UNKNOWN) means any type.
    int typeFilter = 1;
    // Type bits of which the object must have one; 0: no test.
    int typeMask = 0;
    // Trait bits; 0: no test. matchAllTraits asks for all of them, else one.
    int traitMask = 0;
    bool matchAllTraits = false;
    // Some fixture of the body must have mask bits sharing a bit; 0: no test.
    uint16_t fixtureMask = 0xFFFF;
};

// Keeps only bodies whose centre of mass lies strictly inside the circle of
// radius sqrt(radiusSquared) around the centre. Owners set radiusSquared =
// r*r, radius = r and size = (2r, 2r).
class RadialWorldQuery : public WorldQuery {
public:
    RadialWorldQuery() = default;
    ~RadialWorldQuery() override = default;

    bool accept(b2Body* body) override;
    // Sets radius, radiusSquared and the box size from one radius.
    void setRadius(float r);

    float radiusSquared = 1.0f;
    float radius = 0.0f;
};
