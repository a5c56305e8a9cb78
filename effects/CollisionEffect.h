#pragma once

#include <cstddef>

#include "effects/MarkEffect.h"

// A blue flash where two things met, turned along the contact normal.
// Silent: the contact sounds are the colliding objects' own.
class CollisionEffect : public MarkEffect {
public:
    // The most collision marks on at once. A crowd of drones pressing on
    // walls and each other makes a mark every step of every contact; past
    // this many the oldest mark (the most faded) gives way to the new one.
    static constexpr size_t kMostOnAtOnce = 128;

    // Contact point and normal in world-layer coordinates.
    CollisionEffect(GameDirector* director, cocos2d::Vec2 position, cocos2d::Vec2 normal);

    void start() override;
    void cleanup() override;
};
