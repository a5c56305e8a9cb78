#include "effects/SpecialEffectsManager.h"

#include <algorithm>

SpecialEffectsManager::SpecialEffectsManager(GameDirector* director_) : director(director_) { reset(); }

SpecialEffectsManager::~SpecialEffectsManager() { clear(); }

void SpecialEffectsManager::reset()
{
    effects = std::unordered_map<int, std::shared_ptr<SpecialEffect>>(8);
    effects.max_load_factor(1.0f);
    walkOrder.clear();
    removalQueue.clear();
    caps.clear();
}

void SpecialEffectsManager::update(float dt)
{
    // Removals first. The queue is taken out before the cleanups run, and an
    // effect is cleaned up only while it is still filed, so whatever a
    // cleanup does, no effect is cleaned up twice.
    std::vector<std::shared_ptr<SpecialEffect>> leaving;
    leaving.swap(removalQueue);
    bool dropped = false;
    for (const std::shared_ptr<SpecialEffect>& effect : leaving) {
        auto it = effects.find(static_cast<int>(effect->id));
        if (it == effects.end() || it->second != effect)
            continue;
        effect->cleanup();
        effect->dropped = true;
        effects.erase(static_cast<int>(effect->id));
        dropped = true;
    }
    leaving.clear();
    if (dropped)
        walkOrder.erase(std::remove_if(walkOrder.begin(), walkOrder.end(),
                                       [](const std::shared_ptr<SpecialEffect>& e) { return e->dropped; }),
                        walkOrder.end());

    // Effects made during the walk are appended and wait for the next
    // frame; one dropped meanwhile (the manager cleared) is not updated.
    // Each is held by a copy of its handle while it runs.
    const size_t count = walkOrder.size();
    const uint64_t walkingSince = clears;
    for (size_t i = 0; i < count && clears == walkingSince; ++i) {
        std::shared_ptr<SpecialEffect> effect = walkOrder[i];
        if (!effect->dropped)
            effect->update(dt);
    }
}

void SpecialEffectsManager::remove(int id)
{
    auto it = effects.find(id);
    if (it == effects.end())
        return;
    // A second request for a queued effect changes nothing.
    SpecialEffect& effect = *it->second;
    if (effect.queued)
        return;
    effect.queued = true;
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
    ++clears;
    auto leaving = std::move(walkOrder);
    reset();
    for (const std::shared_ptr<SpecialEffect>& effect : leaving) {
        effect->dropped = true;
        effect->cleanup();
    }
}

// ---- EffectCap ----

void EffectCap::admit(SpecialEffectsManager& manager, int id)
{
    // Those that went by themselves are forgotten as they reach the front
    // (effects of a kind go in about the order they came).
    while (!arrivals.empty() && !manager.get(arrivals.front()))
        arrivals.pop_front();
    arrivals.push_back(id);
    ++count;
    while (count > most && !arrivals.empty()) {
        const int oldest = arrivals.front();
        arrivals.pop_front();
        std::shared_ptr<SpecialEffect> effect = manager.get(oldest);
        // Gone already, or on its way (finished, its leave still to come).
        if (!effect || pushedOut.count(oldest))
            continue;
        pushedOut.insert(oldest);
        --count;
        effect->finish();
    }
}

void EffectCap::leave(int id)
{
    // One pushed out was no longer counted.
    if (pushedOut.erase(id) == 0 && count > 0)
        --count;
}
