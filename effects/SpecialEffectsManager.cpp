#include "effects/SpecialEffectsManager.h"

#include <algorithm>

SpecialEffectsManager::SpecialEffectsManager(GameDirector* director_) : director(director_) { reset(); }

SpecialEffectsManager::~SpecialEffectsManager() { clear(); }

void SpecialEffectsManager::reset()
{
    effects = std::unordered_map<int, std::shared_ptr<SpecialEffect>>(8);
    effects.max_load_factor(1.0f);
    removalQueue.clear();
}

void SpecialEffectsManager::update(float dt)
{
    // Removals first. The queue is taken out before the cleanups run, and an
    // effect is cleaned up only while it is still filed, so whatever a
    // cleanup does, no effect is cleaned up twice.
    std::vector<std::shared_ptr<SpecialEffect>> leaving;
    leaving.swap(removalQueue);
    for (const std::shared_ptr<SpecialEffect>& effect : leaving) {
        auto it = effects.find(static_cast<int>(effect->id));
        if (it == effects.end() || it->second != effect)
            continue;
        effect->cleanup();
        effects.erase(static_cast<int>(effect->id));
    }
    leaving.clear();

    // Walk a snapshot of the handles: effects made during the walk wait for
    // the next frame, and the map may rehash under us without harm. An
    // effect dropped meanwhile (the manager cleared) is not updated.
    std::vector<std::shared_ptr<SpecialEffect>> snapshot;
    snapshot.reserve(effects.size());
    for (const auto& entry : effects)
        snapshot.push_back(entry.second);
    for (const std::shared_ptr<SpecialEffect>& effect : snapshot) {
        auto it = effects.find(static_cast<int>(effect->id));
        if (it != effects.end() && it->second == effect)
            effect->update(dt);
    }
}

void SpecialEffectsManager::remove(int id)
{
    auto it = effects.find(id);
    if (it == effects.end())
        return;
    // A second request for a queued effect changes nothing.
    if (std::find(removalQueue.begin(), removalQueue.end(), it->second) != removalQueue.end())
        return;
    removalQueue.push_back(it->second);
}

std::shared_ptr<SpecialEffect> SpecialEffectsManager::get(int id) const
{
    auto it = effects.find(id);
    return it == effects.end() ? nullptr : it->second;
}

void SpecialEffectsManager::clear()
{
    // Take the set out first: a cleanup that reaches the manager finds it
    // empty and can't start a second cleanup of anything.
    auto leaving = std::move(effects);
    reset();
    for (auto& entry : leaving)
        entry.second->cleanup();
}
