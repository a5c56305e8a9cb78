#pragma once

// The run's pieces for tests: the real engine headless (an offscreen window),
// the built data tree on the search paths, a recording audio backend, and
// arenas made in code or packed by the real packer. The probe kinds of the
// world suite stand in for arena objects and the player.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../GameDataSetUp.h"
#include "AudioEngine.h"
#include "EngineFixture.h"
#include "ProbeKinds.h"
#include "app/AudioManager.h"
#include "objects/SpecialAbilitySets.h"
#include "gameplay/GameDirector.h"
#include "gameplay/TessivarScene.h"
#include "world/Arena.h"

class GameplayFixture : public EngineFixture {
protected:
    cocos2d::Size windowSize() const override { return cocos2d::Size(320, 180); }

    void SetUp() override
    {
        EngineFixture::SetUp();
        recorder = gamedata::useBuiltData(TESSIVAR_TEST_DATA_DIR);
        // The sounds' clock stands still unless a test moves it.
        recorder->setTime(10.0);
        effectsLevel = 3;
        musicLevel = 2;
        gamedata::prepareRuns();
    }

    void TearDown() override
    {
        gamedata::endRuns();
        effectsLevel = 2;
        EngineFixture::TearDown();
        gamedata::leaveBuiltData();
    }

    // The sounds played so far, by file name.
    std::vector<std::string> played() const
    {
        std::vector<std::string> found;
        for (const auto& call : recorder->calls())
            if (call.what == "play")
                found.push_back(std::filesystem::path(call.file).filename().string());
        return found;
    }
    int countPlayed(const std::string& name) const
    {
        int n = 0;
        for (const std::string& file : played())
            n += file == name;
        return n;
    }

    // An arena made in code: a square of plain bodies, the start at (0, 0).
    static Arena* makeArena(int objects = 0)
    {
        auto* arena = new Arena(nullptr);
        arena->autorelease();
        arena->cameraParams.fit = ViewFitPolicy::FIT_HEIGHT;
        arena->cameraParams.viewHeight = 48.0f;
        arena->boundsMin = cocos2d::Vec2(-30, -30);
        arena->boundsMax = cocos2d::Vec2(30, 30);
        for (int i = 0; i < objects; ++i) {
            auto* spec = new ProbeObject::Spec(probeSpec(0, nullptr, cocos2d::Vec2(-10.0f + 5.0f * i, 10.0f)));
            giveCircle(*spec, 0.5f);
            spec->type = ObjectType::DEBRIS;
            arena->specs.push_back(spec);
        }
        return arena;
    }

    // The normal microbe with its ability, as the shop hands it over.
    static Player::Spec* makePlayerSpec() { return makeSpecialAbilitySpecs(BACTERIA_NORMAL); }

    // The in-game scene over the arena, running, after its first frame.
    TessivarScene* startRun(Arena* arena, int schemeId = 2)
    {
        TessivarScene* scene = TessivarScene::create(arena, schemeId, makePlayerSpec());
        runScene(scene);
        return scene;
    }

    // Frames until the state is `state` (at most `limit`); the frames taken.
    int runUntilState(TessivarScene* scene, int state, int limit = 600, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < limit; ++i) {
            if (scene->getDirector().getState() == state)
                return i;
            advance(1, dt);
        }
        return -1;
    }

    cocos2d::experimental::SilentAudioBackend* recorder = nullptr;
};
