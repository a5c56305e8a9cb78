// A wave on screen looks the same however the engine chooses to fill it:
// a Survival run is played by the arena bot from a fixed seed, drones of
// every kind are placed around the microbe (their bubble trails behind
// them), one of them hits it (the HUD's damage vignette, the microbe's
// glow of grace) and the microbe swims and dashes (its own trail of
// bubbles); a few fixed frames of it are drawn headless and compared with
// the pictures kept beside this test, drawn the same way before the
// engine learnt to leave out what does not show. Every channel of every
// pixel stays within 2 levels of the kept picture, and under 1 % of the
// pixels differ at all.
//
// With WAVE_FRAME_SHOTS naming a folder the frames are also saved there as
// PNG (a new set of kept pictures is made that way, from a build whose
// pictures are known to be right).

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ArenaFixture.h"
#include "ParticleSystem.h"
#include "gameplay/GameDirector.h"
#include "gameplay/HudController.h"
#include "gameplay/TessivarScene.h"
#include "objects/Player.h"
#include "objects/SpecialAbilitySets.h"
#include "tools/arenabot/ArenaBot.h"
#include "world/Arena.h"
#include "world/ArenaLoader.h"
#include "world/ObjectSpecs.h"

namespace {

using arenas::ArenaFixture;
using cocos2d::Vec2;

constexpr float kDt = 1.0f / 60.0f;
const char* const kArena = "survival_pure_waves_02";

// A frame kept beside the test, and when it is drawn: frames of play after
// the warm-up.
struct KeptFrame {
    const char* name;
    int frame;
};
const KeptFrame kFrames[] = {
    {"wave-hit", 70},     // a few frames after the hit: the vignette coming in, the glow of grace
    {"wave-fading", 100}, // the vignette fading, trails behind the drones
    {"wave-dash", 130},   // the microbe dashing off through the wave
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// The kept picture as RGBA rows from the top; empty when it can't be read.
std::vector<uint8_t> readKept(const std::string& path, int& width, int& height)
{
    std::unique_ptr<SDL_Surface, SurfaceDeleter> raw(IMG_Load(path.c_str()));
    if (!raw)
        return {};
    std::unique_ptr<SDL_Surface, SurfaceDeleter> s(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!s)
        return {};
    width = s->w;
    height = s->h;
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        std::copy_n(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch, size_t(width) * 4,
                    rgba.begin() + ptrdiff_t(size_t(y) * width * 4));
    return rgba;
}

// How far a frame is from its kept picture: the largest difference of a
// colour channel, and the share of pixels with any channel different.
struct Difference {
    int largest = 0;
    double share = 0.0;
};
Difference differenceOf(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    Difference d;
    size_t differing = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        int most = 0;
        for (int c = 0; c < 3; ++c)
            most = std::max(most, std::abs(int(a[i + c]) - int(b[i + c])));
        d.largest = std::max(d.largest, most);
        differing += most > 0 ? 1 : 0;
    }
    d.share = a.empty() ? 0.0 : double(differing) / double(a.size() / 4);
    return d;
}

class WaveFrames : public ArenaFixture {
protected:
    cocos2d::Size windowSize() const override { return cocos2d::Size(640, 360); }

    void TearDown() override
    {
        IMG_Quit();
        ArenaFixture::TearDown();
    }

    // A drone of `kind` at `at`, lasting (its description outlives it).
    void placeDrone(GameDirector& game, const char* kind, const Vec2& at)
    {
        droneSpecs.emplace_back(ArenaLoader::makeDroneSpec(kind));
        droneSpecs.back()->hitPoints = 1e6f;
        droneSpecs.back()->position = at;
        droneSpecs.back()->create(&game);
    }

    std::vector<std::unique_ptr<DroneSpec>> droneSpecs;
};

TEST_F(WaveFrames, AWaveIsDrawnAsThePicturesKeptBesideTheTest)
{
    IMG_Init(IMG_INIT_PNG);
    // Whatever the process drew before the run (the menus, other runs)
    // leaves the run's particles as they are.
    for (int i = 0; i < 3; ++i)
        cocos2d::ParticleSystemQuad::createWithTotalParticles(4);
    Route route;
    std::string error;
    ASSERT_TRUE(Route::load(arenas::routePath(TESSIVAR_ARENA_SOURCE_DIR, kArena), route, error)) << error;
    Arena* arena = arenas::loadPacked(kArena);
    ASSERT_FALSE(arena->failed()) << arena->getFailureReason();
    std::srand(route.seed); // the background's particles and the effects draw the same numbers every time
    Player::Spec* player = makeSpecialAbilitySpecs(BACTERIA_NORMAL);
    player->health *= 5; // the hits of the wave leave it swimming
    TessivarScene* scene = TessivarScene::create(arena, 0, player);
    runScene(scene);
    GameDirector& game = scene->getDirector();
    for (int i = 0; i < 600 && game.getState() != GameState::PLAYING; ++i)
        advance(1, kDt);
    ASSERT_EQ(game.getState(), GameState::PLAYING) << "the warm-up did not end";
    ASSERT_NE(game.getPlayer(), nullptr);

    // A ring of drones of every kind around the microbe, and a mine right
    // ahead of it, which it swims into.
    const Vec2 at = game.getPlayer()->getPosition();
    const char* const kinds[] = {"DOT", "MINE", "HUNTER", "HOPPER", "SLEEPER", "DOT", "HUNTER", "MINE"};
    for (size_t i = 0; i < std::size(kinds); ++i) {
        const float angle = 2.0f * float(M_PI) * (float(i) + 0.25f) / float(std::size(kinds));
        placeDrone(game, kinds[i], at + Vec2(std::cos(angle), std::sin(angle)) * 16.0f);
    }
    placeDrone(game, "MINE", at + Vec2(3.0f, 0.0f));

    ArenaBot bot(game, route);
    const char* shots = std::getenv("WAVE_FRAME_SHOTS");
    int played = 0;
    for (const KeptFrame& kept : kFrames) {
        SCOPED_TRACE(kept.name);
        for (; played < kept.frame; ++played) {
            bot.update(kDt);
            advance(1, kDt);
        }
        std::vector<uint8_t> frame;
        int w = 0, h = 0;
        ASSERT_TRUE(director()->readFrame(frame, w, h));
        if (shots) {
            EXPECT_TRUE(saveFrame(std::string(shots) + "/" + kept.name + ".png"));
        }
        int keptW = 0, keptH = 0;
        const std::string path = std::string(TESSIVAR_WAVE_FRAMES_DIR) + "/" + kept.name + ".png";
        const std::vector<uint8_t> picture = readKept(path, keptW, keptH);
        if (picture.empty() || keptW != w || keptH != h) {
            ADD_FAILURE() << "no kept picture of " << w << "x" << h << " in " << path << " (" << IMG_GetError() << ")";
            continue;
        }
        const Difference d = differenceOf(frame, picture);
        std::printf("%-12s largest difference %d of 255, %.4f %% of pixels differ\n", kept.name, d.largest,
                    100.0 * d.share);
        EXPECT_LE(d.largest, 2);
        EXPECT_LT(d.share, 0.01);
    }
    EXPECT_GT(game.getHud() ? game.getHud()->getDamageFlashes() : 0, 0) << "the microbe was hit";
}

} // namespace
