#pragma once

#include <string>

#include "Types.h"
#include "Value.h"
#include "Vec2.h"

// The property set of one particle system, written under the key names of
// the engine's particle files, so that ParticleSystemQuad::create can build
// a system from `dictionary`. Drones, gravitons, the player and the death
// spray keep one in their descriptions and copy it into their effects.
//
// A new set is an endless emitter blended with premultiplied alpha; every
// key not set here takes the engine's value for a missing key. The
// mode-specific setters (gravity mode first, then radius mode) are virtual
// so that a preset can adjust them.
class ParticleEmitterProps {
public:
    cocos2d::ValueMap dictionary;

    // No texture: the engine draws its plain dot.
    ParticleEmitterProps();
    ParticleEmitterProps(int emitterType, std::string textureFileName);
    ParticleEmitterProps(const ParticleEmitterProps&) = default;
    ParticleEmitterProps& operator=(const ParticleEmitterProps&) = default;
    virtual ~ParticleEmitterProps() = default;

    // ---- gravity mode (emitter type 0) ----
    virtual void setGravity(const cocos2d::Vec2& gravity);
    virtual void setSpeed(float speed);
    virtual void setSpeedVariance(float variance);
    virtual void setTangentialAcceleration(float acceleration);
    virtual void setTangentialAccelVariance(float variance);
    virtual void setRadialAcceleration(float acceleration);
    virtual void setRadialAccelVariance(float variance);
    virtual void setRotationIsDir(bool rotationIsDir);
    // ---- radius mode (emitter type 1) ----
    virtual void setMaxRadius(float radius);
    virtual void setMaxRadiusVariance(float variance);
    virtual void setMinRadius(float radius);
    virtual void setMinRadiusVariance(float variance);
    virtual void setRotatePerSecond(float degrees);
    virtual void setRotatePerSecondVariance(float variance);

    void setMaxParticles(int count);
    void setTextureFileName(std::string name);
    // Seconds of emission; -1 emits until the system is stopped.
    void setDuration(float duration);
    void setSourcePosition(const cocos2d::Vec2& position);
    void setSourcePositionVariance(const cocos2d::Vec2& variance);
    void setParticleLifespan(float lifespan);
    void setParticleLifespanVariance(float variance);
    void setAngle(float degrees);
    void setAngleVariance(float degrees);
    // 0 gravity mode, 1 radius mode.
    void setEmitterType(int type);
    void setStartParticleSize(float size);
    void setStartParticleSizeVariance(float variance);
    void setFinishParticleSize(float size);
    void setFinishParticleSizeVariance(float variance);
    // Colour components are 0..1, written as they are.
    void setStartColor(const cocos2d::Color4F& colour);
    void setStartColorVariance(const cocos2d::Color4F& colour);
    void setFinishColor(const cocos2d::Color4F& colour);
    void setFinishColorVariance(const cocos2d::Color4F& colour);
    void setBlendFunc(const cocos2d::BlendFunc& blend);

private:
    void setFloat(const char* key, float value) { dictionary[key] = cocos2d::Value(value); }
    void setColour(const char* prefix, const cocos2d::Color4F& colour);
    void setPair(const char* prefix, const cocos2d::Vec2& value);
};
