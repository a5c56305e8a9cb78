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
#include "world/ArenaLoader.h"

namespace arenas {

inline Level* levelOf(const std::string& name);

// The arenas of the game's levels authored under data/arenas (file stems,
// sorted); the try-out arenas that no menu lists are left out.
inline std::vector<std::string> authoredArenas()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(TESSIVAR_ARENA_SOURCE_DIR))
        if (entry.path().extension() == ".json" && entry.path().stem().extension().empty() &&
            levelOf(entry.path().stem().string()))
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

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

// The game's level of that arena, or null for the arenas no menu lists
// (the try-out arenas).
inline Level* levelOf(const std::string& name)
{
    for (World* world : {&WORLD_TUTORIAL, &WORLD_FUYAMATA, &WORLD_HIZURAKU, &WORLD_SOLUMERI, &WORLD_OPTIBERI})
        for (Level* level : world->levels)
            if (level->getName() == name + ".bin")
                return level;
    return nullptr;
}

// The world a level belongs to, empty for none.
inline std::string worldOf(const std::string& name)
{
    for (World* world : {&WORLD_TUTORIAL, &WORLD_FUYAMATA, &WORLD_HIZURAKU, &WORLD_SOLUMERI, &WORLD_OPTIBERI})
        for (Level* level : world->levels)
            if (level->getName() == name + ".bin")
                return world->getName();
    return std::string();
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
        unsetenv("TESSIVAR_RESOURCE_ROOT");
        cocos2d::FileUtils::destroyInstance();
        EngineFixture::TearDown();
    }
};

} // namespace arenas
