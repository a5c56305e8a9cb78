#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Vec2.h"
#include "world/GameObjectActionListener.h"

class GameObjectManager;
class GameWorldLayer;
class Scoreboard;
class SpecialEffectsManager;
class WorldQuery;

// Rewards flying close to drones. Once per frame it counts the drones in a
// box around the player and turns their number into "proximity" points;
// it follows each drone's distance from frame to frame and scores a near
// miss when one came within a hair of the player's surface and the two then
// flew apart, raising a combo multiplier for a few seconds. It also counts
// kills of the drones that spawn points release (it listens to them).
class ProximityTracker : public GameObjectActionListener {
public:
    // Hears contacts without reading where they touch: no contact point
    // is worked out for it.
    bool wantsContactPoint() const override { return false; }
    struct Config {
        float proximityHalfExtent = 13.0f; // the box reaches this far on each axis
        float unused = 5.0f;
        float surfaceCheckDistance = 3.0f; // exact distance measured below this
        float nearMissDistance = 2.5f;     // the closest surface distance must be below this
        float nearMissRunLength = 2.0f;    // approach and retreat each longer than this
        float comboDuration = 4.0f;        // seconds the multiplier survives
    };

    // One drone followed while it stays in the box.
    struct TrackingData {
        std::vector<float> centreRuns; // signed length of each monotone stretch
        float lastCentreDistance = 0.0f;
        float runStartDistance = 0.0f;
        cocos2d::Vec2 nearMissPoint;
        float nearMissAngle = 0.0f;
        bool nearMissAwarded = false;
        float minSurfaceDistance;
        float droneRadius = 0.0f;
    };

    ProximityTracker(Scoreboard* scoreboard, const Config& config);
    ~ProximityTracker() override;
    ProximityTracker(const ProximityTracker&) = delete;
    ProximityTracker& operator=(const ProximityTracker&) = delete;

    void setObjectManager(GameObjectManager* manager);
    void setEffectsManager(SpecialEffectsManager* manager) { effectsManager = manager; }
    void setWorldLayer(GameWorldLayer* layer);

    // Multiplier 1, no combo, no points, no records, nothing tracked.
    void reset();
    // Follows the player object with that id (nothing when it is none).
    void trackPlayer(int playerId);
    // Once per frame with the simulated time.
    void update(float dt);

    // ---- GameObjectActionListener ----
    // A spawn point's or a spawned drone's destruction counts as a kill.
    void onDestroyed(int id) override;
    // A spawn point's new drone is heard from now on.
    void onSpawned(int spawnerId, int objectId, const GameObject::Spec* spec) override;
    void track(int spawnerId, int objectId, const GameObject::Spec* spec) { onSpawned(spawnerId, objectId, spec); }

    bool isTracking() const { return query != nullptr; }
    float getComboMultiplier() const { return comboMultiplier; }
    float getAccumulator() const { return accumulator; }
    const std::map<int, std::shared_ptr<TrackingData>>& getRecords() const { return records; }

private:
    Config config;
    float comboMultiplier = 1.0f;
    float comboTimer = 0.0f;
    float accumulator = 0.0f;
    int pointsAwarded = 0;
    Scoreboard* scoreboard;
    GameObjectManager* objectManager = nullptr; // retained
    SpecialEffectsManager* effectsManager = nullptr;
    GameWorldLayer* worldLayer = nullptr; // retained
    std::unique_ptr<WorldQuery> query;
    float playerRadius = 0.0f;
    std::map<int, std::shared_ptr<TrackingData>> records;
};
