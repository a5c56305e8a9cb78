#include "effects/GameObjectEffect.h"

#include "gameplay/GameDirector.h"
#include "world/GameObject.h"
#include "world/GameObjectManager.h"

namespace {
GameObject* registeredObject(GameDirector* director, GameObject* object)
{
    GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
    GameObject* found = manager ? manager->getObject(static_cast<int>(object->getId())) : nullptr;
    return found == object ? found : nullptr;
}
} // namespace

GameObjectEffect::TargetListener::TargetListener(GameObjectEffect* effect_) : effect(effect_) {}

GameObjectEffect::TargetListener::~TargetListener() = default;

// Registered on the target alone, so the id needs no look.
void GameObjectEffect::TargetListener::onDestroyed(int) { effect->finish(); }

GameObjectEffect::GameObjectEffect(GameDirector* director, GameObject* target_) : SpecialEffect(director)
{
    if (!target_)
        return;
    target = target_;
    target->retain();
    targetListener = new TargetListener(this);
    // An object the manager doesn't know never tells of its destruction.
    if (GameObject* registered = registeredObject(director, target))
        registered->addActionListener(targetListener);
}

GameObjectEffect::~GameObjectEffect()
{
    // Normally the cleanup has taken the listener off already; an effect
    // that never reached a manager must not leave it behind on the target.
    if (target && targetListener)
        target->removeActionListener(targetListener);
    delete targetListener;
    cocos2d::safeRelease(target);
}

void GameObjectEffect::cleanup()
{
    if (!target)
        return;
    if (GameObject* registered = registeredObject(director, target))
        registered->removeActionListener(targetListener);
    GameObject* held = target;
    target = nullptr;
    held->release();
}
