#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Node.h"
#include "Renderer.h"
#include "Types.h"
#include "Value.h"

namespace cocos2d {

class Texture2D;

// A particle emitter. Particles are born at the emitter (spread by the
// position variance), live for `life` ± `lifeVar` seconds and change size
// and colour linearly from their start to their end values. Two ways of
// moving them:
//   GRAVITY: thrown at `angle` ± `angleVar` degrees (0 = +x, counter-
//            clockwise) with `speed` ± `speedVar`, pulled by `gravity`,
//            pushed away from the emitter by the radial and sideways by
//            the tangential acceleration.
//   RADIUS:  circling the emitter at `angle`, turning by `rotatePerSecond`
//            degrees a second, while the radius runs from the start radius
//            ("maxRadius") to the end radius ("minRadius") over the life.
// The particle storage is sized once from the total particle count; the
// per-frame update and draw allocate nothing.
//
// A system schedules its own update, which starts running when it enters
// the scene; a caller that wants to step it by hand unschedules it once
// (unscheduleUpdate) and calls update(dt) itself: leaving and re-entering
// the scene does not schedule it again.
class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };

    // Where live particles stay when the emitter moves:
    //   FREE: in the world (they stay where they were emitted on screen),
    //   RELATIVE: in the emitter's parent (they move with the parent but
    //             not with the emitter),
    //   GROUPED: in the emitter itself (they move with it).
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };

    static constexpr float DURATION_INFINITY = -1.0f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;

    // A system for `numberOfParticles` particles with nothing set.
    static ParticleSystem* createWithTotalParticles(int numberOfParticles);
    // A system from a particle dictionary (particle-file key names; a
    // missing key reads 0). Null when the dictionary can't make a system.
    static ParticleSystem* create(const ValueMap& dictionary);
    // Each system throws its particles from a seed of its own, the next of
    // one sequence. Restarting it makes the systems made from now on throw
    // theirs as those made first in the process did, whatever came before.
    static void restartSeeds();

    bool init() override;
    virtual bool initWithTotalParticles(int numberOfParticles);
    virtual bool initWithDictionary(const ValueMap& dictionary);

    // ---- running ----
    // Steps every particle by dt and emits new ones.
    void update(float dt) override;
    // Stops emitting; live particles run out their lives.
    void stopSystem();
    // Starts emitting again from the beginning of the duration.
    void resetSystem();
    bool isActive() const { return _isActive; }
    bool isFull() const { return _particleCount >= _totalParticles; }
    int getParticleCount() const { return _particleCount; }

    // ---- emitter ----
    void setEmitterMode(Mode mode) { _mode = mode; }
    Mode getEmitterMode() const { return _mode; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    // Seconds of emission; DURATION_INFINITY (-1) emits until stopped.
    void setDuration(float duration) { _duration = duration; }
    float getDuration() const { return _duration; }
    // Particles emitted per second.
    void setEmissionRate(float rate) { _emissionRate = rate; }
    float getEmissionRate() const { return _emissionRate; }
    // Changes the capacity; live particles beyond it are dropped.
    void setTotalParticles(int total);
    int getTotalParticles() const { return _totalParticles; }
    // Particles are born at the node's origin, spread by ± this variance.
    void setPosVar(const Vec2& variance) { _posVar = variance; }
    const Vec2& getPosVar() const { return _posVar; }

    // ---- particle life, direction, size, colour ----
    void setLife(float life) { _life = life; }
    float getLife() const { return _life; }
    void setLifeVar(float variance) { _lifeVar = variance; }
    float getLifeVar() const { return _lifeVar; }
    void setAngle(float degrees) { _angle = degrees; }
    float getAngle() const { return _angle; }
    void setAngleVar(float degrees) { _angleVar = degrees; }
    float getAngleVar() const { return _angleVar; }
    void setStartSize(float size) { _startSize = size; }
    float getStartSize() const { return _startSize; }
    void setStartSizeVar(float variance) { _startSizeVar = variance; }
    float getStartSizeVar() const { return _startSizeVar; }
    // START_SIZE_EQUAL_TO_END_SIZE keeps each particle at its start size.
    void setEndSize(float size) { _endSize = size; }
    float getEndSize() const { return _endSize; }
    void setEndSizeVar(float variance) { _endSizeVar = variance; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColorVar(const Color4F& variance) { _startColorVar = variance; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColorVar(const Color4F& variance) { _endColorVar = variance; }
    const Color4F& getEndColorVar() const { return _endColorVar; }

    // ---- gravity mode ----
    void setGravity(const Vec2& gravity) { _gravity = gravity; }
    const Vec2& getGravity() const { return _gravity; }
    void setSpeed(float speed) { _speed = speed; }
    float getSpeed() const { return _speed; }
    void setSpeedVar(float variance) { _speedVar = variance; }
    float getSpeedVar() const { return _speedVar; }
    void setTangentialAccel(float accel) { _tangentialAccel = accel; }
    float getTangentialAccel() const { return _tangentialAccel; }
    void setTangentialAccelVar(float variance) { _tangentialAccelVar = variance; }
    float getTangentialAccelVar() const { return _tangentialAccelVar; }
    void setRadialAccel(float accel) { _radialAccel = accel; }
    float getRadialAccel() const { return _radialAccel; }
    void setRadialAccelVar(float variance) { _radialAccelVar = variance; }
    float getRadialAccelVar() const { return _radialAccelVar; }
    // Turns each particle's quad along its direction of flight.
    void setRotationIsDir(bool value) { _rotationIsDir = value; }
    bool getRotationIsDir() const { return _rotationIsDir; }

    // ---- radius mode ----
    void setStartRadius(float radius) { _startRadius = radius; }
    float getStartRadius() const { return _startRadius; }
    void setStartRadiusVar(float variance) { _startRadiusVar = variance; }
    float getStartRadiusVar() const { return _startRadiusVar; }
    // START_RADIUS_EQUAL_TO_END_RADIUS keeps each particle at its start radius.
    void setEndRadius(float radius) { _endRadius = radius; }
    float getEndRadius() const { return _endRadius; }
    void setEndRadiusVar(float variance) { _endRadiusVar = variance; }
    float getEndRadiusVar() const { return _endRadiusVar; }
    void setRotatePerSecond(float degrees) { _rotatePerSecond = degrees; }
    float getRotatePerSecond() const { return _rotatePerSecond; }
    void setRotatePerSecondVar(float degrees) { _rotatePerSecondVar = degrees; }
    float getRotatePerSecondVar() const { return _rotatePerSecondVar; }

    // ---- look ----
    // Null falls back to the built-in soft dot.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // The built-in soft round dot (white, premultiplied), kept in the
    // texture cache; null without a renderer.
    static Texture2D* getDefaultTexture();

    // ---- node ----
    void onEnter() override;
    void cleanup() override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

    ParticleSystem();
    ~ParticleSystem() override;

protected:
    struct Particle {
        Vec2 pos;       // offset from the emission point it was born at
        Vec2 spread;    // its share of the position variance
        Vec2 birthRef;  // the emitter's reference point at birth (FREE: world, RELATIVE: parent space)
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0; // degrees, clockwise
        float timeToLive = 0;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode
        float angle = 0, degreesPerSecond = 0; // radians
        float radius = 0, deltaRadius = 0;
    };

    static Texture2D* loadTexture(const std::string& filename);
    void emitParticles(int count);
    void initParticle(Particle& p, const Vec2& reference);
    // The emitter's reference point for the current position type.
    Vec2 currentReference() const;
    float random11(); // uniform in [-1, 1]

    std::vector<Particle> _particles; // _totalParticles slots, _particleCount alive
    std::vector<V2F_C4B_T2F> _vertices; // four corners a particle: bottom left, bottom right, top left, top right
    int _particleCount = 0;
    int _totalParticles = 0;

    Mode _mode = Mode::GRAVITY;
    PositionType _positionType = PositionType::FREE;
    bool _isActive = true;
    float _duration = DURATION_INFINITY;
    float _elapsed = 0;
    float _emissionRate = 0;
    float _emitCounter = 0;
    Vec2 _posVar;

    float _life = 0, _lifeVar = 0;
    float _angle = 0, _angleVar = 0;
    float _startSize = 0, _startSizeVar = 0;
    float _endSize = 0, _endSizeVar = 0;
    Color4F _startColor, _startColorVar, _endColor, _endColorVar;

    Vec2 _gravity;
    float _speed = 0, _speedVar = 0;
    float _tangentialAccel = 0, _tangentialAccelVar = 0;
    float _radialAccel = 0, _radialAccelVar = 0;
    bool _rotationIsDir = false;

    float _startRadius = 0, _startRadiusVar = 0;
    float _endRadius = 0, _endRadiusVar = 0;
    float _rotatePerSecond = 0, _rotatePerSecondVar = 0;

    Texture2D* _texture = nullptr; // retained
    std::string _textureFile;      // where _texture came from, if a file
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    bool _rescheduleOnEnter = false; // set once cleanup took the update away
    uint32_t _randomState = 0;
};

// The particle system drawn as textured quads, all of them in one geometry
// call. The dictionary's "textureFileName" is loaded through the texture
// cache and the search paths.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* create(const ValueMap& dictionary);
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

    ParticleSystemQuad();
    ~ParticleSystemQuad() override;
};

} // namespace cocos2d
