#include "gameplay/TessivarScene.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "ActionInterval.h"
#include "AudioEngine.h"
#include "Director.h"
#include "EventDispatcher.h"
#include "EventListenerController.h"
#include "EventListenerKeyboard.h"
#include "EventListenerMouse.h"
#include "GLView.h"
#include "Layer.h"
#include "Log.h"
#include "ParticleSystem.h"
#include "PartitionNode.h"
#include "Scheduler.h"
#include "Sprite.h"
#include "SpriteButton.h"
#include "SpriteFrame.h"
#include "Texture2D.h"
#include "TextureCache.h"
#include "Transition.h"
#include "app/AudioManager.h"
#include "app/Random.h"
#include "app/ScreenUtils.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/HudController.h"
#include "gameplay/MasterControlScheme.h"
#include "gameplay/RunScenes.h"
#include "gameplay/Scoreboard.h"
#include "gameplay/WarmupScreenLayer.h"
#include "gameplay/scripting/ScriptBridge.h"
#include "resources/Images.h"
#include "resources/Sounds.h"
#include "world/Arena.h"
#include "world/GameObjectManager.h"

RunScenes runScenes;

namespace {

// Engine key codes of the controller's start, select and pause buttons.
constexpr int kControllerStart = 1021;
constexpr int kControllerSelect = 1022;
constexpr int kControllerPause = 1023;

void pushWithCrossFade(cocos2d::Scene* scene)
{
    cocos2d::Director::getInstance()->pushScene(cocos2d::TransitionCrossFade::create(0.25f, scene));
}

} // namespace

TessivarScene::TessivarScene(Arena* arena_, int schemeId, Player::Spec* spec)
    : controlSchemeId(schemeId), arena(arena_), playerSpec(spec)
{
    cocos2d::safeRetain(arena);
}

