#include "effects/ParticleEmitterProps.h"

#include <utility>

using cocos2d::Value;

ParticleEmitterProps::ParticleEmitterProps()
{
    setBlendFunc(cocos2d::BlendFunc::ALPHA_PREMULTIPLIED);
    setDuration(-1.0f);
    setEmitterType(0);
}

ParticleEmitterProps::ParticleEmitterProps(int emitterType, std::string textureFileName)
{
    setBlendFunc(cocos2d::BlendFunc::ALPHA_PREMULTIPLIED);
    setDuration(-1.0f);
    setEmitterType(emitterType);
    setTextureFileName(std::move(textureFileName));
}

void ParticleEmitterProps::setPair(const char* prefix, const cocos2d::Vec2& value)
{
    const std::string key(prefix);
    dictionary[key + "x"] = Value(value.x);
    dictionary[key + "y"] = Value(value.y);
}

void ParticleEmitterProps::setColour(const char* prefix, const cocos2d::Color4F& colour)
{
    const std::string key(prefix);
    dictionary[key + "Red"] = Value(colour.r);
    dictionary[key + "Green"] = Value(colour.g);
    dictionary[key + "Blue"] = Value(colour.b);
    dictionary[key + "Alpha"] = Value(colour.a);
}

void ParticleEmitterProps::setGravity(const cocos2d::Vec2& gravity) { setPair("gravity", gravity); }
void ParticleEmitterProps::setSpeed(float speed) { setFloat("speed", speed); }
void ParticleEmitterProps::setSpeedVariance(float variance) { setFloat("speedVariance", variance); }
void ParticleEmitterProps::setTangentialAcceleration(float a) { setFloat("tangentialAcceleration", a); }
void ParticleEmitterProps::setTangentialAccelVariance(float v) { setFloat("tangentialAccelVariance", v); }
void ParticleEmitterProps::setRadialAcceleration(float a) { setFloat("radialAcceleration", a); }
void ParticleEmitterProps::setRadialAccelVariance(float v) { setFloat("radialAccelVariance", v); }
void ParticleEmitterProps::setRotationIsDir(bool rotationIsDir) { dictionary["rotationIsDir"] = Value(rotationIsDir); }
void ParticleEmitterProps::setMaxRadius(float radius) { setFloat("maxRadius", radius); }
void ParticleEmitterProps::setMaxRadiusVariance(float variance) { setFloat("maxRadiusVariance", variance); }
void ParticleEmitterProps::setMinRadius(float radius) { setFloat("minRadius", radius); }
void ParticleEmitterProps::setMinRadiusVariance(float variance) { setFloat("minRadiusVariance", variance); }
void ParticleEmitterProps::setRotatePerSecond(float degrees) { setFloat("rotatePerSecond", degrees); }
void ParticleEmitterProps::setRotatePerSecondVariance(float v) { setFloat("rotatePerSecondVariance", v); }

void ParticleEmitterProps::setMaxParticles(int count) { dictionary["maxParticles"] = Value(count); }
void ParticleEmitterProps::setTextureFileName(std::string name) { dictionary["textureFileName"] = Value(std::move(name)); }
void ParticleEmitterProps::setDuration(float duration) { setFloat("duration", duration); }
void ParticleEmitterProps::setSourcePosition(const cocos2d::Vec2& position) { setPair("sourcePosition", position); }
void ParticleEmitterProps::setSourcePositionVariance(const cocos2d::Vec2& v) { setPair("sourcePositionVariance", v); }
void ParticleEmitterProps::setParticleLifespan(float lifespan) { setFloat("particleLifespan", lifespan); }
void ParticleEmitterProps::setParticleLifespanVariance(float v) { setFloat("particleLifespanVariance", v); }
void ParticleEmitterProps::setAngle(float degrees) { setFloat("angle", degrees); }
void ParticleEmitterProps::setAngleVariance(float degrees) { setFloat("angleVariance", degrees); }
void ParticleEmitterProps::setEmitterType(int type) { dictionary["emitterType"] = Value(type); }
void ParticleEmitterProps::setStartParticleSize(float size) { setFloat("startParticleSize", size); }
void ParticleEmitterProps::setStartParticleSizeVariance(float v) { setFloat("startParticleSizeVariance", v); }
void ParticleEmitterProps::setFinishParticleSize(float size) { setFloat("finishParticleSize", size); }
void ParticleEmitterProps::setFinishParticleSizeVariance(float v) { setFloat("finishParticleSizeVariance", v); }
void ParticleEmitterProps::setStartColor(const cocos2d::Color4F& c) { setColour("startColor", c); }
void ParticleEmitterProps::setStartColorVariance(const cocos2d::Color4F& c) { setColour("startColorVariance", c); }
void ParticleEmitterProps::setFinishColor(const cocos2d::Color4F& c) { setColour("finishColor", c); }
void ParticleEmitterProps::setFinishColorVariance(const cocos2d::Color4F& c) { setColour("finishColorVariance", c); }

void ParticleEmitterProps::setBlendFunc(const cocos2d::BlendFunc& blend)
{
    dictionary["blendFuncSource"] = Value(static_cast<int>(blend.src));
    dictionary["blendFuncDestination"] = Value(static_cast<int>(blend.dst));
}
