#pragma once

// A run's world for tests: a real b2World without gravity, a world layer
// and a director wired to them, so objects are filed by a real object
// manager. Nothing is drawn; no window is needed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "Ref.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "world/GameObjectManager.h"
#include "world/PhysicsGameObject.h"

class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
        layer = GameWorldLayer::create();
        layer->retain();
        director = std::make_unique<GameDirector>();
        director->init(nullptr, layer, world.get());
    }

    void TearDown() override
    {
        // The director lets go of the objects (and their bodies) while the
        // world and the layer still stand.
        director.reset();
        cocos2d::safeRelease(layer);
        world.reset();
        cocos2d::AutoreleasePool::getCurrentPool()->clear();
    }

    GameObjectManager* manager() const { return director->getObjectManager(); }

    // One physics step as the director takes it: objects, then the world.
    void step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            manager()->update(GameDirector::kStep);
            world->Step(GameDirector::kStep, 8, 5);
        }
    }

    std::unique_ptr<b2World> world;
    GameWorldLayer* layer = nullptr;
    std::unique_ptr<GameDirector> director;
};
