#pragma once

// Runs of the shipped arenas played as a player plays them: the arena
// tests' bot follows the arena's route while a device's control scheme is
// in control of the microbe. The bot steers after the scheme in every
// frame (the scheme runs with no key held, then the bot writes the heading
// and throttle a held key would), so the run goes through the same input
// path as a player's. Also what the benchmarks that play count: the drones
// on screen and the program's resident memory.

#include <cstdio>
#include <fstream>
#include <string>

#include <box2d/box2d.h>

#include "Scheduler.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/MasterControlScheme.h"
#include "gameplay/TessivarScene.h"
#include "objects/Drone.h"
#include "tools/arenabot/ArenaBot.h"
#include "tools/arenabot/RoutedArenas.h"
#include "world/GameObjectManager.h"

namespace bench {

// The arena's route file (as authored beside it), or false with the reason
// on standard error.
inline bool loadRoute(const std::string& arena, Route& route)
{
    std::string error;
    if (Route::load(arenas::routePath(TESSIVAR_ARENA_SOURCE_DIR, arena), route, error))
        return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

// The bot on the run's own clock, between the control schemes (priority
// 100) and the run's frame (300); it stops with this object.
class BotAtTheKeys {
public:
    BotAtTheKeys(TessivarScene* scene_, const Route& route) : scene(scene_), bot(scene_->getDirector(), route)
    {
        scene->retain();
        scene->getScheduler()->scheduleUpdate([this](float dt) { bot.update(dt); }, this, 200, false);
    }
    ~BotAtTheKeys()
    {
        scene->getScheduler()->unscheduleUpdate(this);
        scene->release();
    }
    BotAtTheKeys(const BotAtTheKeys&) = delete;
    BotAtTheKeys& operator=(const BotAtTheKeys&) = delete;

    const ArenaBot& getBot() const { return bot; }

private:
    TessivarScene* scene;
    ArenaBot bot;
};

// The id of the control scheme in control of the run's microbe (2 is the
// keyboard), 0 for none.
inline int schemeInControl(TessivarScene* scene)
{
    MasterControlScheme* scheme = scene ? scene->getControlScheme() : nullptr;
    return scheme ? scheme->getActiveSourceId() : 0;
}

// The object's outline reaches into `view` (the world's visible part).
inline bool onScreen(const cocos2d::Rect& view, GameObject* object)
{
    const cocos2d::Vec2 p = object->getPosition();
    const float r = object->getRadius();
    return view.intersectsRect(cocos2d::Rect(p.x - r, p.y - r, 2.0f * r, 2.0f * r));
}

// Drones whose outline reaches into the window.
inline int dronesOnScreen(TessivarScene* scene)
{
    GameWorldLayer* layer = scene ? scene->getWorldLayer() : nullptr;
    GameObjectManager* objects = scene ? scene->getDirector().getObjectManager() : nullptr;
    if (!layer || !objects)
        return 0;
    const cocos2d::Rect view = layer->getVisibleWorldRect();
    int count = 0;
    for (const auto& entry : objects->getObjects())
        if (auto* drone = dynamic_cast<Drone*>(entry.second))
            count += onScreen(view, drone) ? 1 : 0;
    return count;
}

// No body of the world within `radius` of `point`.
inline bool isFreeSpot(b2World* world, const cocos2d::Vec2& point, float radius)
{
    struct Query : b2QueryCallback {
        bool hit = false;
        bool ReportFixture(b2Fixture* fixture) override
        {
            if (fixture->IsSensor())
                return true;
            hit = true;
            return false;
        }
    } query;
    b2AABB box;
    box.lowerBound = b2Vec2(point.x - radius, point.y - radius);
    box.upperBound = b2Vec2(point.x + radius, point.y + radius);
    if (world)
        world->QueryAABB(&query, box);
    return !query.hit;
}

// The program's resident memory (VmRSS), in kB; 0 when unknown.
inline long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

} // namespace bench
