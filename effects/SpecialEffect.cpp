#include "effects/SpecialEffect.h"

#include "effects/SpecialEffectsManager.h"
#include "gameplay/GameDirector.h"

namespace {
// Never reset: not between arenas, not when the manager is cleared.
std::uint32_t effectIdCounter = 1;
} // namespace

SpecialEffect::SpecialEffect(GameDirector* director_) : id(effectIdCounter++), director(director_) {}

SpecialEffect::~SpecialEffect() = default;

std::uint32_t SpecialEffect::nextId() { return effectIdCounter; }

void SpecialEffect::update(float dt) { runAnimators(dt); }

void SpecialEffect::start() {}

void SpecialEffect::cleanup() {}

void SpecialEffect::finish()
{
    animators.clear();
    if (SpecialEffectsManager* manager = director ? director->getEffectsManager() : nullptr)
        manager->remove(static_cast<int>(id));
}

void SpecialEffect::runAnimators(float dt)
{
    for (auto it = animators.begin(); it != animators.end();) {
        const std::uint32_t key = it->first;
        // A copy: the animator may add animators while it runs.
        Animator animator = it->second;
        const bool stay = animator(dt, this);
        it = animators.find(key);
        if (it == animators.end()) {
            // Gone meanwhile (the effect was finished): go on after its key.
            it = animators.upper_bound(key);
            continue;
        }
        if (stay) {
            // Keep what a stateful animator counted (its copy ran).
            it->second = std::move(animator);
            ++it;
        } else {
            it = animators.erase(it);
        }
    }
}

void SpecialEffect::addAnimator(Animator animator)
{
    animators[nextAnimatorKey] = std::move(animator);
    ++nextAnimatorKey;
}