TessivarScene* TessivarScene::create(Arena* arena, int controlSchemeId, Player::Spec* playerSpec)
{
    // A run throws its particles the same way whatever was drawn before it,
    // as everything else of a run from the same seed plays the same.
    cocos2d::ParticleSystem::restartSeeds();
    auto* scene = new TessivarScene(arena, controlSchemeId, playerSpec);
    if (!scene->Scene::init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    scene->initScene();
    return scene;
}

TessivarScene::~TessivarScene()
{
    if (ownScheduler) {
        cocos2d::Director::getInstance()->getScheduler()->unscheduleUpdate(ownScheduler);
        ownScheduler->unscheduleAllForTarget(this);
    }
    stopLevel();
    releaseControlScheme();
    cocos2d::safeRelease(worldLayer);
    cocos2d::safeRelease(warmupScreen);
    cocos2d::safeRelease(backgroundRoot);
    // Every object and its body goes with the managers, before the world.
    director.releaseManagers();
    if (physicsWorld) {
        physicsWorld->SetContactListener(nullptr);
        delete physicsWorld;
        physicsWorld = nullptr;
    }
    cocos2d::safeRelease(ownScheduler);
    cocos2d::safeRelease(arena);
}

void TessivarScene::initScene()
{
    // Slow motion scales this scheduler only; the rest of the engine keeps
    // real time.
    ownScheduler = new cocos2d::Scheduler();
    cocos2d::Scheduler* engineScheduler = cocos2d::Director::getInstance()->getScheduler();
    cocos2d::Scheduler* own = ownScheduler;
    engineScheduler->scheduleUpdate([own](float dt) { own->update(dt); }, ownScheduler, 0, false);
    setScheduler(ownScheduler);

    createWorldLayer();
    placePlayerSpec();
    createPauseButton();
    createControlScheme();
    createPhysicsWorld();
    createWarmupScreen();
    startLevel();
}

void TessivarScene::createWorldLayer()
{
    worldLayer = GameWorldLayer::create();
    const CameraParams params = arena ? arena->cameraParams : CameraParams();
    const int fit = static_cast<int>(params.fit);
    bool valid = false;
    switch (fit) {
    case 0: valid = params.viewWidth > 0.0f; break;
    case 1: valid = params.viewHeight > 0.0f; break;
    case 2:
    case 3: valid = params.viewWidth > 0.0f && params.viewHeight > 0.0f; break;
    default: break;
    }
    if (valid)
        worldLayer->setup(cocos2d::Size(params.viewWidth, params.viewHeight), fit);
    else
        worldLayer->setup(cocos2d::Size(55.0f, 48.0f), 1);
    worldLayer->retain();
    addChild(worldLayer, 20);

    auto* keyboard = cocos2d::EventListenerKeyboard::create();
    keyboard->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode key, cocos2d::Event*) {
        if (key != cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE)
            return;
        pauseGame();
        if (auto* view = cocos2d::Director::getInstance()->getOpenGLView())
            view->hideCursor();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard, worldLayer);

    auto* controller = cocos2d::EventListenerController::create();
    controller->onKeyUp = [this](cocos2d::Controller*, int key, cocos2d::Event*) {
        if (key != kControllerStart && key != kControllerSelect && key != kControllerPause)
            return;
        pauseGame();
        if (auto* view = cocos2d::Director::getInstance()->getOpenGLView())
            view->hideCursor();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(controller, worldLayer);
}

void TessivarScene::placePlayerSpec()
{
    if (playerSpec)
        playerSpec->position = getPlayerStartPosition();
}

void TessivarScene::createPauseButton()
{
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    const float side = std::round(visible.height * 0.125f);
    cocos2d::SpriteButton* button = cocos2d::SpriteButton::create(GFX_MENU_PAUSE.getName(), [this] { pauseGame(); });
    if (!button)
        return;
    const cocos2d::Size image = button->getContentSize();
    button->setAnchorPoint(cocos2d::Vec2(0, 0));
    button->setOpacity(64);
    if (image.height > 0.0f)
        button->setContentSize(cocos2d::Size(std::round(side / image.height * image.width), side));
    addChild(button, 30, kPauseButtonTag);
    button->setOpacity(24);
    pauseButtonHovered = false;

    auto* mouse = cocos2d::EventListenerMouse::create();
    mouse->onMouseMove = [this, button](cocos2d::EventMouse* event) {
        if (activeSchemeId() != 1) // only the mouse points at it
            return;
        const cocos2d::Vec2 point = button->convertToNodeSpace(event->getLocation());
        const cocos2d::Size size = button->getContentSize();
        const bool inside = point.x >= 0 && point.y >= 0 && point.x < size.width && point.y < size.height;
        if (inside == pauseButtonHovered)
            return;
        pauseButtonHovered = inside;
        button->stopAllActions();
        button->runAction(cocos2d::FadeTo::create(0.2f, inside ? 64 : 24));
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(mouse, button);
}

void TessivarScene::createPhysicsWorld()
{
    physicsWorld = new b2World(b2Vec2(0.0f, 0.0f));
    physicsWorld->SetAllowSleeping(true);
    physicsWorld->SetContinuousPhysics(true);
}

void TessivarScene::createWarmupScreen()
{
    warmupScreen = WarmupScreenLayer::create([this] {
        if (director.getState() == GameState::WARM_UP)
            director.setState(GameState::PLAYING, false);
    });
    warmupScreen->retain();
    addChild(warmupScreen, 31);
}

void TessivarScene::startLevel()
{
    initDirector();
    createBackground(worldLayer);
    createPlayer(worldLayer);
    createHud();
    createArenaObjects(worldLayer);
    levelLive = true;
    resume();
}

void TessivarScene::initDirector()
{
    director.init(this, worldLayer, physicsWorld);
    ScriptBridge::start(&director, arena ? arena->script : std::string());
}

void TessivarScene::createPlayer(GameWorldLayer*)
{
    if (!playerSpec)
        return;
    const int id = playerSpec->create(&director);
    director.setPlayer(static_cast<unsigned int>(std::max(id, 0)));
}

void TessivarScene::createHud()
{
    hudLayer = cocos2d::Layer::create();
    addChild(hudLayer, 30);
    director.getHud()->init(hudLayer, cocos2d::Director::getInstance()->getVisibleSize());
}

void TessivarScene::createArenaObjects(GameWorldLayer*)
{
    if (!arena)
        return;
    Scoreboard* scoreboard = director.getScoreboard();
    scoreboard->timeBonusThreshold = static_cast<float>(arena->timeBonusThreshold);
    scoreboard->timeBonusPerSec = static_cast<float>(arena->timeBonusPerSec);
    arena->addWallsSpec();
    for (GameObject::Spec* spec : arena->specs)
        if (spec)
            spec->create(&director);
}

cocos2d::Vec2 TessivarScene::getPlayerStartPosition() { return arena ? arena->getStartPosition() : cocos2d::Vec2(); }

void TessivarScene::resume()
{
    if (started)
        return;
    scheduleUpdateWithPriority(300);
    resumeControlScheme(true);
    director.update(0.001f);
    director.setState(GameState::WARM_UP, false);
    Node::resume();
    started = true;
}

void TessivarScene::pause()
{
    if (!started)
        return;
    unscheduleUpdate();
    resumeControlScheme(false);
    Node::pause();
    started = false;
}

void TessivarScene::update(float dt)
{
    if (!started)
        return;
    const int state = director.getState();
    if (state == GameState::PLAYING || state == GameState::WON || state == GameState::LOST) {
        director.update(dt);
        const int active = activeSchemeId();
        if (active != lastActiveSchemeId) {
            if (cocos2d::Node* button = getChildByTag(kPauseButtonTag)) {
                button->stopAllActions();
                button->runAction(cocos2d::FadeTo::create(0.2f, active == 1 ? 24 : 0));
            }
            lastActiveSchemeId = active;
        }
    } else if (state == GameState::WARM_UP) {
        // Real time: slow motion left over from a popup does not stretch it.
        const float scale = ownScheduler ? ownScheduler->getTimeScale() : 1.0f;
        if (warmupScreen)
            warmupScreen->update(scale > 0.0f ? dt / scale : dt);
    }
    director.runDeferredCalls();
}

void TessivarScene::pauseGame()
{
    // An ended run is not paused: the results are on their way.
    const int state = director.getState();
    if (paused || director.getPlayerId() == 0 || state == GameState::WON || state == GameState::LOST)
        return;
    director.setState(GameState::PAUSED, false);
    director.getHud()->finishShownNotification();
    cocos2d::experimental::AudioEngine::pauseAll();
    playEffect(&MENU_CLICK, false, 0.6f);
    if (cocos2d::Scene* pauseScene = runScenes.makePauseScene ? runScenes.makePauseScene(this) : nullptr)
        pushWithCrossFade(pauseScene);
    else
        cocos2d::log("The run is paused: no pause scene is installed");
    paused = true;
}

void TessivarScene::holdNotifications(bool held) { director.getHud()->setNotificationsHeld(held); }

void TessivarScene::onGameStateChanged(int oldState, int newState)
{
    switch (oldState) {
    case GameState::PAUSED:
        resumeWorld();
        holdNotifications(false);
        break;
    case GameState::WARM_UP:
        if (warmupScreen)
            warmupScreen->setState(0);
        holdNotifications(false);
        break;
    default:
        break;
    }
    switch (newState) {
    case GameState::PAUSED:
        holdNotifications(true);
        pauseWorld();
        break;
    case GameState::WON:
    case GameState::LOST: {
        if (arena && arena->healthBonus > 0)
            director.getScoreboard()->setScore(ScoreCategory::HEALTH_BONUS,
                                               newState == GameState::WON ? healthBonus() : 0);
        cocos2d::experimental::AudioEngine::pauseAll();
        if (cocos2d::Scene* results = runScenes.makeResultsScene ? runScenes.makeResultsScene(this) : nullptr)
            pushWithCrossFade(results);
        else
            cocos2d::log("The run has ended: no results scene is installed");
        break;
    }
    case GameState::WARM_UP:
        holdNotifications(true);
        if (activeSchemeId() == 0)
            switchControlTo(controlSchemeId);
        if (warmupScreen)
            warmupScreen->begin();
        break;
    default:
        break;
    }
}

void TessivarScene::pauseWorld()
{
    if (worldLayer)
        worldLayer->pause();
    resumeControlScheme(false);
}

void TessivarScene::resumeWorld()
{
    if (worldLayer)
        worldLayer->resume();
    resumeControlScheme(true);
}

void TessivarScene::stopLevel()
{
    if (!levelLive)
        return;
    levelLive = false;
    // No scheme may steer the player controller that goes with the level.
    releaseControlTarget();
    director.reset();
    if (worldLayer) {
        worldLayer->removeAllChildren();
        worldLayer->clearViewListeners();
    }
    if (physicsWorld) {
        for (b2Body* body = physicsWorld->GetBodyList(); body;) {
            b2Body* next = body->GetNext();
            physicsWorld->DestroyBody(body);
            body = next;
        }
    }
    ScriptBridge::stop();
    if (hudLayer) {
        hudLayer->removeFromParent();
        hudLayer = nullptr;
    }
    if (backgroundRoot) {
        backgroundRoot->removeAllChildren();
        backgroundRoot->removeFromParent();
        cocos2d::safeRelease(backgroundRoot);
    }
}

void TessivarScene::restartLevel()
{
    pause();
    stopLevel();
    startLevel();
}

void TessivarScene::leaveLevel()
{
    pause();
    stopLevel();
    popSceneWithCrossFade(cocos2d::Director::getInstance(), 0.25f);
}

void TessivarScene::playLevelMusic() { playMusic(&MUSIC_IN_GAME); }

void TessivarScene::onEnter()
{
    Node::onEnter();
    if (musicId == -1)
        playLevelMusic();
    paused = false;
    enableControlScheme(true);
}

void TessivarScene::onExit()
{
    Node::onExit();
    switchControlTo(0);
    enableControlScheme(false);
}

void TessivarScene::onEnterTransitionDidFinish()
{
    if (auto* view = cocos2d::Director::getInstance()->getOpenGLView())
        view->setCursor(GFX_CURSOR_GAME.getName());
    Node::onEnterTransitionDidFinish();
}

void TessivarScene::onExitTransitionDidStart()
{
    if (auto* view = cocos2d::Director::getInstance()->getOpenGLView())
        view->setCursor(GFX_CURSOR_MENU.getName());
    Node::onExitTransitionDidStart();
}

void TessivarScene::cleanup()
{
    if (!cleanedUp) {
        cleanedUp = true;
        cocos2d::experimental::AudioEngine::stopAll();
        clearLoopingEffects();
        musicId = -1;
        pause();
        stopLevel();
        removeAllChildrenWithCleanup(true);
        cocos2d::safeRelease(worldLayer);
        releaseControlScheme();
        cocos2d::safeRelease(warmupScreen);
    }
    Node::cleanup();
}

cocos2d::SpriteExt* TessivarScene::createSprite(cocos2d::Node* parent, cocos2d::SpriteFrame* frame, float x, float y,
                                                float w, float h)
{
    cocos2d::SpriteExt* sprite = cocos2d::SpriteExt::createWithSpriteFrame(frame);
    if (!sprite)
        return nullptr;
    sprite->setContentSize(cocos2d::Size(w, h));
    sprite->setPosition(cocos2d::Vec2(x, y));
    sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    parent->addChild(sprite, 0);
    return sprite;
}

// ---- input schemes ----

void TessivarScene::createControlScheme()
{
    holdNotifications(true);
    controlScheme = new MasterControlScheme(director.getHud());
    lastActiveSchemeId = controlScheme->getActiveSourceId();
    if (playerSpec)
        playerSpec->controllerSpec.controlScheme = controlScheme;
    controlScheme->setEnabled(true);
    addChild(controlScheme, 0);
}

void TessivarScene::releaseControlTarget()
{
    if (controlScheme)
        controlScheme->setTarget(nullptr);
}

void TessivarScene::releaseControlScheme()
{
    cocos2d::safeRelease(controlScheme);
}

void TessivarScene::resumeControlScheme(bool resume)
{
    if (controlScheme) {
        if (resume)
            controlScheme->resume();
        else
            controlScheme->pause();
    }
}

void TessivarScene::enableControlScheme(bool enable)
{
    if (controlScheme)
        controlScheme->setEnabled(enable);
}

void TessivarScene::switchControlTo(int sourceId)
{
    if (controlScheme)
        controlScheme->switchToSource(sourceId);
}

int TessivarScene::activeSchemeId() const
{
    return controlScheme ? controlScheme->getActiveSourceId() : 0;
}

int TessivarScene::healthBonus()
{
    Player* player = director.getPlayer();
    if (!player || !playerSpec || playerSpec->health <= 0 || !arena)
        return 0;
    return static_cast<int>(static_cast<float>(player->getHealth()) / static_cast<float>(playerSpec->health) *
                            static_cast<float>(arena->healthBonus));
}
