#pragma once

namespace cocos2d {
class Node;
}

// Makes an object's node wobble in scale (and optionally skew) after a hit:
// a damped sine over `duration` seconds with `cycles` oscillations. Not an
// effect of the manager: the object that owns it triggers it from its
// contact handling and steps it from its own update.
class BounceEffect {
public:
    BounceEffect(cocos2d::Node* node, float duration, float cycles, bool extendable, float skewAmplitude,
                 float scaleAmplitude);
    BounceEffect(const BounceEffect&) = delete;
    BounceEffect& operator=(const BounceEffect&) = delete;
    // Leaves the node's scale and skew as they are.
    virtual ~BounceEffect();

    // Starts a bounce when idle; prolongs a running one when extendable.
    void trigger(bool scaleSign, bool skewOn, bool skewOnX, bool skewSign, float intensity);
    void update(float dt);

    bool isBouncing() const { return remaining > 0.0f; }
    float getRemaining() const { return remaining; }

private:
    cocos2d::Node* node; // retained
    float skewAmplitude;
    float scaleAmplitude;
    float duration;
    float period;
    float phase = 0.0f;
    float remaining = 0.0f;
    float intensity = 0.0f;
    bool extendable;
    bool scaleSign = true;
    bool skewOnX = true;
    bool skewSign = true;
    bool skewOn = false;
};
