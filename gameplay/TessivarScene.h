#pragma once

#include <memory>
#include <string>

#include "Scene.h"
#include "Types.h"
#include "app/SceneRoles.h"
#include "gameplay/GameDirector.h"
#include "objects/Player.h"

namespace cocos2d {
class Scheduler;
class SpriteExt;
class SpriteFrame;
} // namespace cocos2d
class Arena;
class GameWorldLayer;
class MasterControlScheme;
class WarmupScreenLayer;
class b2World;

// The scene in which one arena is played. It owns the physics world, the
// world view layer, the background, the HUD layer, the input schemes, the
// warm-up screen and the run's director; it runs on a scheduler of its own
// whose time scale is the game's (slow motion), builds and tears down the
// level, turns game-state changes into what the player sees and routes the
// pause inputs.
class TessivarScene : public cocos2d::Scene, public GameSceneRole {
public:
    // Tag of the pause button.
    static constexpr int kPauseButtonTag = 764152;

    // The arena is retained; the player Spec is taken over.
    static TessivarScene* create(Arena* arena, int controlSchemeId, Player::Spec* playerSpec);

    // ---- building and tearing down the level ----
    virtual void initScene();
    virtual void createWorldLayer();
    virtual void placePlayerSpec();
    virtual void createPauseButton();
    virtual void createControlScheme();
    virtual void createPhysicsWorld();
    virtual void createWarmupScreen();
    virtual void startLevel();
    virtual void createArenaObjects(GameWorldLayer* layer);
    virtual void createPlayer(GameWorldLayer* layer);
    virtual void createBackground(GameWorldLayer* layer);
    virtual void initDirector();
    virtual void createHud();
    virtual cocos2d::Vec2 getPlayerStartPosition();
    // The director delivers every change of game state here.
    virtual void onGameStateChanged(int oldState, int newState);
    virtual void pauseWorld();
    virtual void resumeWorld();
    // Empties the level; a second call does nothing until the next start.
    virtual void stopLevel();
    virtual void restartLevel();
    virtual void leaveLevel();
    virtual void playLevelMusic();
    virtual cocos2d::SpriteExt* createSprite(cocos2d::Node* parent, cocos2d::SpriteFrame* frame, float x, float y,
                                             float w, float h);

    // ---- parallax background ----
    cocos2d::SpriteExt* createTiledParallaxLayer(GameWorldLayer* layer, cocos2d::Node* parent,
                                                 const std::string& file, const cocos2d::Size& tile, float scroll,
                                                 float zoomExponent);
    // The particles' own layer, or null when there is none.
    GameWorldLayer* createParticleParallaxLayer(GameWorldLayer* layer, cocos2d::Node* parent, const std::string& file,
                                     int density, float baseSize, float sizeVariance, int opacity,
                                     const cocos2d::Color3B& baseColour, const cocos2d::Color3B& colourVariance,
                                     const cocos2d::Size& area, float scroll, float zoomExponent);

    // ---- engine ----
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;
    void resume() override;
    void pause() override;
    void update(float dt) override;
    bool isAutorotateAllowed() override { return false; }

    // ---- GameSceneRole ----
    int getGameState() const override { return director.getState(); }
    // Opens the pause scene (nothing while paused already, without a
    // player or once the run has ended).
    void pauseGame() override;

    GameDirector& getDirector() { return director; }
    Arena* getArena() const { return arena; }
    b2World* getPhysicsWorld() const { return physicsWorld; }
    GameWorldLayer* getWorldLayer() const { return worldLayer; }
    WarmupScreenLayer* getWarmupScreen() const { return warmupScreen; }
    MasterControlScheme* getControlScheme() const { return controlScheme; }
    cocos2d::Node* getBackgroundRoot() const { return backgroundRoot; }
    Player::Spec* getPlayerSpec() const { return playerSpec.get(); }
    bool isStarted() const { return started; }
    bool isPaused() const { return paused; }
    bool isLevelLive() const { return levelLive; }

    // The device chosen for the run (1 mouse, 2 keyboard, 4 gamepad); the
    // pause scene may change it.
    int controlSchemeId;

    TessivarScene(Arena* arena, int controlSchemeId, Player::Spec* playerSpec);
    ~TessivarScene() override;

protected:
    void holdNotifications(bool held);
    // The input schemes, as the scene drives them.
    void resumeControlScheme(bool resume);
    void releaseControlScheme();
    void releaseControlTarget();
    void enableControlScheme(bool enable);
    void switchControlTo(int sourceId);
    int activeSchemeId() const;
    // The won run's "health_bonus" from the player's remaining health.
    int healthBonus();

    Arena* arena;                      // retained
    b2World* physicsWorld = nullptr;   // owned
    MasterControlScheme* controlScheme = nullptr; // retained
    int lastActiveSchemeId = 0;
    GameDirector director;
    std::unique_ptr<Player::Spec> playerSpec;
    GameWorldLayer* worldLayer = nullptr;       // retained
    cocos2d::Node* backgroundRoot = nullptr;    // retained
    WarmupScreenLayer* warmupScreen = nullptr;  // retained
    cocos2d::Node* hudLayer = nullptr;          // a child while the level is live
    cocos2d::Scheduler* ownScheduler = nullptr; // retained
    bool paused = false;
    bool pauseButtonHovered = false;
    bool started = false;
    // The level is built (between startLevel and stopLevel).
    bool levelLive = false;
    bool cleanedUp = false;
};
