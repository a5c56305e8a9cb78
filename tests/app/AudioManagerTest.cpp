// The audio manager against the recording audio backend: what it plays, at
// which volume and through which profile, and what it stores as settings.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "AudioEngine.h"
#include "FileUtils.h"
#include "app/AudioManager.h"
#include "app/SettingsStore.h"
#include "resources/Sounds.h"

using cocos2d::Vec2;
using cocos2d::experimental::AudioEngine;
using cocos2d::experimental::SilentAudioBackend;

namespace {

class AudioManagerTest : public ProfileFixture {
protected:
    void SetUp() override
    {
        ProfileFixture::SetUp();
        // A resource root of our own with the few sounds these tests play;
        // the recording backend only needs the files to exist.
        _root = profileDir() + "/data";
        std::filesystem::create_directories(_root + "/sfx");
        for (const char* file : {"collision.mp3", "pop.mp3", "flyby.mp3", "infecting.mp3", "constant_boost.mp3",
                                 "main_menu.mp3", "in_game.mp3"})
            std::ofstream(_root + "/sfx/" + file) << "sound";
        setenv("TESSIVAR_RESOURCE_ROOT", _root.c_str(), 1);
        cocos2d::FileUtils::destroyInstance();
        cocos2d::FileUtils::getInstance()->addSearchPath("sfx");

        auto backend = std::make_unique<SilentAudioBackend>();
        recorder = backend.get();
        recorder->setTime(10.0);
        AudioEngine::setBackend(std::move(backend));

        // The levels a launch starts from, before the stored ones apply.
        effectsLevel = 2;
        musicLevel = 2;
        musicId = -1;
        loopingEffects.clear();
    }

    void TearDown() override
    {
        AudioEngine::end();
        loopingEffects.clear();
        musicId = -1;
        setenv("TESSIVAR_RESOURCE_ROOT", "", 1);
        cocos2d::FileUtils::destroyInstance();
        ProfileFixture::TearDown();
    }

    // The backend's calls of one kind, as (file name, volume).
    std::vector<std::pair<std::string, float>> calls(const std::string& what) const
    {
        std::vector<std::pair<std::string, float>> found;
        for (const auto& call : recorder->calls())
            if (call.what == what)
                found.emplace_back(std::filesystem::path(call.file).filename().string(), call.volume);
        return found;
    }

