#pragma once

#include <string>
#include <vector>

#include "ActionInterval.h"
#include "Geometry.h"
#include "Ref.h"

namespace cocos2d {

class Sprite;
class SpriteFrame;
class Texture2D;

// One picture of an animation and how long it stays, in delay units.
class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits);

    AnimationFrame() = default;
    ~AnimationFrame() override;
    bool init(SpriteFrame* spriteFrame, float delayUnits);

    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    void setSpriteFrame(SpriteFrame* spriteFrame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float delayUnits) { _delayUnits = delayUnits; }

private:
    SpriteFrame* _spriteFrame = nullptr; // retained
    float _delayUnits = 1.0f;
};

// A list of frames played one after another: each lasts its delay units
// times the delay per unit. Played on a sprite by Animate.
class Animation : public Ref {
public:
    static Animation* create();
    // Every frame one unit long.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0.0f,
                                             unsigned int loops = 1);
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops = 1);

    Animation() = default;
    ~Animation() override;
    bool init() { return true; }
    bool initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned int loops);
    bool initWithAnimationFrames(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                                 unsigned int loops);

    // Appends a frame of one unit; null frames are skipped.
    void addSpriteFrame(SpriteFrame* frame);
    // Appends the whole image of a file (through the texture cache); an
    // unreadable file adds nothing.
    void addSpriteFrameWithFile(const std::string& filename);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    const std::vector<AnimationFrame*>& getFrames() const { return _frames; }
    void setFrames(const std::vector<AnimationFrame*>& frames);

    // One play through the frames: total delay units x delay per unit.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delayPerUnit) { _delayPerUnit = delayPerUnit; }
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int loops) { _loops = loops; }
    // Whether the sprite gets its own picture back when the animation stops.
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }

private:
    std::vector<AnimationFrame*> _frames; // retained
    float _totalDelayUnits = 0.0f;
    float _delayPerUnit = 0.0f;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

// Plays an animation on a sprite, over the animation's duration times its
// loops. update(t) shows the frame that is due at progress t, so it can also
// be driven by hand (startWithTarget, then update with any progress).
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);

    Animate() = default;
    ~Animate() override;
    bool init(Animation* animation) { return initWithAnimation(animation); }
    bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const { return _animation; }
    // The frame shown last, or -1 before the first.
    int getCurrentFrameIndex() const { return _currentFrame; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Animation* _animation = nullptr;       // retained
    std::vector<float> _frameStarts;       // start of each frame, 0..1 of one loop
    Sprite* _sprite = nullptr;             // the target when it is a sprite
    SpriteFrame* _originalFrame = nullptr; // retained while restoring is asked for
    int _currentFrame = -1;
};

} // namespace cocos2d
