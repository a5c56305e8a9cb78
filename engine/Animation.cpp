/*
 * Holds timed lists of sprite frames and plays them on a sprite. Animation keeps the retained
 * frames and a running total of their delay units, from which its duration comes. Animate fixes
 * its own duration when initialised, works out the frame start times in startWithTarget, and then
 * turns progress into a frame index in update. It therefore has to be started before update shows
 * anything, and stop ends that until the next start.
 */
#include "Animation.h"

#include <algorithm>
#include <cmath>

#include "Sprite.h"
#include "SpriteFrame.h"

namespace cocos2d {

// ---- AnimationFrame ----

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits)
{
    return createAutoreleased<AnimationFrame>(spriteFrame, delayUnits);
}

AnimationFrame::~AnimationFrame() { safeRelease(_spriteFrame); }

// Fails without a picture.
bool AnimationFrame::init(SpriteFrame* spriteFrame, float delayUnits)
{
    if (!spriteFrame)
        return false;
    setSpriteFrame(spriteFrame);
    _delayUnits = delayUnits;
    return true;
}

void AnimationFrame::setSpriteFrame(SpriteFrame* spriteFrame) { detail::setRetained(_spriteFrame, spriteFrame); }

// ---- Animation ----

Animation* Animation::create() { return createAutoreleased<Animation>(); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops)
{
    Animation* animation = create();
    if (animation)
        animation->initWithSpriteFrames(frames, delayPerUnit, loops);
    return animation;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops)
{
    Animation* animation = create();
    if (animation)
        animation->initWithAnimationFrames(frames, delayPerUnit, loops);
    return animation;
}

Animation::~Animation()
{
    for (AnimationFrame* frame : _frames)
        frame->release();
}

// Replaces whatever frames were there, so it can be called again on a used animation.
bool Animation::initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                     unsigned int loops)
{
    setFrames({});
    for (SpriteFrame* frame : frames)
        addSpriteFrame(frame);
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    return true;
}

bool Animation::initWithAnimationFrames(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                                        unsigned int loops)
{
    setFrames(frames);
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    return true;
}

// Skips null frames and counts a negative delay as zero in the total. The old frames are released
// only after the new ones are retained, so a frame present in both lists survives.
void Animation::setFrames(const std::vector<AnimationFrame*>& frames)
{
    std::vector<AnimationFrame*> old;
    old.swap(_frames);
    _totalDelayUnits = 0.0f;
    for (AnimationFrame* frame : frames) {
        if (!frame)
            continue;
        frame->retain();
        _frames.push_back(frame);
        _totalDelayUnits += std::max(0.0f, frame->getDelayUnits());
    }
    for (AnimationFrame* frame : old)
        frame->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame)
{
    AnimationFrame* animationFrame = AnimationFrame::create(frame, 1.0f);
    if (!animationFrame)
        return;
    // create returns an autoreleased object, so the list needs a reference of its own.
    animationFrame->retain();
    _frames.push_back(animationFrame);
    _totalDelayUnits += 1.0f;
}

void Animation::addSpriteFrameWithFile(const std::string& filename)
{
    addSpriteFrame(SpriteFrame::create(filename));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect)
{
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

// ---- Animate ----

Animate* Animate::create(Animation* animation) { return createAutoreleased<Animate>(animation); }

Animate::~Animate()
{
    safeRelease(_originalFrame);
    safeRelease(_animation);
}

// Zero loops count as one. Three one-unit frames at 0.2 per unit last 0.6, and two loops make that
// 1.2.
bool Animate::initWithAnimation(Animation* animation)
{
    if (!animation)
        return false;
    detail::setRetained(_animation, animation);
    return initWithDuration(animation->getDuration() * static_cast<float>(std::max(1u, animation->getLoops())));
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Null for a target that isn't a sprite; update then does nothing.
    _sprite = dynamic_cast<Sprite*>(target);
    _currentFrame = -1;
    // Where each frame starts within one loop, from the frames as they are
    // now (frames may have been added since this action was made).
    _frameStarts.clear();
    const float total = _animation->getTotalDelayUnits();
    float units = 0.0f;
    for (AnimationFrame* frame : _animation->getFrames()) {
        _frameStarts.push_back(total > 0.0f ? units / total : 0.0f);
        units += std::max(0.0f, frame->getDelayUnits());
    }
    safeRelease(_originalFrame);
    // The picture is taken before any frame is shown, so it is the one the sprite had when the
    // action started.
    if (_sprite && _animation->getRestoreOriginalFrame()) {
        _originalFrame = _sprite->getSpriteFrame();
        safeRetain(_originalFrame);
    }
}

// Puts the picture back while _sprite is still set; clearing _sprite afterwards makes later
// updates do nothing.
void Animate::stop()
{
    if (_sprite && _originalFrame)
        _sprite->setSpriteFrame(_originalFrame);
    safeRelease(_originalFrame);
    _sprite = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t)
{
    const auto& frames = _animation->getFrames();
    // A size mismatch means frames were added or replaced since the start, so the start times no
    // longer fit the list.
    if (!_sprite || frames.empty() || _frameStarts.size() != frames.size())
        return;
    // Progress within the current loop; the very end shows the last frame.
    float local = 1.0f;
    // With two loops, t = 0.75 scales to 1.5 and gives 0.5, the middle of the second loop. At t =
    // 1 the fraction would wrap to 0 and show the first frame, hence the separate case.
    if (t < 1.0f) {
        const float scaled = std::max(0.0f, t) * static_cast<float>(std::max(1u, _animation->getLoops()));
        local = scaled - std::floor(scaled);
    }
    // The last frame that has started by then.
    const auto it = std::upper_bound(_frameStarts.begin(), _frameStarts.end(), local);
    // upper_bound finds the first frame that starts later, so the one before it is due. With
    // starts 0, 0.25 and 0.75, progress 0.5 finds position 2 and gives index 1. Among equal starts
    // the last wins, which passes over zero-length frames.
    const int index = std::max(0, static_cast<int>(it - _frameStarts.begin()) - 1);
    // The sprite is touched only when the index changes, not at every step.
    if (index != _currentFrame) {
        _currentFrame = index;
        _sprite->setSpriteFrame(frames[static_cast<size_t>(index)]->getSpriteFrame());
    }
}

} // namespace cocos2d
