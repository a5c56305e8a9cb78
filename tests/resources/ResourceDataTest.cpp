// Every entry of the resource tables exists in the built data tree and
// loads the way the splash screen loads it: images into the texture cache,
// sounds through the audio engine.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AudioEngine.h"
#include "EngineFixture.h"
#include "FileUtils.h"
#include "TextureCache.h"
#include "app/AudioManager.h"
#include "resources/Images.h"
#include "resources/Popups.h"
#include "resources/Shapes.h"
#include "resources/Sounds.h"

using cocos2d::FileUtils;
using cocos2d::experimental::AudioEngine;
using cocos2d::experimental::SilentAudioBackend;

namespace {

// Runs each test against the built data tree with an empty texture cache. SetUp replaces the
// FileUtils singleton, and TearDown undoes this in reverse, so neither search paths nor textures
// carry over from one test to the next.
class BuiltResources : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The variable is set before the old instance goes, so the FileUtils that the loop below
        // creates starts with it in place.
        setenv("TESSIVAR_RESOURCE_ROOT", TESSIVAR_TEST_DATA_DIR, 1);
        FileUtils::destroyInstance();
        // The tables hold bare file names; these folders are what lets such a name resolve.
        for (const char* path : {"arenas", "lua", "fonts", "sfx", "gfx"})
            FileUtils::getInstance()->addSearchPath(path);
        cache()->removeAllTextures();
        // Both are globals that outlive a test; the preload test, for one, leaves the level at 0.
        effectsLevel = 2;
        loopingEffects.clear();
    }

    void TearDown() override
    {
        // Two tests start the engine or swap its backend, so it is ended while FileUtils still
        // exists.
        AudioEngine::end();
        cache()->removeAllTextures();
        setenv("TESSIVAR_RESOURCE_ROOT", "", 1);
        FileUtils::destroyInstance();
        // Comes last because cache() reaches the texture cache through the director.
        EngineFixture::TearDown();
    }

    cocos2d::TextureCache* cache() const { return director()->getTextureCache(); }

    // The tests take an empty result to mean that no search path holds the file.
    static std::string fullPath(const Resource& resource)
    {
        return FileUtils::getInstance()->fullPathForFilename(resource.name);
    }
};

TEST_F(BuiltResources, EveryImageLoadsIntoTheTextureCacheOnce)
{
    // Grows only on a new name, so comparing its size with the cache's count after each load shows
    // that a shared file adds no second texture.
    std::set<std::string> files;
    for (Gfx* image : gfxResources) {
        ASSERT_FALSE(fullPath(*image).empty()) << image->name << " is not in the data tree";
        image->load();
        EXPECT_NE(cache()->getTextureForKey(image->name), nullptr) << image->name;
        files.insert(image->name);
        // The second global of a shared file finds it cached.
        EXPECT_EQ(cache()->getTextureCount(), files.size()) << image->name;
    }
    // The table has 197 entries, two of which name warmup_burst.webp: 197 - 1 = 196.
    EXPECT_EQ(cache()->getTextureCount(), 196u);

    // Loading again changes nothing; a copy acts on the global's entry.
    cocos2d::Texture2D* logo = cache()->getTextureForKey("harrowmede.webp");
    GFX_HARROWMEDE.load();
    EXPECT_EQ(cache()->getTextureForKey("harrowmede.webp"), logo);
    // Unloading goes by name, so the copy drops the texture the global loaded: 196 - 1 = 195. The
    // logo pointer must not be used after this, as the texture may be gone.
    Gfx copy = GFX_HARROWMEDE;
    copy.unload();
    EXPECT_EQ(cache()->getTextureForKey("harrowmede.webp"), nullptr);
    EXPECT_EQ(cache()->getTextureCount(), 195u);
}

