#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "effects/SpecialEffect.h"

class SpecialEffectsManager;

// Keeps the effects of one kind that are on at once to a number: one more
// finishes the oldest that is still on (its nodes leave at the next effects
// update, as for any finished effect). The effects say when they come and
// when they go.
class EffectCap {
public:
    explicit EffectCap(size_t most) : most(most) {}
    void admit(SpecialEffectsManager& manager, int id);
    void leave(int id);
    // Effects counted as on (finished ones wait for their cleanup).
    size_t live() const { return count; }
    size_t limit() const { return most; }

private:
    size_t most;
    size_t count = 0;
    std::deque<int> arrivals;          // ids in the order they came, some gone
    std::unordered_set<int> pushedOut; // finished here, their leave still to come
};

class GameDirector;

// The live effects of one run, by id. Effects are made here and the caller
// keeps only the id; removal is queued and carried out at the start of the
// next update, so effects may end themselves or each other at any moment.
class SpecialEffectsManager {
public:
    explicit SpecialEffectsManager(GameDirector* director);
    SpecialEffectsManager(const SpecialEffectsManager&) = delete;
    SpecialEffectsManager& operator=(const SpecialEffectsManager&) = delete;
    virtual ~SpecialEffectsManager();

    // Builds T from (director, args...), files it, starts it; the new id.
    template <class T, class... Args>
    int create(Args&&... args);

    // Drops the effects asked to go (each cleaned up once), then updates
    // the others with the frame's simulated time.
    void update(float dt);
    // Queues the live effect with this id for removal; anything else is ignored.
    void remove(int id);
    // The live effect, or an empty handle.
    std::shared_ptr<SpecialEffect> get(int id) const;
    // Cleans up and drops every live effect; ids go on counting.
    void clear();
    // The cap on the effects of kind T that are on at once, made with
    // `most` the first time it is asked for; it lasts until clear.
    template <class T>
    EffectCap& capOf(size_t most);

    size_t size() const { return effects.size(); }
    GameDirector* getDirector() const { return director; }

private:
    void reset();

    std::unordered_map<int, std::shared_ptr<SpecialEffect>> effects;
    // The same effects in the order they were made: the update walks this
    // (side by side in memory) rather than the map.
    std::vector<std::shared_ptr<SpecialEffect>> walkOrder;
    std::vector<std::shared_ptr<SpecialEffect>> removalQueue;
    std::unordered_map<std::type_index, EffectCap> caps;
    uint64_t clears = 0; // a walk stops when the manager is cleared under it
    GameDirector* director;
};

template <class T>
EffectCap& SpecialEffectsManager::capOf(size_t most)
{
    return caps.try_emplace(std::type_index(typeid(T)), most).first->second;
}

template <class T, class... Args>
int SpecialEffectsManager::create(Args&&... args)
{
    std::shared_ptr<SpecialEffect> effect = std::make_shared<T>(director, std::forward<Args>(args)...);
    const int id = static_cast<int>(effect->id);
    effects[id] = effect;
    walkOrder.push_back(effect);
    effect->start();
    return id;
}
