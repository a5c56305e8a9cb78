#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Vec2.h"
#include "world/GameObjectActionListener.h"

class b2World;
class GameCamera;
class GameObjectManager;
class GameWorldLayer;
class HudController;
class Player;
class ProximityTracker;
class Scoreboard;
class SpecialEffectsManager;
class TessivarScene;

// Game states.
namespace GameState {
enum : int { PAUSED = 0, PLAYING = 1, WON = 2, LOST = 3, WARM_UP = 4 };
}

// The hub of one run of an arena: owns the run's object manager, effects,
// scoreboard, proximity tracker, camera and HUD, holds the physics world and
// the world layer, drives the fixed-step loop and keeps the game state,
// whose changes reach the scene at once or at the end of the frame. Every
// game object, controller and effect keeps the director it was built with.
class GameDirector : public GameObjectActionListener {
public:
    // Hears contacts without reading where they touch: no contact point
    // is worked out for it.
    bool wantsContactPoint() const override { return false; }
    // Length of one physics step.
    static constexpr float kStep = 1.0f / 60.0f;
    // Longest frame time taken into account.
    static constexpr float kMaxFrameTime = 0.1f;

    GameDirector();
    ~GameDirector() override;
    GameDirector(const GameDirector&) = delete;
    GameDirector& operator=(const GameDirector&) = delete;

    // Wires a run: the physics world and the world layer must exist. Builds
    // the object manager, effects, proximity tracker and camera afresh (the
    // scoreboard and the HUD stay, emptied) and starts. A restart calls it
    // again on the same director.
    void init(TessivarScene* scene, GameWorldLayer* layer, b2World* world);
    // One frame: fixed 1/60 s steps (objects, then physics, forces cleared
    // after each) for the capped frame time, no more than the frame's
    // counted work takes (StepBounds::workPerFrame: the rest of the time is
    // dropped), nodes placed by interpolation,
    // then camera, proximity, effects, clock and script on the simulated
    // time and the HUD on the frame time.
    void update(float dt);
    // Stops the run and empties it (objects go without notifications) and
    // brings the scene back to full speed. Safe to call again.
    void reset();

    // Changes the game state at once; the scene hears of it now
    // (immediate) or at the end of the frame (runDeferredCalls). Once a run
    // has ended (won or lost), every request is ignored until reset.
    void setState(int state, bool immediate);
    void runDeferredCalls();
    int getState() const { return state; }

    void setPlayer(unsigned int id);
    unsigned int getPlayerId() const { return playerId; }
    // The player object, or null (gone, or not a player).
    Player* getPlayer() const;
    // The player's position, or where the camera is when there is no player.
    cocos2d::Vec2 getPlayerPosition() const;

    // ---- HUD roads for the objects below (nothing without a HUD) ----
    void flashDamage();
    void setHealth(float health);

    // Shows a tutorial popup of the director that runs the script, with slow
    // motion while it shows; false for an unknown key.
    static bool showPopup(const std::string& key, bool urgent);

    GameObjectManager* getObjectManager() const { return objectManager; }
    SpecialEffectsManager* getEffectsManager() const { return effectsManager; }
    Scoreboard* getScoreboard() const { return scoreboard; }
    ProximityTracker* getProximityTracker() const { return proximityTracker; }
    HudController* getHud() const { return hud; }
    b2World* getWorld() const { return world; }
    GameWorldLayer* getWorldLayer() const { return worldLayer; }
    TessivarScene* getScene() const { return scene; }
    GameCamera* getCamera() const { return camera; }
    bool isRunning() const { return running; }
    float getAccumulator() const { return accumulator; }
    // Simulated time and whole steps of the last update.
    float getFrameSimulatedTime() const { return frameSimulatedTime; }
    int getFrameSteps() const { return frameSteps; }

    // Hears the state changes in place of a scene (tools and tests).
    std::function<void(int oldState, int newState)> onStateChanged;

    // ---- GameObjectActionListener: the player's destruction ----
    void onDestroyed(int id) override;

    // Lets go of the object manager (every object and body with it), the
    // effects and the proximity tracker. The owner of the physics world
    // calls it before deleting the world; safe to call again.
    void releaseManagers();

private:
    void deliverStateChange(int oldState, int newState);
    // The time a frame of `dt` on the scene's clock took to show (slow
    // motion runs that clock slow).
    float frameSeconds(float dt) const;

    ProximityTracker* proximityTracker = nullptr;
    GameObjectManager* objectManager = nullptr; // the only reference
    SpecialEffectsManager* effectsManager = nullptr;
    TessivarScene* scene = nullptr;
    b2World* world = nullptr;
    GameWorldLayer* worldLayer = nullptr;
    Scoreboard* scoreboard = nullptr;
    unsigned int playerId = 0;
    int state = GameState::PLAYING;
    std::vector<std::function<void()>> deferredCalls;
    // Held through a pointer so that this header stays light for objects/.
    HudController* hud = nullptr;
    GameCamera* camera = nullptr;
    bool interpolationEnabled = true;
    float accumulator = 0.0f;
    bool running = false;
    float frameSimulatedTime = 0.0f;
    int frameSteps = 0;
    // The layer our view listener was added to (one per layer, not per init).
    GameWorldLayer* listenedLayer = nullptr;
};
