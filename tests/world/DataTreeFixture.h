#pragma once

// Tests that read the game's built data tree (shapes, images, arenas): the
// engine's file lookup points at it, with the "gfx" search path, for the
// length of each test.

#include <gtest/gtest.h>

#include <cstdlib>

#include "FileUtils.h"

class DataTreeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TESSIVAR_RESOURCE_ROOT", TESSIVAR_TEST_DATA_DIR, 1);
        cocos2d::FileUtils::destroyInstance();
        cocos2d::FileUtils::getInstance()->addSearchPath("gfx");
    }
    void TearDown() override
    {
        setenv("TESSIVAR_RESOURCE_ROOT", "", 1);
        cocos2d::FileUtils::destroyInstance();
    }
};
