#include "Scheduler.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace cocos2d {

// Entries are never erased while the scheduler walks them: removal marks
// them dead and they are swept after the walk, so callbacks may schedule
// and unschedule freely (their own entry included).
struct Scheduler::Impl {
    struct UpdateEntry {
        Callback callback;
        void* target;
        int priority;
        uint64_t order; // keeps scheduling order among equal priorities
        bool dead = false;
    };
    struct TimerEntry {
        Callback callback;
        void* target;
        std::string key;
        float interval;
        unsigned int repeat; // runs after the first one
        float delay;
        float elapsed = -1.0f; // -1: not started
        unsigned int timesExecuted = 0;
        bool useDelay = false;
        bool dead = false;
    };

    std::vector<UpdateEntry> updates;      // sorted by (priority, order)
    std::vector<UpdateEntry> addedUpdates; // scheduled during a walk
    std::vector<TimerEntry> timers;
    std::vector<TimerEntry> addedTimers;
    std::unordered_set<const void*> paused;
    // Live entries (updates and timers) per target: most nodes schedule
    // nothing, and unscheduling them (every node that leaves the scene)
    // must not walk every entry of the scheduler.
    std::unordered_map<const void*, size_t> liveEntries;
    std::vector<std::function<void()>> functions;
    uint64_t nextOrder = 0;
    bool walking = false;
    bool needsSweep = false;

    static bool before(const UpdateEntry& a, const UpdateEntry& b)
    {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    }

    void insertUpdate(UpdateEntry&& e)
    {
        auto it = std::upper_bound(updates.begin(), updates.end(), e, before);
        updates.insert(it, std::move(e));
    }

    template <class F> void forEachUpdate(F f)
    {
        for (auto& e : updates)
            if (!e.dead)
                f(e);
        for (auto& e : addedUpdates)
            if (!e.dead)
                f(e);
    }
    template <class F> void forEachTimer(F f)
    {
        for (auto& e : timers)
            if (!e.dead)
                f(e);
        for (auto& e : addedTimers)
            if (!e.dead)
                f(e);
    }

    void sweep()
    {
        auto deadU = [](const UpdateEntry& e) { return e.dead; };
        auto deadT = [](const TimerEntry& e) { return e.dead; };
        updates.erase(std::remove_if(updates.begin(), updates.end(), deadU), updates.end());
        timers.erase(std::remove_if(timers.begin(), timers.end(), deadT), timers.end());
        for (auto& e : addedUpdates)
            if (!e.dead)
                insertUpdate(std::move(e));
        addedUpdates.clear();
        for (auto& e : addedTimers)
            if (!e.dead)
                timers.push_back(std::move(e));
        addedTimers.clear();
        needsSweep = false;
    }

    bool hasEntries(const void* target) const { return liveEntries.count(target) != 0; }
    void counted(const void* target) { ++liveEntries[target]; }
    void uncounted(const void* target)
    {
        auto it = liveEntries.find(target);
        if (it != liveEntries.end() && --it->second == 0)
            liveEntries.erase(it);
    }

    // A dead entry keeps its callback until the sweep: it may be the one
    // running right now.
    template <class Entry> void kill(Entry& e)
    {
        if (e.dead)
            return;
        e.dead = true;
        needsSweep = true;
        uncounted(e.target);
    }
    void sweepIfIdle()
    {
        if (!walking && needsSweep)
            sweep();
    }
};

Scheduler::Scheduler() : _impl(new Impl) {}

Scheduler::~Scheduler() { delete _impl; }

