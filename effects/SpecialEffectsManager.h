#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "effects/SpecialEffect.h"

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

    size_t size() const { return effects.size(); }
    GameDirector* getDirector() const { return director; }

private:
    void reset();

    std::unordered_map<int, std::shared_ptr<SpecialEffect>> effects;
    std::vector<std::shared_ptr<SpecialEffect>> removalQueue;
    GameDirector* director;
};

template <class T, class... Args>
int SpecialEffectsManager::create(Args&&... args)
{
    std::shared_ptr<SpecialEffect> effect = std::make_shared<T>(director, std::forward<Args>(args)...);
    const int id = static_cast<int>(effect->id);
    effects[id] = effect;
    effect->start();
    return id;
}
