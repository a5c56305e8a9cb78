#pragma once

// The game's side of the engine for tests and benchmarks that play it: the
// built data tree on the game's search paths, a silent audio backend that
// records what is played, and every kind of effect and object registered.
// The fixtures call these from their SetUp and TearDown.

#include <cstdlib>
#include <memory>
#include <utility>

#include "AudioEngine.h"
#include "Director.h"
#include "FileUtils.h"
#include "Ref.h"
#include "app/AudioManager.h"
#include "effects/EffectKinds.h"
#include "gameplay/RunScenes.h"
#include "objects/ObjectKinds.h"

namespace gamedata {

// The folders the game reads its data from, under the resource root.
inline void addSearchPaths()
{
    for (const char* path : {"arenas", "lua", "gfx", "sfx", "fonts"})
        cocos2d::FileUtils::getInstance()->addSearchPath(path);
}

// No sound device: a silent backend that records the sounds played.
inline cocos2d::experimental::SilentAudioBackend* useSilentAudio()
{
    auto backend = std::make_unique<cocos2d::experimental::SilentAudioBackend>();
    cocos2d::experimental::SilentAudioBackend* recorder = backend.get();
    cocos2d::experimental::AudioEngine::setBackend(std::move(backend));
    return recorder;
}

// Every kind of effect and object an arena can name.
inline void registerKinds()
{
    registerEffectKinds();
    registerObjectKinds();
}

// The built data tree at `root` as the resource root, on the search paths,
// and silent audio: the recorder of what is played.
inline cocos2d::experimental::SilentAudioBackend* useBuiltData(const char* root)
{
    setenv("TESSIVAR_RESOURCE_ROOT", root, 1);
    cocos2d::FileUtils::destroyInstance();
    addSearchPaths();
    return useSilentAudio();
}

// Once the scenes are gone: the audio ends, the resource root and its
// search paths go.
inline void leaveBuiltData()
{
    cocos2d::experimental::AudioEngine::end();
    setenv("TESSIVAR_RESOURCE_ROOT", "", 1);
    cocos2d::FileUtils::destroyInstance();
}

// Before a run: every kind registered, no looping sound or music left of an
// earlier test.
inline void prepareRuns()
{
    registerKinds();
    clearLoopingEffects();
    musicId = -1;
}

// After runs: the hooks to the pause and results scenes go, then the
// scenes, then what they left playing.
inline void endRuns()
{
    runScenes = RunScenes();
    cocos2d::Director::getInstance()->purge();
    cocos2d::AutoreleasePool::getCurrentPool()->clear();
    clearLoopingEffects();
    musicId = -1;
}

} // namespace gamedata
