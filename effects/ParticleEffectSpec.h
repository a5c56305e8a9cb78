#pragma once

#include "Vec2.h"
#include "effects/ParticleEmitterProps.h"

// The description of one particle effect: the property set of its system
// and how the system is held on its target. Objects that show particles
// (drones) keep one and the effect copies it whole when it is made; the
// owner adds the z-order and itself as the target.
struct ParticleEffectSpec {
    ParticleEmitterProps props;
    // Keep the system on the target's position.
    bool followPosition = true;
    // Turn the emission angle with the target's heading.
    bool followRotation = true;
    // Where the system is placed when there is no target.
    cocos2d::Vec2 position;
    // The engine's particle position type: 0 free, 1 relative, 2 grouped.
    int positionType = 1;
};
