#pragma once

// The shipped arenas for tests: the real engine headless, the built data
// tree on the search paths (the packed arenas, the Lua modules, the images
// and shapes), a silent audio backend, every object kind registered. The
// arenas are found as authored, one data/arenas/<name>.json each; adding an
// arena there adds it to every check and, with a route file, to the runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AudioEngine.h"
#include "EngineFixture.h"
#include "FileUtils.h"
#include "app/AudioManager.h"
#include "effects/EffectKinds.h"
#include "gameplay/RunScenes.h"
#include "objects/ObjectKinds.h"
#include "resources/Levels.h"
#include "tools/arenabot/RoutedArenas.h"
#include "world/ArenaLoader.h"

namespace arenas {

// The arenas of the game's levels authored under data/arenas (file stems,
// sorted); the try-out arenas that no menu lists are left out.
inline std::vector<std::string> authoredArenas() { return authoredArenas(TESSIVAR_ARENA_SOURCE_DIR); }

inline std::string sourcePath(const std::string& name, const std::string& suffix)
{
    return std::string(TESSIVAR_ARENA_SOURCE_DIR) + "/" + name + suffix;
}

inline std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads the level's packed arena through the game's loader.
inline Arena* loadPacked(const std::string& name)
{
    ArenaLoader::registerObjectParsers();
    return ArenaLoader::load(levelOf(name));
}

class ArenaFixture : public EngineFixture {
protected:
    cocos2d::Size windowSize() const override { return cocos2d::Size(320, 180); }

    void SetUp() override
    {
        EngineFixture::SetUp();
        setenv("TESSIVAR_RESOURCE_ROOT", TESSIVAR_TEST_DATA_DIR, 1);
        cocos2d::FileUtils::destroyInstance();
        for (const char* path : {"arenas", "lua", "gfx", "sfx", "fonts"})
            cocos2d::FileUtils::getInstance()->addSearchPath(path);
        cocos2d::experimental::AudioEngine::setBackend(std::make_unique<cocos2d::experimental::SilentAudioBackend>());
        effectsLevel = 0;
        musicLevel = 0;
        musicId = -1;
        clearLoopingEffects();
        registerEffectKinds();
        registerObjectKinds();
        ArenaLoader::registerObjectParsers();
    }

    void TearDown() override
    {
        runScenes = RunScenes();
        director()->purge();
        cocos2d::AutoreleasePool::getCurrentPool()->clear();
        cocos2d::experimental::AudioEngine::end();
        clearLoopingEffects();
        musicId = -1;
        setenv("TESSIVAR_RESOURCE_ROOT", "", 1);
        cocos2d::FileUtils::destroyInstance();
        EngineFixture::TearDown();
    }
};

} // namespace arenas
