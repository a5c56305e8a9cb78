// Arbitrary bytes as an arena document, played as the game plays it: read
// by the arena loader (which bounds every number and count first), then the
// in-game scene built over it exactly as a run starts (walls, every object
// kind, the player, the HUD, the parallax background and the arena's
// script), and a few frames of play. Nothing may crash, hang, abort inside
// Box2D or RapidJSON, or trip a sanitizer.
//
// The engine runs headless over the built data tree (TESSIVAR_FUZZ_DATA_DIR,
// or TESSIVAR_RESOURCE_ROOT when set), as the tests run it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "AudioEngine.h"
#include "Director.h"
#include "FileUtils.h"
#include "GLView.h"
#include "Ref.h"
#include "Scene.h"
#include "effects/EffectKinds.h"
#include "gameplay/GameDirector.h"
#include "gameplay/TessivarScene.h"
#include "objects/ObjectKinds.h"
#include "objects/SpecialAbilitySets.h"
#include "world/ArenaLoader.h"

namespace {

// Frames of play after the warm-up is skipped: enough for bodies to touch,
// spawn points to release and the script's update to run.
constexpr int kFramesOfPlay = 12;

// The headless engine, made once for every input.
struct Game {
    Game()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("TESSIVAR_RESOURCE_ROOT", TESSIVAR_FUZZ_DATA_DIR, 0);
        auto* director = cocos2d::Director::getInstance();
        director->setOpenGLView(cocos2d::GLViewImpl::createWithRect("fuzz", cocos2d::Rect(0, 0, 160, 120)));
        for (const char* path : {"arenas", "lua", "gfx", "sfx", "fonts"})
            cocos2d::FileUtils::getInstance()->addSearchPath(path);
        cocos2d::experimental::AudioEngine::setBackend(
            std::make_unique<cocos2d::experimental::SilentAudioBackend>());
        registerEffectKinds();
        registerObjectKinds();
        ArenaLoader::registerObjectParsers();
        director->runWithScene(cocos2d::Scene::create());
        director->mainLoop(0.0f);
    }
};

void frames(int count)
{
    for (int i = 0; i < count; ++i)
        cocos2d::Director::getInstance()->mainLoop(1.0f / 60.0f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Game* game = new Game();
    (void)game;
    auto* director = cocos2d::Director::getInstance();

    auto* arena = new Arena(nullptr);
    arena->autorelease();
    std::string error;
    if (ArenaLoader::parseDocument(std::string(reinterpret_cast<const char*>(data), size), *arena, &error)) {
        if (TessivarScene* scene = TessivarScene::create(arena, 2, makeSpecialAbilitySpecs(BACTERIA_NORMAL))) {
            director->replaceScene(scene);
            frames(1);
            scene->getDirector().setState(GameState::PLAYING, true);
            frames(kFramesOfPlay);
            // The run ends as leaving it does: its scene goes, with everything in it.
            director->replaceScene(cocos2d::Scene::create());
            frames(1);
        }
    }
    cocos2d::AutoreleasePool::getCurrentPool()->clear();
    return 0;
}
