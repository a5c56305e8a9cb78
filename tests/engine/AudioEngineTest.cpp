#include "AudioEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>

using namespace cocos2d::experimental;

namespace {

void put16(std::ofstream& out, uint16_t v) { out.put(char(v & 0xff)).put(char(v >> 8)); }
void put32(std::ofstream& out, uint32_t v) { put16(out, uint16_t(v & 0xffff)); put16(out, uint16_t(v >> 16)); }

// A mono 16-bit tone, enough for SDL_mixer to decode.
void writeWav(const std::string& path, double seconds)
{
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 36 + samples * 2);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.06))));
}

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tessivar-audio-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        longSound = dir + "/long.wav";
        shortSound = dir + "/short.wav";
        writeWav(longSound, 2.0);
        writeWav(shortSound, 0.05);
    }
    void TearDown() override
    {
        AudioEngine::end();
        std::string cmd = "rm -rf '" + dir + "'";
        (void)std::system(cmd.c_str());
    }
    SilentAudioBackend* useRecorder(double time)
    {
        auto backend = std::make_unique<SilentAudioBackend>();
        SilentAudioBackend* recorder = backend.get();
        recorder->setTime(time);
        AudioEngine::setBackend(std::move(backend));
        return recorder;
    }
    std::string dir, longSound, shortSound;
};

TEST_F(AudioEngineTest, ProfilesLimitInstancesAndStartsWithUniqueIds)
{
    SilentAudioBackend* recorder = useRecorder(100.0);
    AudioProfile intense{"SFX_INTENSE", 2, 0.25};
    AudioProfile sameName{"SFX_INTENSE", 2, 0.25}; // limits go by the name
    std::set<int> ids;
    auto play = [&](double time, const AudioProfile* profile) {
        recorder->setTime(time);
        int id = AudioEngine::play2d(shortSound, false, 0.5f, profile);
        if (id >= 0) {
            EXPECT_TRUE(ids.insert(id).second) << "id " << id << " handed out twice";
        }
        return id;
    };

    int first = play(100.0, &intense);
    EXPECT_GE(first, 0);
    EXPECT_EQ(play(100.125, &sameName), -1); // too soon after the last start
    int second = play(100.25, &intense);     // exactly minDelay later
    EXPECT_GE(second, 0);
    EXPECT_EQ(play(100.5, &intense), -1);    // two already playing
    recorder->finish(recorder->calls().front().voice);
    EXPECT_GE(play(100.5, &intense), 0);     // the first one ended
    AudioEngine::stop(second);
    EXPECT_GE(play(100.75, &sameName), 0);
    // Sounds also end on their own once their length has run.
    EXPECT_GE(play(100.75 + SilentAudioBackend::kSoundSeconds, &intense), 0);

    // No profile, no limits.
    for (int i = 0; i < 30; ++i)
        EXPECT_GE(play(200.0, nullptr), 0);

    EXPECT_EQ(AudioEngine::play2d(dir + "/missing.wav"), -1);
    EXPECT_EQ(AudioEngine::getState(-1), AudioEngine::ERROR);
    AudioEngine::stop(123456); // unknown ids do nothing
    AudioEngine::pause(123456);
    EXPECT_EQ(recorder->decodeCount(), 1); // decoded once, played many times
}

TEST_F(AudioEngineTest, StatesFollowPauseResumeAndStop)
{
    SilentAudioBackend* recorder = useRecorder(0.0);
    int music = AudioEngine::play2d(longSound, true, 0.75f);
    int effect = AudioEngine::play2d(shortSound, false, 2.0f); // clamped
    ASSERT_GE(music, 0);
    ASSERT_GE(effect, 0);
    EXPECT_EQ(recorder->calls().back().volume, 1.0f);
    EXPECT_EQ(AudioEngine::getState(music), AudioEngine::PLAYING);

    AudioEngine::pause(effect);
    AudioEngine::pauseAll();
    EXPECT_EQ(AudioEngine::getState(music), AudioEngine::PAUSED);
    EXPECT_EQ(AudioEngine::getState(effect), AudioEngine::PAUSED);
    // A paused effect doesn't run out; the looping music never does.
    recorder->setTime(10.0);
    AudioEngine::resumeAll();
    EXPECT_EQ(AudioEngine::getState(effect), AudioEngine::PLAYING);
    AudioEngine::setVolume(music, 0.25f);
    EXPECT_EQ(recorder->calls().back().what, "volume");
    EXPECT_EQ(recorder->calls().back().volume, 0.25f);

    recorder->setTime(20.0);
    EXPECT_EQ(AudioEngine::getState(effect), AudioEngine::ERROR);
    EXPECT_EQ(AudioEngine::getState(music), AudioEngine::PLAYING);
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getState(music), AudioEngine::ERROR);

    int pauses = 0, resumes = 0;
    for (const auto& call : recorder->calls()) {
        pauses += call.what == "pause";
        resumes += call.what == "resume";
    }
    EXPECT_EQ(pauses, 2);  // the effect once, not again by pauseAll
    EXPECT_EQ(resumes, 2);
}

