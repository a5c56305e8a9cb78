#pragma once

#include "Geometry.h"

class GameWorldLayer;

namespace cocos2d {
class ParticleSystem;
}

// Keeps a long-lived particle system of an arena object from costing
// anything while it is far from the view: emission stops while the square
// of half-side `activeRadius` around it is out of view and starts afresh
// when it comes back; the system is hidden while the square of half-side
// `visibleRadius` is out of view. Its owner steps it every frame.
class ParticleVisibilityController {
public:
    ParticleVisibilityController(cocos2d::ParticleSystem* particleSystem, GameWorldLayer* worldLayer,
                                 float activeRadius, float visibleRadius);
    ParticleVisibilityController(const ParticleVisibilityController&) = delete;
    ParticleVisibilityController& operator=(const ParticleVisibilityController&) = delete;
    virtual ~ParticleVisibilityController();

    // Touches the system only when its state changes.
    void update();

    bool isVisible() const { return visible; }
    bool isActive() const { return active; }

private:
    GameWorldLayer* worldLayer;
    cocos2d::ParticleSystem* particleSystem; // retained, so the owner's order of release doesn't matter
    bool visible;
    bool active;
    float visibleRadius;
    float activeRadius;
    cocos2d::Rect activeRect;
    cocos2d::Rect visibleRect;
};
