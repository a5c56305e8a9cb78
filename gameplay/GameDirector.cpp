#include "gameplay/GameDirector.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "ActionInterval.h"
#include "Director.h"
#include "Scheduler.h"
#include "effects/SpecialEffectsManager.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/HealthBarLayer.h"
#include "gameplay/HudController.h"
#include "gameplay/ProximityTracker.h"
#include "gameplay/Scoreboard.h"
#include "gameplay/TessivarScene.h"
#include "gameplay/scripting/ScriptBridge.h"
#include "objects/Player.h"
#include "resources/Popups.h"
#include "world/Arena.h"
#include "world/GameCamera.h"
#include "world/GameObjectManager.h"
#include "world/TimeScaleTo.h"

namespace {
// Tag of the slow-motion action run on the scene.
constexpr int kSlowMotionTag = 8754514;
} // namespace

GameDirector::GameDirector() : hud(new HudController(this)) {}

GameDirector::~GameDirector()
{
    // A script still running on this director must not outlive it.
    if (ScriptBridge::getDirector() == this)
        ScriptBridge::stop();
    // The HUD leaves the manager's listeners before the manager goes.
    delete hud;
    hud = nullptr;
    delete camera;
    camera = nullptr;
    releaseManagers();
    delete scoreboard;
}

void GameDirector::releaseManagers()
{
    // The manager forgets its objects (and their bodies) first, while the
    // tracker they may report to, the effects, the world and the layer
    // still stand; effects go next, then the tracker.
    if (objectManager) {
        objectManager->removeActionListener(this);
        objectManager->clear();
    }
    if (effectsManager)
        effectsManager->clear();
    cocos2d::safeRelease(objectManager);
    delete effectsManager;
    effectsManager = nullptr;
    delete proximityTracker;
    proximityTracker = nullptr;
}

void GameDirector::init(TessivarScene* scene_, GameWorldLayer* layer, b2World* world_)
{
    releaseManagers();
    scene = scene_;
    world = world_;
    worldLayer = layer;
    // Forces are cleared after every step by update, so a force applied in
    // one step never acts again in the next.
    if (world)
        world->SetAutoClearForces(false);
    if (!scoreboard) {
        scoreboard = new Scoreboard();
        scoreboard->onScore = [this](long points, const cocos2d::Vec2* where) {
            if (state == GameState::PLAYING && hud)
                hud->onScore(scoreboard->totalScore(false), points, where);
        };
    } else {
        scoreboard->reset();
    }
    objectManager = new GameObjectManager(this);
    effectsManager = new SpecialEffectsManager(this);
    proximityTracker = new ProximityTracker(scoreboard, ProximityTracker::Config());
    proximityTracker->reset();
    proximityTracker->setObjectManager(objectManager);
    proximityTracker->setEffectsManager(effectsManager);
    proximityTracker->setWorldLayer(worldLayer);
    hud->setManager(objectManager);
    hud->setWorldLayer(worldLayer);

    delete camera;
    camera = worldLayer ? new GameCamera(worldLayer) : nullptr;
    if (camera && scene && scene->getArena() && scene->getArena()->cameraParams.cameraMaxZoomDelta > 0.0f)
        camera->maxZoomReduction = scene->getArena()->cameraParams.cameraMaxZoomDelta;

    // Cull objects whenever the view changes. A layer gets this listener
    // once, however often the run restarts on it (the scene clears the
    // layer's listeners when a level stops).
    if (worldLayer && (worldLayer != listenedLayer || !worldLayer->hasViewListener(this))) {
        listenedLayer = worldLayer;
        worldLayer->addViewListener(
            [this](const cocos2d::Vec2& position, const cocos2d::Vec2& anchor, const cocos2d::Size& viewSize,
                   const float& zoom) {
                if (!objectManager || zoom == 0.0f)
                    return;
                const float w = viewSize.width / zoom;
                const float h = viewSize.height / zoom;
                const cocos2d::Rect view(position.x - anchor.x * w, position.y - anchor.y * h, w, h);
                objectManager->forEachObject([&view](GameObject* object) { object->updateVisibility(view); });
            },
            this);
    }
    accumulator = 0.0f;
    running = true;
}

void GameDirector::update(float dt)
{
    frameSimulatedTime = 0.0f;
    frameSteps = 0;
    if (!running || !objectManager)
        return;
    accumulator += std::min(dt, kMaxFrameTime);
    // The catch-up steps share the frame's counted work: once the next step
    // (counted as the last) would go past it, the time still owed is
    // dropped and the game runs slower for a while. The first step is
    // always taken.
    // (Counted only before a catch-up step: a frame of one step counts nothing.)
    const size_t frameWork = objectManager->getStepBounds().workPerFrame;
    size_t workDone = 0;
    while (accumulator >= 0.0f) {
        if (frameSteps > 0) {
            const size_t lastStepWork = objectManager->countStepWork();
            workDone += lastStepWork;
            if (workDone + lastStepWork > frameWork) {
                // The whole steps owed are dropped; the part of one is kept.
                accumulator = std::fmod(accumulator, kStep) - kStep;
                break;
            }
        }
        objectManager->update(kStep);
        if (world) {
            world->Step(kStep, 8, 5);
            // Each step's forces act in that step only, whatever the frame rate.
            world->ClearForces();
        }
        ++frameSteps;
        accumulator -= kStep;
        frameSimulatedTime += kStep;
    }
    const float alpha = std::clamp(accumulator / -kStep, 0.0f, 1.0f);
    if (interpolationEnabled && alpha > 0.0f)
        objectManager->forEachObject([alpha](GameObject* object) { object->interpolate(alpha); });
    if (camera)
        camera->update(frameSimulatedTime);
    if (proximityTracker)
        proximityTracker->update(frameSimulatedTime);
    // Effects run on the simulated time: they stand still when no step was due.
    if (effectsManager)
        effectsManager->update(frameSimulatedTime);
    if (scoreboard)
        scoreboard->elapsedTime += frameSimulatedTime;
    ScriptBridge::update(frameSimulatedTime, frameSeconds(dt));
    if (hud)
        hud->update(dt);
}

