#include "objects/SpecialActionController.h"

#include <algorithm>
#include <vector>

#include "app/AudioManager.h"
#include "gameplay/GameDirector.h"
#include "resources/Sounds.h"

SpecialActionController::SpecialActionController(GameDirector* director_, const Spec& spec)
    : GameObjectController(director_), cooldown(spec.cooldown), duration(spec.duration)
{
}

SpecialActionController::~SpecialActionController() = default;

void SpecialActionController::update(GameObject*, float dt)
{
    if (cooldownLeft > 0.0f) {
        cooldownLeft -= dt;
        if (cooldownLeft <= 0.0f)
            playEffect(&GAME_ACTION_CHARGED, false, 1.0f);
        return;
    }
    if (!active)
        return;
    const float progress = getActiveProgress();
    // apply may attach or detach objects; walk a copy.
    const std::vector<GameObject*> objects(attached.begin(), attached.end());
    for (GameObject* object : objects)
        apply(object, progress);
    if (progress >= 1.0f) {
        active = false;
        cooldownLeft = cooldown;
    }
    activeTime += dt;
}

bool SpecialActionController::isReady() { return !active && cooldownLeft <= 0.0f; }

bool SpecialActionController::activate()
{
    if (isReady()) {
        activeTime = 0.0f;
        active = true;
    }
    return active;
}

bool SpecialActionController::isActive() { return active; }

float SpecialActionController::getCooldownProgress()
{
    if (cooldown <= 0.0f)
        return 1.0f;
    return std::clamp(1.0f - cooldownLeft / cooldown, 0.0f, 1.0f);
}

float SpecialActionController::getCooldown() { return cooldown; }

float SpecialActionController::getDuration() { return duration; }

float SpecialActionController::getActiveProgress()
{
    if (duration == 0.0f)
        return 1.0f;
    return std::clamp(activeTime / duration, 0.0f, 1.0f);
}

GameObjectManager* SpecialActionController::managerOf(GameObject* owner)
{
    GameDirector* director = owner ? owner->getDirector() : nullptr;
    return director ? director->getObjectManager() : nullptr;
}

SpecialEffectsManager* SpecialActionController::getEffects() const
{
    return director ? director->getEffectsManager() : nullptr;
}