// Without a sound device the game plays through the silent backend for as
// long as it runs: what it holds must not grow with the sounds played.
TEST_F(AudioEngineTest, TheSilentBackendHoldsAfterManySoundsWhatItHeldAfterAFew)
{
    SilentAudioBackend* recorder = useRecorder(0.0);
    const int music = AudioEngine::play2d(longSound, true, 0.5f);
    ASSERT_GE(music, 0);
    double clock = 0.0;
    // Each round one sound is stopped and one runs out by itself.
    auto rounds = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const int stopped = AudioEngine::play2d(shortSound, false, 1.0f);
            ASSERT_GE(stopped, 0);
            AudioEngine::stop(stopped);
            ASSERT_GE(AudioEngine::play2d(shortSound, false, 1.0f), 0);
            clock += 0.25;
            recorder->setTime(clock);
        }
    };
    rounds(100);
    const size_t voices = recorder->voiceCount();
    EXPECT_LE(voices, 7u) << "the music, one stopped sound and four that run a second";
    rounds(400);
    const size_t calls = recorder->calls().size();
    EXPECT_EQ(calls, SilentAudioBackend::kKeptCalls);
    rounds(100000 - 500);
    EXPECT_EQ(recorder->voiceCount(), voices);
    EXPECT_EQ(recorder->calls().size(), calls);

    // The latest calls are the ones kept, and the music played throughout.
    EXPECT_EQ(recorder->calls().back().what, "play");
    EXPECT_EQ(recorder->calls().back().file, shortSound);
    EXPECT_EQ(AudioEngine::getState(music), AudioEngine::PLAYING);
    AudioEngine::stop(music);
    EXPECT_EQ(recorder->calls().back().what, "stop");
    EXPECT_TRUE(recorder->calls().back().loop);
}

TEST_F(AudioEngineTest, SdlMixerPlaysOnTheDummyDriver)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    AudioEngine::end();
    ASSERT_TRUE(AudioEngine::lazyInit());
    ASSERT_EQ(dynamic_cast<SilentAudioBackend*>(AudioEngine::getBackend()), nullptr)
        << "SDL_mixer did not open on the dummy driver";

    // The game preloads by playing at volume 0; the next play is a cache hit.
    EXPECT_GE(AudioEngine::play2d(longSound, false, 0.0f), 0);
    int id = AudioEngine::play2d(longSound, true, 0.5f);
    ASSERT_GE(id, 0);
    EXPECT_EQ(AudioEngine::getBackend()->decodeCount(), 1);

    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::PLAYING);
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::PAUSED);
    AudioEngine::resume(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::PLAYING);
    AudioEngine::stop(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::ERROR);

    // 27 preloads, two full effect profiles and music fit at once.
    int started = 0;
    for (int i = 0; i < 60; ++i)
        started += AudioEngine::play2d(longSound, false, 0.0f) >= 0;
    EXPECT_EQ(started, 60);
    AudioEngine::stopAll();

    // A short sound ends by itself and its id is then unknown.
    int blip = AudioEngine::play2d(shortSound);
    ASSERT_GE(blip, 0);
    EXPECT_EQ(AudioEngine::getBackend()->decodeCount(), 2);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (AudioEngine::getState(blip) != AudioEngine::ERROR && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(AudioEngine::getState(blip), AudioEngine::ERROR);

    EXPECT_EQ(AudioEngine::play2d(dir + "/missing.wav"), -1);
    std::ofstream(dir + "/broken.wav") << "not a sound";
    EXPECT_EQ(AudioEngine::play2d(dir + "/broken.wav"), -1);
}

} // namespace
