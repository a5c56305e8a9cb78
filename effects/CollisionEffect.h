#pragma once

#include "effects/MarkEffect.h"

// A blue flash where two things met, turned along the contact normal.
// Silent: the contact sounds are the colliding objects' own.
class CollisionEffect : public MarkEffect {
public:
    // Contact point and normal in world-layer coordinates.
    CollisionEffect(GameDirector* director, cocos2d::Vec2 position, cocos2d::Vec2 normal);
};
