#pragma once

#include <functional>
#include <vector>

#include "Vec2.h"

class b2World;
class GameCamera;
class GameObjectManager;
class GameWorldLayer;
class SpecialEffectsManager;
class TessivarScene;

// Game states.
namespace GameState {
enum : int { PAUSED = 0, PLAYING = 1, WON = 2, LOST = 3, WARM_UP = 4 };
}

// The hub of one run of an arena: owns the run's object manager, holds the
// physics world and the world layer, and drives the fixed-step loop. Every
// game object, controller and effect keeps the director it was built with.
class GameDirector {
public:
    // Length of one physics step.
    static constexpr float kStep = 1.0f / 60.0f;
    // Longest frame time taken into account.
    static constexpr float kMaxFrameTime = 0.1f;

    GameDirector();
    ~GameDirector();
    GameDirector(const GameDirector&) = delete;
    GameDirector& operator=(const GameDirector&) = delete;

    // Wires a run: the physics world and the world layer must exist. Creates
    // the object manager (the director keeps its only reference) and starts.
    void init(TessivarScene* scene, GameWorldLayer* layer, b2World* world);
    // One frame: fixed 1/60 s steps (objects, then physics) for the capped
    // frame time, then forces cleared and nodes placed by interpolation.
    void update(float dt);
    // Stops the run and empties it (objects go without notifications).
    void reset();

    // Changes the game state at once; the scene hears of it now
    // (immediate) or at the end of the frame (runDeferredCalls).
    void setState(int state, bool immediate);
    void runDeferredCalls();
    int getState() const { return state; }

    void setPlayer(unsigned int id);
    unsigned int getPlayerId() const { return playerId; }
    // The player's position, or where the camera is when there is no player.
    cocos2d::Vec2 getPlayerPosition() const;

    GameObjectManager* getObjectManager() const { return objectManager; }
    SpecialEffectsManager* getEffectsManager() const { return effectsManager; }
    b2World* getWorld() const { return world; }
    GameWorldLayer* getWorldLayer() const { return worldLayer; }
    TessivarScene* getScene() const { return scene; }
    GameCamera* getCamera() const { return camera; }
    bool isRunning() const { return running; }
    float getAccumulator() const { return accumulator; }
    // Simulated time and whole steps of the last update.
    float getFrameSimulatedTime() const { return frameSimulatedTime; }
    int getFrameSteps() const { return frameSteps; }

private:
    void deliverStateChange(int oldState, int newState);

    GameObjectManager* objectManager = nullptr; // the only reference
    SpecialEffectsManager* effectsManager = nullptr;
    TessivarScene* scene = nullptr;
    b2World* world = nullptr;
    GameWorldLayer* worldLayer = nullptr;
    unsigned int playerId = 0;
    int state = GameState::PLAYING;
    std::vector<std::function<void()>> deferredCalls;
    GameCamera* camera = nullptr;
    bool interpolationEnabled = true;
    float accumulator = 0.0f;
    bool running = false;
    float frameSimulatedTime = 0.0f;
    int frameSteps = 0;
};
