#pragma once

#include <set>
#include <vector>

#include "PartitionNode.h"
#include "world/Arena.h"
#include "world/ArenaObjectSpec.h"
#include "world/FixtureParams.h"
#include "world/GameObject.h"
#include "world/WallGeometry.h"

class b2Body;
class b2World;

// The arena's walls: one object made once per run from every wall outline.
// Outlines with a wall type ("internal", "external") are drawn as a
// coloured band edged with a darker line on the side that faces the play;
// internal ones also stop bodies, external ones only show where the arena
// ends. Plain outlines are filled, lined with repeated wall
// sprites and given bodies: triangles for thin walls, edge chains and round
// joints for thick ones. Walls hurt drones only.
//
// Walls stop bodies from whichever side they come, so an internal wall's
// loop is made twice, once solid from outside and once from inside, and
// each edge of an open chain twice, once each way: one-sided edges know
// their neighbours, so bodies slide along without catching on the joins
// (two-sided edges can stop a sliding body dead).
class ArenaObject : public GameObject {
public:
    using Spec = ArenaObjectSpec;

    ArenaObject(GameDirector* director, const Spec& spec);
    ~ArenaObject() override;

    int getContactDamage(int otherType) override;
    void updateVisibility(const cocos2d::Rect& view) override;
    void onRemovedFromWorld() override;

    // The physics values of every wall fixture.
    static FixtureParams wallFixtureParams();

    // Band (and, internal, body) of a typed outline; reverses a clockwise
    // outline and smooths a convex one in place.
    void addOutlineWall(Polyline& polyline, const FixtureParams& params, b2World* world, cocos2d::Node* parent);
    // Fill, sprites and bodies of a plain outline.
    void addPlainWall(Polyline& polyline, const FixtureParams& params, b2World* world,
                      cocos2d::PartitionNode* sprites, cocos2d::PartitionNode* fills);

    // In the order they were made.
    const std::vector<b2Body*>& getBodies() const { return bodies; }
    cocos2d::PartitionNode* getSpriteLayer() const { return spriteLayer; }
    cocos2d::PartitionNode* getFillLayer() const { return fillLayer; }

private:
    // Files a new wall body: its user data is this object.
    void registerBody(b2Body* wallBody);
    // Makes and files the bodies of one outline.
    void addBodies(const std::vector<WallBody>& made, const FixtureParams& params, b2World* world);

    // The edge line of a typed outline: its width in world units and how
    // dark it is against the band's colour.
    static constexpr float kEdgeLineWidth = 0.45f;
    static constexpr float kEdgeLineShade = 0.5f;

    // In the order they were made, which is the order they leave the world
    // in: the world hands a freed body's place to the next body made, so
    // what comes after plays the same in every run whatever addresses the
    // bodies got.
    std::vector<b2Body*> bodies;
    // Typed outlines inside another one: their edge line is on the far side.
    std::set<const Polyline*> obstacleOutlines;
    cocos2d::PartitionNode* spriteLayer = nullptr; // children
    cocos2d::PartitionNode* fillLayer = nullptr;
};