TEST_F(BuiltResources, AMissingImageLoadsToNothingWithoutFailing)
{
    Gfx missing("no_such_picture.webp");
    missing.load();
    EXPECT_EQ(cache()->getTextureForKey("no_such_picture.webp"), nullptr);
    // Unloading what was never loaded must be harmless too.
    missing.unload();
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

TEST_F(BuiltResources, EverySoundAndTrackPlaysThroughTheAudioEngine)
{
    // The mixer on SDL's dummy device decodes for real.
    AudioEngine::lazyInit();
    // A silent backend here would make the decode count below meaningless, so the test stops at
    // once.
    ASSERT_EQ(dynamic_cast<SilentAudioBackend*>(AudioEngine::getBackend()), nullptr)
        << "no mixer: the files would not be decoded";
    std::set<std::string> files;
    for (Sound* sound : soundResources) {
        ASSERT_FALSE(fullPath(*sound).empty()) << sound->name << " is not in the data tree";
        files.insert(sound->name);
    }
    for (Music* music : musicResources) {
        ASSERT_FALSE(fullPath(*music).empty()) << music->name << " is not in the data tree";
        // Music is started here because the preload leaves it out; a negative id would mean that
        // playing failed.
        EXPECT_GE(AudioEngine::play2d(music->name, true, 0.0f), 0) << music->name;
        files.insert(music->name);
    }
    loadAudioResources();
    // One decode per distinct file: 27 sounds under 26 names, plus 2 tracks, make 28.
    EXPECT_EQ(AudioEngine::getBackend()->decodeCount(), static_cast<int>(files.size()));
    EXPECT_EQ(files.size(), 28u);
}

TEST_F(BuiltResources, SoundPreloadPlaysEveryEffectSilentlyAndNoMusic)
{
    auto backend = std::make_unique<SilentAudioBackend>();
    // The engine takes ownership on the move below, so this raw pointer is good only while that
    // backend stays installed.
    SilentAudioBackend* recorder = backend.get();
    recorder->setTime(1.0);
    AudioEngine::setBackend(std::move(backend));
    effectsLevel = 0; // the preload ignores the player's level

    loadAudioResources();
    std::vector<std::string> played;
    for (const auto& call : recorder->calls()) {
        EXPECT_EQ(call.what, "play");
        EXPECT_FALSE(call.loop);
        EXPECT_EQ(call.volume, 0.0f);
        // Only the file name is kept, so the call can be compared with the table's bare names.
        played.push_back(std::filesystem::path(call.file).filename().string());
    }
    std::vector<std::string> expected;
    for (Sound* sound : soundResources)
        expected.push_back(sound->name);
    // Vectors, not sets: order and repeats count, so infect_success.mp3 must appear twice.
    EXPECT_EQ(played, expected); // both globals of the shared file, in table order, no music
    EXPECT_TRUE(loopingEffects.empty());
}

TEST_F(BuiltResources, EveryShapeFileIsInTheDataTreeAndParses)
{
    const Shape* shapes[] = {
        &SHAPE_BACTERIA_FAST, &SHAPE_BACTERIA_NORMAL, &SHAPE_ENEMY_MINE, &SHAPE_ENEMY_DOT, &SHAPE_ENEMY_HUNTER,
        &SHAPE_ENEMY_SLEEPER, &SHAPE_ENEMY_HOPPER, &SHAPE_STATIC_HEX_SMALL, &SHAPE_STATIC_HEX_CALCIFIED_SMALL,
        &SHAPE_STATIC_HEX_BIG, &SHAPE_STATIC_HEX_CALCIFIED_BIG, &SHAPE_STATIC_RECTANGLE,
        &SHAPE_STATIC_RECTANGLE_CALCIFIED, &SHAPE_STATIC_HEX_SMALL_GREEN, &SHAPE_STATIC_HEX_CALCIFIED_SMALL_GREEN,
        &SHAPE_STATIC_HEX_BIG_GREEN, &SHAPE_STATIC_HEX_CALCIFIED_BIG_GREEN, &SHAPE_STATIC_RECTANGLE_GREEN,
        &SHAPE_STATIC_RECTANGLE_CALCIFIED_GREEN, &SHAPE_STATIC_FOG, &SHAPE_STATIC_BG_PARTICLE, &SHAPE_STATIC_VEINS,
        &SHAPE_STATIC_NEURON_NODE_SMALL, &SHAPE_STATIC_NEURON_NODE_BIG, &SHAPE_STATIC_NEURON_UNIPOLAR,
        &SHAPE_STATIC_NEURON_CONNECTION, &SHAPE_STATIC_NEURON_CONNECTION_V2, &SHAPE_FOG_BIG_1, &SHAPE_FOG_BIG_2,
        &SHAPE_FOG_MEDIUM_1, &SHAPE_FOG_SMALL_1, &SHAPE_FOG_SMALL_2, &SHAPE_FOG_SMALL_3, &SHAPE_FOG_SMALL_4,
    };
    // A shape listed twice, or two shapes sharing a file, would leave fewer than 34 names.
    std::set<std::string> files;
    for (const Shape* shape : shapes) {
        files.insert(shape->name);
        std::string text = FileUtils::getInstance()->getStringFromFile(shape->name);
        ASSERT_FALSE(text.empty()) << shape->name << " is not in the data tree";
        rapidjson::Document document;
        document.Parse(text.c_str());
        ASSERT_FALSE(document.HasParseError()) << shape->name;
        // IsObject goes first because HasMember may only be asked of an object.
        EXPECT_TRUE(document.IsObject() && document.HasMember("polygons")) << shape->name;
    }
    EXPECT_EQ(files.size(), 34u);
}

} // namespace
