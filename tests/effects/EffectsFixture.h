#pragma once

// A run's world for effect tests: the real engine headless (an offscreen
// window, actions and drawing), a real b2World, a world layer in a running
// scene, a director wired to them with its object and effects managers, the
// built data tree on the search paths and a recording audio backend.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "../GameDataSetUp.h"
#include "AudioEngine.h"
#include "EngineFixture.h"
#include "Scene.h"
#include "app/AudioManager.h"
#include "effects/SpecialEffectsManager.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "world/GameObject.h"
#include "world/GameObjectManager.h"

// A bare game object standing in for the kinds that carry effects (drones,
// the player): a position, a radius and the DESTROYABLE trait.
class EffectTarget : public GameObject {
public:
    class Spec : public GameObject::Spec {
    public:
        float radius = 1.0f;
    };

    EffectTarget(GameDirector* director, const Spec& spec)
        : GameObject(director, ObjectType::DRONE, ObjectTrait::DESTROYABLE), radius(spec.radius)
    {
        setPosition(spec.position);
    }
    float getRadius() override { return radius; }
    // Destroyed objects leave the manager, as drones do.
    void onDestroy() override
    {
        if (GameObjectManager* manager = director->getObjectManager())
            manager->removeObject(static_cast<int>(getId()));
    }

private:
    float radius;
};

class EffectsFixture : public EngineFixture {
protected:
    cocos2d::Size windowSize() const override { return cocos2d::Size(200, 200); }

    void SetUp() override
    {
        EngineFixture::SetUp();
        recorder = gamedata::useBuiltData(TESSIVAR_TEST_DATA_DIR);
        // The sounds' clock stands still unless a test moves it.
        recorder->setTime(10.0);
        effectsLevel = 3;

        world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
        auto* scene = cocos2d::Scene::create();
        layer = GameWorldLayer::create();
        layer->retain();
        scene->addChild(layer);
        runScene(scene);
        gameDirector = std::make_unique<GameDirector>();
        gameDirector->init(nullptr, layer, world.get());
    }

    void TearDown() override
    {
        gameDirector.reset();
        cocos2d::safeRelease(layer);
        world.reset();
        effectsLevel = 2;
        EngineFixture::TearDown();
        gamedata::leaveBuiltData();
    }

    SpecialEffectsManager* effects() const { return gameDirector->getEffectsManager(); }
    GameObjectManager* objects() const { return gameDirector->getObjectManager(); }

    // One frame: the engine runs actions and draws, then the effects update.
    void frame(float dt = 1.0f / 60.0f)
    {
        advance(1, dt);
        effects()->update(dt);
    }
    void frames(int count, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
            frame(dt);
    }

    EffectTarget* makeTarget(cocos2d::Vec2 position, float radius = 1.0f)
    {
        EffectTarget::Spec spec;
        spec.position = position;
        spec.radius = radius;
        const int id = objects()->createObject<EffectTarget>(spec);
        return static_cast<EffectTarget*>(objects()->getObject(id));
    }

    template <class T>
    std::shared_ptr<T> effect(int id) const
    {
        return std::dynamic_pointer_cast<T>(effects()->get(id));
    }

    // Shows world units [x0, x0 + w] x [y0, y0 + w] across the whole window.
    void viewWorldSquare(float x0, float y0, float w)
    {
        const float side = windowSize().width;
        layer->setup(cocos2d::Size(side, side) / 1.4f, 3);
        layer->setViewAnchor(cocos2d::Vec2(0.0f, 0.0f));
        layer->setViewPositionAndZoom(x0, y0, side / w);
    }
    // Window pixel of world point p under viewWorldSquare.
    cocos2d::Color4B worldPixel(cocos2d::Vec2 p, float x0, float y0, float w)
    {
        const float side = windowSize().width;
        return pixelAt((p.x - x0) * side / w, (p.y - y0) * side / w);
    }

    // The sounds played so far, as (file name, volume).
    std::vector<std::pair<std::string, float>> played() const
    {
        std::vector<std::pair<std::string, float>> found;
        for (const auto& call : recorder->calls())
            if (call.what == "play")
                found.emplace_back(std::filesystem::path(call.file).filename().string(), call.volume);
        return found;
    }

    cocos2d::experimental::SilentAudioBackend* recorder = nullptr;
    std::unique_ptr<b2World> world;
    GameWorldLayer* layer = nullptr;
    std::unique_ptr<GameDirector> gameDirector;
};
