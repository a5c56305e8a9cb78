#include "effects/BounceEffect.h"

#include <algorithm>
#include <cmath>

#include "Node.h"

BounceEffect::BounceEffect(cocos2d::Node* node_, float duration_, float cycles, bool extendable_,
                           float skewAmplitude_, float scaleAmplitude_)
    : node(node_), skewAmplitude(skewAmplitude_), scaleAmplitude(scaleAmplitude_), duration(duration_),
      period(duration_ / cycles), extendable(extendable_)
{
    cocos2d::safeRetain(node);
}

BounceEffect::~BounceEffect() { cocos2d::safeRelease(node); }

void BounceEffect::trigger(bool scaleSign_, bool skewOn_, bool skewOnX_, bool skewSign_, float intensity_)
{
    if (remaining <= 0.0f) {
        remaining = duration;
        scaleSign = scaleSign_;
        skewOn = skewOn_;
        skewOnX = skewOnX_;
        skewSign = skewSign_;
        phase = 0.0f;
        intensity = intensity_;
    } else if (extendable) {
        // A hit during a bounce keeps its look and makes it last longer.
        remaining = std::min(duration, remaining + duration / 2.0f);
    }
}

void BounceEffect::update(float dt)
{
    if (remaining <= 0.0f || !node)
        return;
    phase = std::fmod(phase, period);
    const float decay = std::max(remaining / duration, 0.0f);
    const float w = static_cast<float>(std::sin(2.0 * M_PI * phase / period));
    const float a = scaleAmplitude * w * decay * (scaleSign ? -1.0f : 1.0f) * intensity;
    node->setScale(1.0f - a, 1.0f + a);
    if (skewOn) {
        const float b = skewAmplitude * w * decay * intensity;
        if (skewOnX)
            node->setSkewX(b * (skewSign ? 1.0f : -1.0f));
        else
            node->setSkewY(b * (skewSign ? -1.0f : 1.0f));
    }
    phase += dt;
    remaining = std::max(remaining - dt, 0.0f);
}
