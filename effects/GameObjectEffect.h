#pragma once

#include "effects/SpecialEffect.h"
#include "world/GameObjectActionListener.h"

class GameObject;

// An effect bound to one game object, its target: it keeps the target in
// memory while it needs it and finishes when the target is destroyed.
class GameObjectEffect : public SpecialEffect {
public:
    // Hears the target's destruction and finishes the effect.
    class TargetListener : public GameObjectActionListener {
    public:
        explicit TargetListener(GameObjectEffect* effect);
        ~TargetListener() override;
        void onDestroyed(int id) override;
        // It hears its target's collisions too, but reads nothing of them:
        // the contact points need not be worked out for it.
        bool wantsContactPoint() const override { return false; }

    private:
        GameObjectEffect* effect;
    };

    // A null target makes an effect that only its owner ends.
    GameObjectEffect(GameDirector* director, GameObject* target);
    ~GameObjectEffect() override;

    // Takes the listener off the target (when the manager still knows it)
    // and lets the target go; a second call does nothing.
    void cleanup() override;

    GameObject* getTarget() const { return target; }
    TargetListener* getTargetListener() const { return targetListener; }

protected:
    GameObject* target = nullptr; // retained until cleanup
    TargetListener* targetListener = nullptr; // owned
};