float GameDirector::frameSeconds(float dt) const
{
    // The scene's clock runs slow in slow motion; the engine's does not.
    cocos2d::Scheduler* clock = scene ? scene->getScheduler() : nullptr;
    const float scale = clock ? clock->getTimeScale() : 1.0f;
    if (scale > 0.0f)
        return dt / scale;
    return cocos2d::Director::getInstance()->getDeltaTime();
}

void GameDirector::reset()
{
    running = false;
    if (hud)
        hud->clear();
    playerId = 0;
    if (objectManager)
        objectManager->clear();
    if (effectsManager)
        effectsManager->clear();
    if (proximityTracker)
        proximityTracker->reset();
    if (scoreboard)
        scoreboard->reset();
    deferredCalls.clear();
    accumulator = 0.0f;
    state = GameState::PLAYING;
    delete camera;
    camera = nullptr;
    // A popup cleared away with the HUD never slides out, so the slow
    // motion it started would outlive the run: the next one starts at
    // full speed.
    if (scene) {
        scene->stopActionByTag(kSlowMotionTag);
        if (cocos2d::Scheduler* clock = scene->getScheduler())
            clock->setTimeScale(1.0f);
    }
}

void GameDirector::setState(int newState, bool immediate)
{
    if (newState == state)
        return;
    // A run that is won or lost ends once and stays ended until a restart
    // or a leave resets it: no second ending, no pause or warm-up over the
    // results, so the results are made (and plasma credited) once.
    if (state == GameState::WON || state == GameState::LOST)
        return;
    const int oldState = state;
    state = newState;
    if (immediate) {
        runDeferredCalls();
        deliverStateChange(oldState, newState);
    } else {
        deferredCalls.push_back([this, oldState, newState] { deliverStateChange(oldState, newState); });
    }
}

void GameDirector::runDeferredCalls()
{
    // Calls queued meanwhile wait for the next run.
    std::vector<std::function<void()>> calls;
    calls.swap(deferredCalls);
    for (const auto& call : calls) {
        auto copy = call;
        copy();
    }
}

void GameDirector::deliverStateChange(int oldState, int newState)
{
    if (scene)
        scene->onGameStateChanged(oldState, newState);
    if (onStateChanged)
        onStateChanged(oldState, newState);
}

void GameDirector::setPlayer(unsigned int id)
{
    playerId = id;
    if (proximityTracker)
        proximityTracker->trackPlayer(static_cast<int>(id));
    GameObject* object = objectManager ? objectManager->getObject(static_cast<int>(id)) : nullptr;
    if (camera)
        camera->setTarget(object && object->getType() == ObjectType::PLAYER ? object : nullptr);
    if (object)
        object->addActionListener(this);
}

Player* GameDirector::getPlayer() const
{
    GameObject* object = objectManager ? objectManager->getObject(static_cast<int>(playerId)) : nullptr;
    return dynamic_cast<Player*>(object);
}

cocos2d::Vec2 GameDirector::getPlayerPosition() const
{
    GameObject* player = objectManager ? objectManager->getObject(static_cast<int>(playerId)) : nullptr;
    if (player && player->getType() == ObjectType::PLAYER)
        return player->getPosition();
    return camera ? camera->getPosition() : cocos2d::Vec2();
}

void GameDirector::onDestroyed(int id)
{
    if (id == 0 || static_cast<unsigned int>(id) != playerId)
        return;
    if (proximityTracker)
        proximityTracker->reset();
    // The camera stays where the player died.
    if (camera)
        camera->setTarget(nullptr);
    playerId = 0;
}

void GameDirector::flashDamage()
{
    if (hud)
        hud->flashDamage();
}

void GameDirector::setHealth(float health)
{
    if (HealthBarLayer* bar = hud ? hud->getHealthBar() : nullptr)
        bar->setHealth(health);
}

bool GameDirector::showPopup(const std::string& key, bool urgent)
{
    auto it = tutorialPopups.find(key);
    GameDirector* director = ScriptBridge::getDirector();
    if (it == tutorialPopups.end() || !director)
        return false;
    auto slowMotion = [director](float scale, float delay) {
        cocos2d::Node* scene = director->scene;
        if (!scene)
            return;
        scene->stopActionByTag(kSlowMotionTag);
        cocos2d::Action* action = TimeScaleTo::create(0.5f, scale);
        if (delay > 0.0f)
            action = cocos2d::Sequence::create(cocos2d::DelayTime::create(delay),
                                               static_cast<cocos2d::FiniteTimeAction*>(action));
        action->setTag(kSlowMotionTag);
        scene->runAction(action);
    };
    if (director->hud)
        director->hud->showPopup(
            it->second, [slowMotion](BioNotificationManager*, int s) { if (s == 1) slowMotion(0.33f, 0.0f); },
            [slowMotion](BioNotificationManager*, int s) { if (s == 3) slowMotion(1.0f, 0.1f); }, urgent);
    return true;
}
