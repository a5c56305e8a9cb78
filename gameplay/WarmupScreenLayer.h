#pragma once

#include <functional>

#include "Layer.h"

// The short animated overlay before play starts and after every return from
// the pause scene: a looping warm-up sound, a ring of petals and a glow that
// burst open over a pale backdrop, a hold while the ring turns, then a fade
// with a closing sound, after which the done callback runs. The scene drives
// it with real time, so slow motion does not stretch it.
class WarmupScreenLayer : public cocos2d::Layer {
public:
    // Child tags.
    enum : int { TAG_BACKDROP = 1, TAG_GLOW = 2, TAG_RING = 3, TAG_BURST = 4 };
    static constexpr int kPetals = 17;

    static WarmupScreenLayer* create(std::function<void()> onDone);
    bool init() override;

    // Starts a warm-up (phase 1); nothing when one is in phase 1 already.
    void begin();
    // One transition: 0 idle (hides the layer, calls the done callback),
    // 1 burst in, 2 hold, 3 burst out.
    void setState(int phase);
    // Real seconds; at most one transition per call.
    void update(float dt) override;

    int getPhase() const { return phase; }
    float getRemaining() const { return remaining; }
    float getPhaseDuration(int phaseNumber) const { return phaseDurations[phaseNumber - 1]; }
    bool isLoopPlaying() const { return loopPlaying; }
    int getLoopSoundId() const { return loopSoundId; }

    explicit WarmupScreenLayer(std::function<void()> onDone);

private:
    void startLoop();
    void stopLoop();

    float phaseDurations[3] = {0.0f, 0.0f, 0.0f};
    int phase = 0;
    std::function<void()> onDone;
    float remaining = 0.0f;
    int loopSoundId = -1;
    bool loopPlaying = false;
};
