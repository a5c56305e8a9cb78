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

#include "../GameDataSetUp.h"
#include "EngineFixture.h"
#include "app/AudioManager.h"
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
        gamedata::useBuiltData(TESSIVAR_TEST_DATA_DIR);
        effectsLevel = 0;
        musicLevel = 0;
        gamedata::prepareRuns();
        ArenaLoader::registerObjectParsers();
    }

    void TearDown() override
    {
        gamedata::endRuns();
        EngineFixture::TearDown();
        gamedata::leaveBuiltData();
    }
};

} // namespace arenas