void Scheduler::scheduleUpdate(const Callback& callback, void* target, int priority, bool paused)
{
    // One update per target: a second call changes its priority.
    if (_impl->hasEntries(target)) {
        _impl->forEachUpdate([&](Impl::UpdateEntry& e) {
            if (e.target == target)
                _impl->kill(e);
        });
    }
    if (paused)
        _impl->paused.insert(target);
    _impl->counted(target);
    Impl::UpdateEntry entry{callback, target, priority, _impl->nextOrder++};
    if (_impl->walking)
        _impl->addedUpdates.push_back(std::move(entry));
    else {
        _impl->sweepIfIdle();
        _impl->insertUpdate(std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(void* target)
{
    if (!_impl->hasEntries(target))
        return;
    _impl->forEachUpdate([&](Impl::UpdateEntry& e) {
        if (e.target == target)
            _impl->kill(e);
    });
    _impl->sweepIfIdle();
}

void Scheduler::schedule(const Callback& callback, void* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key)
{
    // Scheduling a key again replaces its interval and restarts it.
    if (_impl->hasEntries(target)) {
        _impl->forEachTimer([&](Impl::TimerEntry& e) {
            if (e.target == target && e.key == key)
                _impl->kill(e);
        });
    }
    if (paused)
        _impl->paused.insert(target);
    _impl->counted(target);
    Impl::TimerEntry entry{callback, target, key, std::max(0.0f, interval), repeat, std::max(0.0f, delay)};
    entry.useDelay = delay > 0.0f;
    if (_impl->walking)
        _impl->addedTimers.push_back(std::move(entry));
    else {
        _impl->sweepIfIdle();
        _impl->timers.push_back(std::move(entry));
    }
}

void Scheduler::schedule(const Callback& callback, void* target, float interval, bool paused, const std::string& key)
{
    schedule(callback, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    if (!_impl->hasEntries(target))
        return;
    _impl->forEachTimer([&](Impl::TimerEntry& e) {
        if (e.target == target && e.key == key)
            _impl->kill(e);
    });
    _impl->sweepIfIdle();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    if (!_impl->hasEntries(target))
        return false;
    bool found = false;
    _impl->forEachTimer([&](Impl::TimerEntry& e) {
        if (e.target == target && e.key == key)
            found = true;
    });
    return found;
}

void Scheduler::unscheduleAllForTarget(void* target)
{
    if (!_impl->hasEntries(target)) {
        _impl->paused.erase(target);
        return;
    }
    _impl->forEachUpdate([&](Impl::UpdateEntry& e) {
        if (e.target == target)
            _impl->kill(e);
    });
    _impl->forEachTimer([&](Impl::TimerEntry& e) {
        if (e.target == target)
            _impl->kill(e);
    });
    _impl->paused.erase(target);
    _impl->sweepIfIdle();
}

void Scheduler::unscheduleAll()
{
    _impl->forEachUpdate([&](Impl::UpdateEntry& e) { _impl->kill(e); });
    _impl->forEachTimer([&](Impl::TimerEntry& e) { _impl->kill(e); });
    _impl->liveEntries.clear();
    _impl->paused.clear();
    _impl->sweepIfIdle();
}

void Scheduler::pauseTarget(void* target) { _impl->paused.insert(target); }

void Scheduler::resumeTarget(void* target) { _impl->paused.erase(target); }

bool Scheduler::isTargetPaused(void* target) const { return _impl->paused.count(target) != 0; }

void Scheduler::performFunctionInCocosThread(const std::function<void()>& function)
{
    _impl->functions.push_back(function);
}

void Scheduler::update(float dt)
{
    Impl& s = *_impl;
    if (s.walking)
        return; // a callback stepping its own scheduler would re-enter the walk
    dt *= _timeScale;
    s.walking = true;

    // Per-frame updates, lower priority first. Entries added during the
    // walk wait for the next frame. Index-based: callbacks may append.
    for (size_t i = 0; i < s.updates.size(); ++i) {
        if (s.updates[i].dead || s.paused.count(s.updates[i].target))
            continue;
        // Safe by reference: nothing is erased or reallocated during the walk.
        s.updates[i].callback(dt);
    }

    // Keyed callbacks.
    for (size_t i = 0; i < s.timers.size(); ++i) {
        if (s.timers[i].dead || s.paused.count(s.timers[i].target))
            continue;
        Impl::TimerEntry& t = s.timers[i];
        if (t.elapsed < 0.0f) {
            t.elapsed = 0.0f;
            t.timesExecuted = 0;
        }
        t.elapsed += dt;
        // At most one call per frame for an every-frame callback; an
        // interval callback catches up once per frame, like the engine's.
        bool fire = false;
        float passed = 0.0f;
        if (t.useDelay) {
            if (t.elapsed >= t.delay) {
                fire = true;
                passed = t.elapsed;
                t.elapsed -= t.delay;
                t.useDelay = false;
            }
        } else if (t.elapsed >= t.interval) {
            fire = true;
            passed = t.interval > 0.0f ? t.elapsed : dt;
            t.elapsed = 0.0f;
        }
        if (!fire)
            continue;
        bool last = t.repeat != REPEAT_FOREVER && t.timesExecuted >= t.repeat;
        ++t.timesExecuted;
        if (last)
            s.kill(t);
        t.callback(passed);
    }

    s.walking = false;
    if (s.needsSweep || !s.addedUpdates.empty() || !s.addedTimers.empty())
        s.sweep();

    if (!s.functions.empty()) {
        std::vector<std::function<void()>> functions;
        functions.swap(s.functions);
        for (auto& f : functions)
            f();
    }
}

} // namespace cocos2d
