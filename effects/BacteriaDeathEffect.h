#pragma once

#include "Vec2.h"
#include "effects/SpecialEffect.h"

namespace cocos2d {
class Node;
class ParticleExplosion;
class ParticleSystemQuad;
} // namespace cocos2d

// The player's microbe bursting apart, and the way a run is lost. The body
// shrinks away at once, red particles explode from it (thrown along the
// direction of travel, the narrower and faster the quicker it moved), a
// slower spray of soft dots spreads around it, and the death sound plays.
// When the whole death has played out (1.6 s) the run is lost.
class BacteriaDeathEffect : public SpecialEffect {
public:
    // `body` shows the dead microbe and must have no parent; `velocity` is
    // its last velocity in world units per second.
    BacteriaDeathEffect(GameDirector* director, cocos2d::Node* body, cocos2d::Vec2 velocity);
    ~BacteriaDeathEffect() override;

    // The death sound.
    void start() override;
    // Clears the nodes; the run is lost only when the death played out to
    // its end, not when the effect is dropped early (a restart).
    void cleanup() override;

    // How the explosion is thrown at a given speed of the microbe.
    struct Throw {
        float angleVariance; // degrees either side of the direction of travel
        int speed;
        float speedVariance;
    };
    static Throw throwFor(float speed);

    cocos2d::Node* getBody() const { return body; }
    cocos2d::ParticleExplosion* getExplosion() const { return explosion; }
    cocos2d::ParticleSystemQuad* getSpray() const { return spray; }
    bool hasPlayedOut() const { return playedOut; }

private:
    void buildExplosion(const cocos2d::Vec2& velocity);
    void buildSpray();

    cocos2d::Node* body = nullptr; // retained
    // Both live in the world layer; retained as well, so that whatever
    // happens to the layer the effect can still take them out.
    cocos2d::ParticleExplosion* explosion = nullptr;
    cocos2d::ParticleSystemQuad* spray = nullptr;
    bool playedOut = false;
};
