#pragma once

// The arena features' world: the objects' fixture plus what their tests
// share: a recorder of area reports, frames that run both the run's steps
// and the engine's actions, and descriptions kept alive for the objects
// that hold on to theirs (zones, traps).

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ObjectsFixture.h"
#include "gameplay/Scoreboard.h"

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

    int score(const char* category) const { return gameDirector->getScoreboard()->getScore(category); }

    AreaLog areas;
    std::deque<std::unique_ptr<GameObject::Spec>> specs;
};
