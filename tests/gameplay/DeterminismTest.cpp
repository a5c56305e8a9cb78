#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <SDL.h>

#include "GLView.h"
#include "GameplayFixture.h"
#include "gameplay/Scoreboard.h"
#include "resources/Levels.h"
#include "world/ArenaLoader.h"

namespace {

// One key change at one frame of play.
struct KeyInput {
    int frame;
    SDL_Scancode key;
    bool down;
};

struct Outcome {
    b2Vec2 position;
    b2Vec2 velocity;
    int score;
};

class DeterminismTest : public GameplayFixture {
protected:
    void key(SDL_Scancode code, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(director()->getOpenGLView()->getSDLWindow());
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        SDL_PushEvent(&e);
        director()->getOpenGLView()->pollEvents();
    }

    // The sample arena from its built archive, played with the recorded
    // keys for `frames` frames of play after the warm-up.
    Outcome play(const std::vector<KeyInput>& inputs, int frames)
    {
        std::srand(20240611);
        static Level sample("sample.bin", "Sample", Gfx("thumb.webp"), 0, 0, 0, 0);
        Arena* arena = ArenaLoader::load(&sample);
        EXPECT_FALSE(arena->failed()) << arena->getFailureReason();
        TessivarScene* scene = TessivarScene::create(arena, 2, makePlayerSpec());
        runScene(scene);
        EXPECT_GT(runUntilState(scene, GameState::PLAYING), 0);
        size_t next = 0;
        for (int frame = 0; frame < frames; ++frame) {
            for (; next < inputs.size() && inputs[next].frame == frame; ++next)
                key(inputs[next].key, inputs[next].down);
            advance(1);
        }
        Player* player = scene->getDirector().getPlayer();
        EXPECT_NE(player, nullptr);
        Outcome outcome{};
        if (player) {
            outcome.position = player->getBody()->GetPosition();
            outcome.velocity = player->getBody()->GetLinearVelocity();
        }
        outcome.score = scene->getDirector().getScoreboard()->totalScore(false);
        runScene(cocos2d::Scene::create()); // the run leaves, as after the results
        return outcome;
    }
};

TEST_F(DeterminismTest, TheSameKeysPlayTheSameRun)
{
    // Thrust up into the walls, turn, thrust again, turn the other way.
    const std::vector<KeyInput> inputs = {
        {5, SDL_SCANCODE_UP, true},     {60, SDL_SCANCODE_LEFT, true}, {85, SDL_SCANCODE_LEFT, false},
        {140, SDL_SCANCODE_UP, false},  {150, SDL_SCANCODE_RIGHT, true}, {200, SDL_SCANCODE_UP, true},
        {230, SDL_SCANCODE_RIGHT, false}, {290, SDL_SCANCODE_UP, false},
    };
    const Outcome first = play(inputs, 320);
    const Outcome second = play(inputs, 320);
    EXPECT_GT(first.position.Length(), 1.0f) << "the keys moved the microbe";
    EXPECT_EQ(first.position.x, second.position.x);
    EXPECT_EQ(first.position.y, second.position.y);
    EXPECT_EQ(first.velocity.x, second.velocity.x);
    EXPECT_EQ(first.velocity.y, second.velocity.y);
    EXPECT_EQ(first.score, second.score);
}

} // namespace
