#include "gameplay/GameDirector.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "effects/SpecialEffectsManager.h"
#include "gameplay/GameWorldLayer.h"
#include "world/GameCamera.h"
#include "world/GameObjectManager.h"

GameDirector::GameDirector() = default;

GameDirector::~GameDirector()
{
    delete camera;
    // Effects go first: their cleanups may still look objects up.
    delete effectsManager;
    effectsManager = nullptr;
    // The manager forgets its objects (and their bodies) while the world
    // and the layer still exist.
    cocos2d::safeRelease(objectManager);
}

void GameDirector::init(TessivarScene* scene_, GameWorldLayer* layer, b2World* world_)
{
    cocos2d::safeRelease(objectManager);
    scene = scene_;
    world = world_;
    worldLayer = layer;
    // Forces add up over a frame's steps and are cleared once per frame.
    if (world)
        world->SetAutoClearForces(false);
    objectManager = new GameObjectManager(this);
    delete effectsManager;
    effectsManager = new SpecialEffectsManager(this);
    delete camera;
    camera = worldLayer ? new GameCamera(worldLayer) : nullptr;
    if (worldLayer) {
        // Cull objects whenever the view changes.
        worldLayer->addViewListener([this](const cocos2d::Vec2& position, const cocos2d::Vec2& anchor,
                                           const cocos2d::Size& viewSize, const float& zoom) {
            if (!objectManager || zoom == 0.0f)
                return;
            const float w = viewSize.width / zoom;
            const float h = viewSize.height / zoom;
            const cocos2d::Rect view(position.x - anchor.x * w, position.y - anchor.y * h, w, h);
            objectManager->forEachObject([&view](GameObject* object) { object->updateVisibility(view); });
        });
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
    while (accumulator >= 0.0f) {
        objectManager->update(kStep);
        if (world)
            world->Step(kStep, 8, 5);
        ++frameSteps;
        accumulator -= kStep;
        frameSimulatedTime += kStep;
    }
    if (world)
        world->ClearForces();
    const float alpha = std::clamp(accumulator / -kStep, 0.0f, 1.0f);
    if (interpolationEnabled && alpha > 0.0f)
        objectManager->forEachObject([alpha](GameObject* object) { object->interpolate(alpha); });
    if (camera)
        camera->update(frameSimulatedTime);
    // Effects run on the simulated time: they stand still when no step was due.
    if (effectsManager)
        effectsManager->update(frameSimulatedTime);
}

void GameDirector::reset()
{
    running = false;
    playerId = 0;
    if (objectManager)
        objectManager->clear();
    if (effectsManager)
        effectsManager->clear();
    deferredCalls.clear();
    accumulator = 0.0f;
    state = GameState::PLAYING;
    delete camera;
    camera = nullptr;
}

void GameDirector::setState(int newState, bool immediate)
{
    if (newState == state)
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

void GameDirector::deliverStateChange(int, int)
{
    // The in-game scene reacts to the change; it joins here with the scene.
}

void GameDirector::setPlayer(unsigned int id)
{
    playerId = id;
    GameObject* player = objectManager ? objectManager->getObject(static_cast<int>(id)) : nullptr;
    if (camera && player)
        camera->setTarget(player);
}

cocos2d::Vec2 GameDirector::getPlayerPosition() const
{
    if (objectManager) {
        if (GameObject* player = objectManager->getObject(static_cast<int>(playerId)))
            return player->getPosition();
    }
    return camera ? camera->getPosition() : cocos2d::Vec2();
}
