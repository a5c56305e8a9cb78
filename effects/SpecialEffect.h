#pragma once

#include <cstdint>
#include <functional>
#include <map>

class GameDirector;

// A short episode of play that is seen and heard but takes no part in the
// simulation: a mark where a drone died, a burst ring, a rising score. It is
// not a game object. The effects manager holds it by shared handle and
// updates it once per frame; anyone may end it at any moment (finish, or
// remove by id) and it is dropped at the start of the next effects update.
class SpecialEffect {
public:
    // Stays while it returns true; erased once it returns false.
    using Animator = std::function<bool(float dt, SpecialEffect* effect)>;

    explicit SpecialEffect(GameDirector* director);
    SpecialEffect(const SpecialEffect&) = delete;
    SpecialEffect& operator=(const SpecialEffect&) = delete;
    virtual ~SpecialEffect();

    // Once per frame; the base runs the animators.
    virtual void update(float dt);
    // Right after the manager files the effect: effects start their sound here.
    virtual void start();
    // Once, when the manager drops the effect: nodes come out of the scene.
    // Never asks for removals (the removal queue is being drained).
    virtual void cleanup();
    // Ends the effect: no animator runs again, and the manager drops it at
    // its next update. Effects that fade out replace it.
    virtual void finish();

    // Runs the animators in the order they were added.
    void runAnimators(float dt);
    void addAnimator(Animator animator);
    // Drops every animator (an owner replacing what drives the effect).
    void clearAnimators() { animators.clear(); }

    // Ids are unique over the whole run of the program; 0 is never one.
    const std::uint32_t id;
    // The id the next effect will get.
    static std::uint32_t nextId();
    GameDirector* getDirector() const { return director; }

protected:
    GameDirector* director;

private:
    friend class SpecialEffectsManager;

    std::uint32_t nextAnimatorKey = 1;
    std::map<std::uint32_t, Animator> animators;
    // The manager's marks: asked to go (in its removal queue), and gone
    // (cleaned up and dropped from its live set).
    bool queued = false;
    bool dropped = false;
};
