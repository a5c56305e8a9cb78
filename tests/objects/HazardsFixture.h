#pragma once

// The arena features' world: the objects' fixture plus what their tests
// share: a recorder of area reports, frames that run both the run's steps
// and the engine's actions, and descriptions kept alive for the objects
// that hold on to theirs (zones, traps).

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <cstdio>
#include <cstdlib>

#include <ftw.h>

#include "ObjectsFixture.h"
#include "gameplay/Scoreboard.h"
#include "resources/Levels.h"
#include "tools/arenapack/ArenaPacker.h"
#include "world/Arena.h"
#include "world/ArenaLoader.h"

// Hears the manager's area reports as "entered 7", "inside 7", "left 7".
class AreaLog : public GameObjectActionListener {
public:
    void onAreaEntered(int, int objectId) override { events.push_back("entered " + std::to_string(objectId)); }
    void onInsideArea(int, int objectId) override { events.push_back("inside " + std::to_string(objectId)); }
    void onAreaLeft(int, int objectId) override { events.push_back("left " + std::to_string(objectId)); }
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
    std::vector<std::string> events;
};

// Stands in for the drone kind (built elsewhere): it notes what it was
// made from. Tests register it for drone Specs while they run.
class ProbeDrone : public PhysicsGameObject {
public:
    using Spec = DroneSpec;
    ProbeDrone(GameDirector* director, const Spec& spec)
        : PhysicsGameObject(director, ObjectType::DRONE,
                            ObjectTrait::SWITCHABLE | ObjectTrait::COLLIDABLE | ObjectTrait::DESTROYABLE, spec),
          enabled(spec.enabled), bornEnabled(spec.enabled), activationDelay(spec.activationDelay)
    {
        if (auto* chain = dynamic_cast<const DroneControllerSpec*>(spec.controllerSpec))
            for (const DroneBehaviourSpec* behaviour : chain->behaviours)
                if (auto* limiter = dynamic_cast<const LifeDurationLimiterSpec*>(behaviour))
                    lifeLimits.push_back(limiter->duration);
    }
    bool isEnabled() override { return enabled; }
    void setEnabled(bool on) override { enabled = on; }

    bool enabled;
    bool bornEnabled;
    float activationDelay;
    std::vector<float> lifeLimits;
};


class HazardsFixture : public ObjectsFixture {
protected:
    void SetUp() override
    {
        ObjectsFixture::SetUp();
        gameDirector->setState(GameState::PLAYING, true);
        objects()->addActionListener(&areas);
    }
    void TearDown() override
    {
        objects()->removeActionListener(&areas);
        objects()->clear();
        specs.clear();
        for (Arena* arena : arenas)
            arena->release();
        arenas.clear();
        if (!archiveDir.empty())
            nftw(
                archiveDir.c_str(), [](const char* path, const struct stat*, int, FTW*) { return std::remove(path); },
                8, FTW_DEPTH | FTW_PHYS);
        ObjectsFixture::TearDown();
    }

    // Frames of one run step each (a hair shorter, so that rounding never
    // gives a frame two), with the engine's actions.
    void play(int count)
    {
        for (int i = 0; i < count; ++i) {
            gameDirector->update(GameDirector::kStep * 0.999f);
            advance(1, GameDirector::kStep);
        }
    }

    // A description that lives as long as the test.
    template <class T, class... Args>
    T& keep(Args&&... args)
    {
        specs.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T&>(*specs.back());
    }

    template <class T>
    T* object(int id) const
    {
        return dynamic_cast<T*>(objects()->getObject(id));
    }

    // The document packed with the game's packer into a temporary folder
    // and read back through the game's loader; held until the test ends.
    Arena* loadArena(const std::string& document)
    {
        if (archiveDir.empty()) {
            char pattern[] = "/tmp/hazards-test-XXXXXX";
            if (!mkdtemp(pattern))
                return nullptr;
            archiveDir = pattern;
            cocos2d::FileUtils::getInstance()->addSearchPath(archiveDir);
            ArenaLoader::registerObjectParsers();
        }
        const std::string file = "arena" + std::to_string(levels.size()) + ".bin";
        std::string error;
        EXPECT_TRUE(arenapack::packArena(document, nullptr, archiveDir + "/" + file, error)) << error;
        levels.emplace_back(file, "Test arena", Gfx("thumb.webp"), 0, 0, 0, 0);
        Arena* arena = ArenaLoader::load(&levels.back());
        arena->retain();
        arenas.push_back(arena);
        EXPECT_FALSE(arena->failed()) << arena->getFailureReason();
        return arena;
    }
    // The first object of an arena made of these entries.
    template <class T>
    T* loadEntry(const std::string& entry)
    {
        Arena* arena = loadArena("{\"objects\": [" + entry + "]}");
        return arena && !arena->specs.empty() ? dynamic_cast<T*>(arena->specs.front()) : nullptr;
    }

    int score(const char* category) const { return gameDirector->getScoreboard()->getScore(category); }

    AreaLog areas;
    std::string archiveDir;
    std::deque<Level> levels;
    std::vector<Arena*> arenas;
    std::deque<std::unique_ptr<GameObject::Spec>> specs;
};