    SilentAudioBackend* recorder = nullptr;

private:
    std::string _root;
};

using Calls = std::vector<std::pair<std::string, float>>;

TEST_F(AudioManagerTest, StoredLevelsAndTheirFallbacks)
{
    struct Case {
        const char* what;
        int storedLevel;   // -100: not stored
        int storedEnabled; // -1: not stored
        int expectedLevel;
    };
    const Case cases[] = {
        {"first run: full volume", -100, -1, 3},
        {"old switch on", -100, 1, 3},
        {"old switch off", -100, 0, 0},
        {"stored level wins over the old switch", 1, 0, 1},
        {"stored 2 (the starting level)", 2, -1, 2},
        {"stored 0", 0, 1, 0},
        {"too high a stored level", 7, -1, 3},
        {"negative means never stored", -5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cocos2d::UserDefault::destroyInstance();
        std::filesystem::remove(profileDir() + "/" + cocos2d::UserDefault::kFileName);
        relaunch();
        for (const char* prefix : {"sfx", "music"}) {
            if (c.storedLevel != -100)
                SettingsStore::setInt((std::string(prefix) + "_volume").c_str(), c.storedLevel);
            if (c.storedEnabled >= 0)
                SettingsStore::setBool((std::string(prefix) + "_enabled").c_str(), c.storedEnabled == 1);
        }
        effectsLevel = 2;
        musicLevel = 2;
        relaunch();

        initAudio();
        EXPECT_EQ(effectsLevel, c.expectedLevel);
        EXPECT_EQ(musicLevel, c.expectedLevel);
        // A level that moved is stored, so the next launch reads it back.
        if (c.expectedLevel != 2) {
            EXPECT_EQ(SettingsStore::getInt("sfx_volume", -1), c.expectedLevel);
            EXPECT_EQ(SettingsStore::getInt("music_volume", -1), c.expectedLevel);
        }
    }
}

TEST_F(AudioManagerTest, EffectsPlayAtTheLevelTimesTheScale)
{
    setEffectsLevel(3);
    EXPECT_GE(playEffect(&GAME_FLYBY, false, 0.5f), 0);
    setEffectsLevel(1);
    EXPECT_GE(playEffect(&GAME_FLYBY), 0);
    EXPECT_EQ(calls("play"), (Calls{{"flyby.mp3", 0.375f}, {"flyby.mp3", 0.25f}}));
    EXPECT_TRUE(loopingEffects.empty());
    EXPECT_EQ(playEffect(nullptr), -1);
}

TEST_F(AudioManagerTest, EffectsOffPlayNothingAndStopTheLoops)
{
    int loop = playEffect(&GAME_ZONE_CLAIMING, true, 1.0f);
    ASSERT_GE(loop, 0);
    ASSERT_EQ(loopingEffects.count(loop), 1u);

    setEffectsLevel(0);
    EXPECT_EQ(AudioEngine::getState(loop), AudioEngine::ERROR);
    EXPECT_TRUE(loopingEffects.empty());
    EXPECT_EQ(SettingsStore::getInt("sfx_volume", -1), 0);

    EXPECT_EQ(playEffect(&GAME_FLYBY), -1);
    EXPECT_EQ(playEffect(&GAME_ZONE_CLAIMING, true, 1.0f), -1);
    EXPECT_EQ(playEffectAt(Vec2(0, 0), Vec2(1, 0), &GAME_FLYBY, 1.0f, 300.0f), -1);
    EXPECT_TRUE(loopingEffects.empty());
    EXPECT_EQ(calls("play").size(), 1u);

    // Stopping with effects off does nothing at all.
    size_t before = recorder->calls().size();
    stopEffect(loop);
    EXPECT_EQ(recorder->calls().size(), before);
}

TEST_F(AudioManagerTest, CollisionsAndPopsCannotPileUp)
{
    // One new collision or pop per 0.1 s; other sounds start freely.
    EXPECT_GE(playEffect(&GAME_COLLISION), 0);
    EXPECT_EQ(playEffect(&GAME_COLLISION), -1);
    EXPECT_EQ(playEffect(&GAME_POP), -1);
    EXPECT_GE(playEffect(&GAME_FLYBY), 0);
    EXPECT_GE(playEffect(&GAME_FLYBY), 0);
    recorder->setTime(10.05);
    EXPECT_EQ(playEffect(&GAME_POP), -1);
    recorder->setTime(10.11);
    EXPECT_GE(playEffect(&GAME_POP), 0);

    // At most ten at once, however far apart they start.
    int started = 0;
    for (int i = 0; i < 12; ++i) {
        recorder->setTime(50.0 + 0.2 * i); // the one-shots above have ended
        started += playEffect(&GAME_COLLISION, true, 1.0f) >= 0;
    }
    EXPECT_EQ(started, 10);
}

TEST_F(AudioManagerTest, DistanceFadesTheVolumeToSilenceAtTheLimit)
{
    struct Case {
        float distance;
        bool plays;
        float volume; // at effects level 2 (0.5)
    };
    const Case cases[] = {
        {0.0f, true, 0.5f}, {150.0f, true, 0.25f}, {300.0f, true, 0.0f}, {301.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        size_t before = calls("play").size();
        recorder->setTime(20.0 + c.distance); // clear of any delay
        int id = playEffectAt(Vec2(100, 100), Vec2(100, 100 + c.distance), &GAME_FLYBY, 1.0f, 300.0f);
        Calls played = calls("play");
        if (!c.plays) {
            EXPECT_EQ(id, -1);
            EXPECT_EQ(played.size(), before);
            continue;
        }
        EXPECT_GE(id, 0);
        ASSERT_EQ(played.size(), before + 1);
        EXPECT_FLOAT_EQ(played.back().second, c.volume);
    }
    EXPECT_TRUE(loopingEffects.empty());
}

TEST_F(AudioManagerTest, LevelChangesRetuneLoopsWithTheirOwnScale)
{
    int full = playEffect(&GAME_ZONE_CLAIMING, true, 1.0f);
    int half = playEffect(&GAME_CONSTANT_BOOST, true, 0.5f);
    int paused = playEffect(&GAME_FLYBY, true, 0.8f);
    int ended = playEffect(&GAME_COLLISION, true, 1.0f);
    int oneShot = playEffect(&GAME_POP);
    ASSERT_GE(full, 0);
    ASSERT_GE(half, 0);
    ASSERT_GE(paused, 0);
    ASSERT_GE(ended, 0);
    EXPECT_EQ(oneShot, -1); // too soon after the collision: same profile
    recorder->setTime(10.2);
    oneShot = playEffect(&GAME_POP);
    ASSERT_GE(oneShot, 0);
    AudioEngine::pause(paused);
    // Stopped behind the manager's back: still remembered, no longer retuned.
    AudioEngine::stop(ended);

    setEffectsLevel(3);
    Calls volumes = calls("volume");
    EXPECT_EQ(volumes.size(), 3u);
    auto volumeOf = [&](const char* file) {
        for (const auto& call : volumes)
            if (call.first == file)
                return call.second;
        return -1.0f;
    };
    EXPECT_FLOAT_EQ(volumeOf("infecting.mp3"), 0.75f);
    EXPECT_FLOAT_EQ(volumeOf("constant_boost.mp3"), 0.375f);
    EXPECT_FLOAT_EQ(volumeOf("flyby.mp3"), 0.6f);
    EXPECT_EQ(volumeOf("collision.mp3"), -1.0f);
    EXPECT_EQ(volumeOf("pop.mp3"), -1.0f);
    EXPECT_EQ(SettingsStore::getInt("sfx_volume", -1), 3);

    // The same level again changes nothing.
    setEffectsLevel(3);
    EXPECT_EQ(calls("volume").size(), volumes.size());

    // A loop stopped here is forgotten.
    stopEffect(half);
    EXPECT_EQ(loopingEffects.count(half), 0u);
    EXPECT_EQ(AudioEngine::getState(half), AudioEngine::ERROR);
    setEffectsLevel(1);
    Calls all = calls("volume");
    Calls retuned(all.begin() + volumes.size(), all.end());
    ASSERT_EQ(retuned.size(), 2u);
    EXPECT_EQ(retuned[0].first, "infecting.mp3");
    EXPECT_FLOAT_EQ(retuned[0].second, 0.25f);
    EXPECT_EQ(retuned[1].first, "flyby.mp3");
    EXPECT_FLOAT_EQ(retuned[1].second, 0.2f);
}

TEST_F(AudioManagerTest, LevelsOutsideTheRangeAreClamped)
{
    setEffectsLevel(9);
    EXPECT_EQ(effectsLevel, 3);
    EXPECT_EQ(SettingsStore::getInt("sfx_volume", -1), 3);
    setMusicLevel(-4);
    EXPECT_EQ(musicLevel, 0);
    EXPECT_EQ(SettingsStore::getInt("music_volume", -1), 0);
    playEffect(&GAME_FLYBY);
    ASSERT_EQ(calls("play").size(), 1u);
    EXPECT_FLOAT_EQ(calls("play")[0].second, 0.75f);
}

TEST_F(AudioManagerTest, OneMusicTrackAtATime)
{
    playMusic(&MUSIC_MAIN_MENU);
    int menuTrack = musicId;
    ASSERT_GE(menuTrack, 0);
    EXPECT_EQ(AudioEngine::getState(menuTrack), AudioEngine::PLAYING);

    // The same track again starts over; another replaces it.
    playMusic(&MUSIC_MAIN_MENU);
    EXPECT_NE(musicId, menuTrack);
    EXPECT_EQ(AudioEngine::getState(menuTrack), AudioEngine::ERROR);
    playMusic(&MUSIC_IN_GAME);
    EXPECT_EQ(calls("play"), (Calls{{"main_menu.mp3", 0.5f}, {"main_menu.mp3", 0.5f}, {"in_game.mp3", 0.5f}}));
    EXPECT_EQ(calls("stop").size(), 2u);

    setMusicLevel(1);
    EXPECT_EQ(calls("volume"), (Calls{{"in_game.mp3", 0.25f}}));
    EXPECT_EQ(SettingsStore::getInt("music_volume", -1), 1);

    // Off stops and forgets the track; back on plays nothing by itself.
    int gameTrack = musicId;
    setMusicLevel(0);
    EXPECT_EQ(musicId, -1);
    EXPECT_EQ(AudioEngine::getState(gameTrack), AudioEngine::ERROR);
    playMusic(&MUSIC_MAIN_MENU);
    EXPECT_EQ(musicId, -1);
    setMusicLevel(2);
    EXPECT_EQ(musicId, -1);
    EXPECT_EQ(calls("play").size(), 3u);
    playMusic(&MUSIC_MAIN_MENU);
    EXPECT_GE(musicId, 0);
}

TEST_F(AudioManagerTest, PreloadPlaysSilentlyWhateverTheLevel)
{
    setEffectsLevel(0);
    preloadEffect(GAME_COLLISION);
    preloadEffect(GAME_COLLISION); // no profile: never refused
    ASSERT_EQ(recorder->calls().size(), 2u);
    for (const auto& call : recorder->calls()) {
        EXPECT_EQ(call.what, "play");
        EXPECT_FALSE(call.loop);
        EXPECT_EQ(call.volume, 0.0f);
    }
    EXPECT_TRUE(loopingEffects.empty());
}

} // namespace
