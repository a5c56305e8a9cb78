#pragma once

#include "world/GameObjectController.h"
#include "world/GameObjectManager.h"

class SpecialEffectsManager;

// The player's special ability: an active phase of fixed length, then a
// cooldown, with a sound when it is ready again. In every step of the
// active phase each attached object gets the ability's effect through
// apply(object, progress), progress running from 0 (first step) to 1
// (last step). The abilities derive from it.
class SpecialActionController : public GameObjectController {
public:
    class Spec : public GameObjectController::Spec {
    public:
        float duration = 0.0f; // seconds of the active phase
        float cooldown = 0.0f; // seconds after it

        // Each ability makes its own controller (through the object
        // manager's createController, so a named Spec shares one).
        GameObjectController* create(GameObject* owner) const override = 0;
    };

    SpecialActionController(GameDirector* director, const Spec& spec);
    ~SpecialActionController() override;

    // The timing step; works on every attached object, not on `object`.
    void update(GameObject* object, float dt) override;

    virtual bool isReady();
    // Starts the active phase when ready; true while active (also when it
    // was active already, without restarting it), false while cooling down.
    virtual bool activate();
    virtual bool isActive();
    // 1 when ready; rises from 0 over the cooldown. With no cooldown, 1.
    virtual float getCooldownProgress();
    virtual float getCooldown();
    virtual float getDuration();
    // 1 when the phase has no length; else time active / duration, in 0..1.
    virtual float getActiveProgress();
    // The ability's effect on one object for one step.
    virtual void apply(GameObject* object, float progress) = 0;

    // The body of every ability Spec's create: the controller of kind T
    // from the owner's object manager (shared under a non-empty name),
    // attached to the owner; null for an owner outside a run.
    template <class T>
    static GameObjectController* createFor(GameObject* owner, const typename T::Spec& spec)
    {
        GameObjectManager* manager = managerOf(owner);
        return manager ? manager->createController<T>(owner, spec) : nullptr;
    }

protected:
    static GameObjectManager* managerOf(GameObject* owner);
    // The run's effects; null without a director.
    SpecialEffectsManager* getEffects() const;

    float cooldown;
    float cooldownLeft = 0.0f;
    float duration;
    float activeTime = 0.0f;
    bool active = false;
};
