#pragma once

#include <functional>
#include <string>

#include "Ref.h"

namespace cocos2d {

// Calls per-frame updates (ordered by priority, lower first) and keyed
// callbacks (with an interval, a repeat count and a delay) for targets.
// A scheduler can run a time scale, and can itself be driven by another
// scheduler (the game scene's clock runs under the director's).
class Scheduler : public Ref {
public:
    using Callback = std::function<void(float)>;
    static constexpr int PRIORITY_SYSTEM = -2147483647 - 1;
    static constexpr unsigned int REPEAT_FOREVER = 0xfffffffe;

    Scheduler();
    ~Scheduler() override;

    void setTimeScale(float timeScale) { _timeScale = timeScale; }
    float getTimeScale() const { return _timeScale; }

    // Per-frame update of a target (its update(dt) or a given function).
    template <class T> void scheduleUpdate(T* target, int priority, bool paused)
    {
        scheduleUpdate([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void scheduleUpdate(const Callback& callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    // Keyed callbacks; interval 0 means every frame.
    void schedule(const Callback& callback, void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(const Callback& callback, void* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void unscheduleAllForTarget(void* target); // updates and keyed callbacks
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Advances by dt * timeScale.
    void update(float dt);

    // Runs a function on the next update, once.
    void performFunctionInCocosThread(const std::function<void()>& function);

private:
    struct Impl;
    Impl* _impl;
    float _timeScale = 1.0f;
};

} // namespace cocos2d
