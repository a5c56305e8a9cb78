#pragma once

// A run with a real player and real drones from the drone catalogue: the
// objects' fixture plus a player that the test places by hand, drones made
// by code name, and a listener that hears every event of the manager.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "ObjectsFixture.h"
#include "gameplay/HudController.h"
#include "gameplay/Scoreboard.h"
#include "objects/Drone.h"
#include "objects/DroneController.h"
#include "objects/Player.h"
#include "objects/SpecialAbilitySets.h"
#include "world/ArenaLoader.h"

// Counts what the object manager tells its listeners.
class EventLog : public GameObjectActionListener {
public:
    void onDestroyed(int id) override { ++destroyed[id]; }
    void onSpawned(int spawnerId, int id, const GameObject::Spec*) override { spawned.emplace_back(spawnerId, id); }
    void onEnabledChanged(int id, bool value) override { enabled.emplace_back(id, value); }
    void onPickupCollected(int pickupId, int collectorId) override { collected.emplace_back(pickupId, collectorId); }

    int destroyedCount() const
    {
        int n = 0;
        for (const auto& entry : destroyed)
            n += entry.second;
        return n;
    }
    // Ids destroyed more than once.
    std::vector<int> repeats() const
    {
        std::vector<int> ids;
        for (const auto& entry : destroyed)
            if (entry.second > 1)
                ids.push_back(entry.first);
        return ids;
    }

    std::map<int, int> destroyed;
    std::vector<std::pair<int, int>> spawned;
    std::vector<std::pair<int, bool>> enabled;
    std::vector<std::pair<int, int>> collected;
};

class DronesFixture : public ObjectsFixture {
protected:
    void SetUp() override
    {
        ObjectsFixture::SetUp();
        gameDirector->getHud()->init(layer, cocos2d::Size(200, 200));
        gameDirector->setState(GameState::PLAYING, true);
        objects()->addActionListener(&events);
    }
    void TearDown() override
    {
        objects()->removeActionListener(&events);
        objects()->clear();
        playerSpec.reset();
        droneSpecs.clear();
        ObjectsFixture::TearDown();
    }

    // A microbe (normal unless told) at `position`, known to the director
    // as the player.
    Player* makePlayer(cocos2d::Vec2 position, int kind = 0)
    {
        playerSpec.reset(makeSpecialAbilitySpecs(kind));
        playerSpec->position = position;
        const int id = playerSpec->create(gameDirector.get());
        gameDirector->setPlayer(static_cast<unsigned int>(id));
        return player();
    }
    Player* player() const { return gameDirector->getPlayer(); }
    // Puts the player's body (and node) at `position`, at rest.
    void placePlayer(cocos2d::Vec2 position)
    {
        Player* p = player();
        p->getBody()->SetTransform(b2Vec2(position.x, position.y), 0.0f);
        p->getBody()->SetLinearVelocity(b2Vec2(0, 0));
        p->setPosition(position);
    }

    // A catalogue drone Spec kept for the test's whole run.
    DroneSpec* droneSpec(const std::string& code)
    {
        droneSpecs.emplace_back(ArenaLoader::makeDroneSpec(code));
        return droneSpecs.back().get();
    }
    Drone* makeDrone(DroneSpec* spec, cocos2d::Vec2 position)
    {
        spec->position = position;
        return drone(spec->create(gameDirector.get()));
    }
    Drone* makeDrone(const std::string& code, cocos2d::Vec2 position)
    {
        return makeDrone(droneSpec(code), position);
    }
    Drone* drone(int id) const { return dynamic_cast<Drone*>(objects()->getObject(id)); }
    int idOf(GameObject* object) const { return static_cast<int>(object->getId()); }

    // One fixed step with the engine's actions and the effects.
    void step()
    {
        gameDirector->update(GameDirector::kStep * 0.999f);
        advance(1, GameDirector::kStep);
    }
    void seconds(float s)
    {
        for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i)
            step();
    }
    int score(const char* category) const { return gameDirector->getScoreboard()->getScore(category); }

    EventLog events;
    std::unique_ptr<Player::Spec> playerSpec;
    std::vector<std::unique_ptr<DroneSpec>> droneSpecs;
};
