#pragma once

#include <deque>
#include <set>

#include "world/GameObject.h"
#include "world/GameObjectActionListener.h"
#include "world/ObjectSpecs.h"

namespace cocos2d {
class Sprite;
}

// Releases drones where it stands: after its initial delay one, then one
// every spawn delay, holding back while its concurrent limit of drones is
// alive, and switching itself off after its total limit. It shows as two
// turning rings with a faint preview of the next drone, which grows as the
// release comes near and trembles while one is held back. Its drones share
// one controller.
class SpawnPoint : public GameObject, public GameObjectActionListener {
public:
    using Spec = SpawnPointSpec;

    enum Animation { NONE = 0, APPEAR = 1, DISAPPEAR = 2, ENABLE = 3, DISABLE = 4, SPAWN = 5 };
    enum SpriteTag { INNER_RING = 1, OUTER_RING = 2, PREVIEW = 3 };

    static constexpr int kTraits = ObjectTrait::HIDEABLE | ObjectTrait::SWITCHABLE | ObjectTrait::DESTROYABLE;
    // The release sound is heard this far from the player.
    static constexpr float kHearingDistance = 300.0f;

    SpawnPoint(GameDirector* director, const Spec& spec);
    ~SpawnPoint() override;

    void update(float dt) override;
    float getRadius() override { return radius; }
    bool isEnabled() override { return enabled; }
    bool isHidden() override;
    void updateVisibility(const cocos2d::Rect& view) override;
    void onRemovedFromWorld() override;
    void setEnabled(bool value) override;
    void setHidden(bool value) override;
    void reset() override;

    // One of its drones was destroyed.
    void onDestroyed(int id) override;

    void spawn();
    void playAnimation(int kind);

    int getLiveCount() const { return liveCount; }
    int getTotalSpawned() const { return totalSpawned; }
    float getSpawnTimer() const { return spawnTimer; }
    float getInitialTimer() const { return initialTimer; }
    int getCurrentAnimation() const { return currentAnimation; }
    const std::deque<int>& getAnimationQueue() const { return animationQueue; }
    const Spec* getSpec() const { return spec; }

private:
    // How far the next release has come: 0 after a release, 1 when it is
    // due, above 1 while the concurrent limit holds it back.
    float releaseProgress() const;
    void animateIdle(float dt, float progress);
    void stopAnimations();
    void finishAnimation();
    cocos2d::Sprite* sprite(int tag) const;

    int currentAnimation = NONE;
    float rotationRate;
    std::deque<int> animationQueue;
    const Spec* spec;
    int liveCount = 0;
    int totalSpawned = 0;
    float radius = 3.0f;
    float initialTimer;
    float spawnTimer = 0.0f;
    bool enabled;
    // The spawn that reached the total limit dims the rings for good.
    bool lastSpawn = false;
    // Its drones still alive, which it listens to.
    std::set<int> children;
};

// Registers spawn points: each one made tells the run's proximity tracker
// of the drones it releases.
void registerSpawnPointKind();
