// Checks on the built sounds, music and font: every file the game plays
// decodes through the mixer, lasts as long as its moment wants, is heard
// as soon as it is played, is audible without clipping, sits at a sensible
// level, loops without a seam where the game loops it, and is a sound of
// its own.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kDataDir = TESSIVAR_TEST_DATA_DIR;

// Ui: the interface answering the player (menus, the HUD's prompts);
// Effect: a moment of play; Loop: an effect the game plays looping;
// Music: a track.
enum class Kind { Ui, Effect, Loop, Music };

struct SoundSpec {
    const char* file;
    double minSeconds;
    double maxSeconds;
    Kind kind;
};

// Every sound the game plays, with the length its moment calls for.
// Loops are the effects the game plays looping (zone draining, warm-up).
const SoundSpec kSounds[] = {
    {"menu_click.mp3", 0.05, 0.15, Kind::Ui},
    {"menu_zoom_in.mp3", 0.2, 0.8, Kind::Ui},
    {"menu_zoom_out.mp3", 0.2, 0.8, Kind::Ui},
    {"player_death.mp3", 0.8, 1.5, Kind::Effect},
    {"drone_death.mp3", 0.25, 0.8, Kind::Effect},
    {"infecting.mp3", 0.5, 1.5, Kind::Loop},
    {"infect_success.mp3", 0.8, 1.5, Kind::Effect},
    {"drone_spawn.mp3", 0.2, 0.8, Kind::Effect},
    {"drone_hop.mp3", 0.1, 0.4, Kind::Effect},
    {"drone_boost.mp3", 0.25, 0.8, Kind::Effect},
    {"collision.mp3", 0.05, 0.25, Kind::Effect},
    {"shockwave.mp3", 0.8, 1.5, Kind::Effect},
    {"impulse_boost.mp3", 0.2, 0.8, Kind::Effect},
    {"constant_boost.mp3", 0.4, 1.2, Kind::Effect},
    {"flyby.mp3", 0.3, 0.9, Kind::Effect},
    {"pop.mp3", 0.05, 0.25, Kind::Effect},
    {"game_over.mp3", 0.8, 1.5, Kind::Effect},
    {"warmup.mp3", 0.5, 1.5, Kind::Loop},
    {"warmup_finished.mp3", 0.3, 1.0, Kind::Effect},
    {"action_charged.mp3", 0.3, 1.0, Kind::Effect},
    {"hud_indicator.mp3", 0.15, 0.6, Kind::Ui},
    {"control_scheme_query.mp3", 0.15, 0.6, Kind::Ui},
    {"control_scheme_confirmation.mp3", 0.15, 0.6, Kind::Ui},
    {"extra_health.mp3", 0.3, 1.0, Kind::Effect},
    {"plasma_pickup_long.mp3", 0.5, 1.5, Kind::Effect},
    {"plasma_pickup.mp3", 0.08, 0.4, Kind::Effect},
    {"main_menu.mp3", 60.0, 120.0, Kind::Music},
    {"in_game.mp3", 60.0, 120.0, Kind::Music},
};

// How soon after it is played a sound must be heard, in seconds. The
// interface answers a click or a key at once: a tenth of a short click lost
// to silence makes the menus feel slow. A moment of play (and a loop
// starting with its state) is heard with the frame that shows it, about
// 16 ms at 60 frames a second, and may start softly (a whoosh swelling in).
// Music may fade in, so its start is not held to a time; its loop point is
// checked below instead.
double startLimit(Kind kind) {
    switch (kind) {
        case Kind::Ui: return 0.010;
        case Kind::Effect:
        case Kind::Loop: return 0.016;
        case Kind::Music: break;
    }
    return 1e9;
}

double toDb(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-9)); }

// A sound decoded by the mixer into its output format, as interleaved
// samples in -1..1.
struct Decoded {
    std::vector<float> samples;
    int channels = 0;
    int rate = 0;

    size_t frames() const { return channels ? samples.size() / channels : 0; }
    double seconds() const { return rate ? double(frames()) / rate : 0.0; }

    // RMS level in dBFS of the frames [begin, end).
    double rmsDb(size_t begin, size_t end) const {
        double sum = 0.0;
        for (size_t i = begin * channels; i < end * channels; ++i) sum += double(samples[i]) * samples[i];
        size_t n = (end - begin) * channels;
        return toDb(n ? std::sqrt(sum / n) : 0.0);
    }
    double rmsDb() const { return rmsDb(0, frames()); }
    float peak() const {
        float p = 0.0f;
        for (float s : samples) p = std::max(p, std::fabs(s));
        return p;
    }
    // Largest jump between neighbouring frames of one channel.
    float largestStep() const {
        float step = 0.0f;
        for (size_t i = channels; i < samples.size(); ++i)
            step = std::max(step, std::fabs(samples[i] - samples[i - channels]));
        return step;
    }
    // Seconds from the start to the first frame within 40 dB of the sound's
    // peak: where a listener first hears it over the silence before it.
    double firstAudibleSeconds() const {
        const float threshold = peak() * 0.01f;
        if (threshold <= 0.0f) return seconds();
        size_t i = 0;
        while (std::fabs(samples[i]) < threshold) ++i;
        return double(i / channels) / rate;
    }
    // The jump from the last frame back to the first, as heard when looping.
    float seamStep() const {
        float step = 0.0f;
        for (int c = 0; c < channels; ++c)
            step = std::max(step, std::fabs(samples[c] - samples[samples.size() - channels + c]));
        return step;
    }
};

class SoundFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
        ASSERT_EQ(Mix_QuerySpec(&rate_, &format_, &channels_), 1);
        ASSERT_TRUE(format_ == AUDIO_S16SYS || format_ == AUDIO_F32SYS) << "mixer format " << format_;
    }
    static void TearDownTestSuite() {
        decoded_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Decoded as the game's audio engine decodes a sound into its cache:
    // Mix_LoadWAV on a mixer opened as the engine opens it. Empty when the
    // mixer cannot load the file.
    static Decoded decode(const fs::path& path) {
        Decoded d;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) return d;
        d.channels = channels_;
        d.rate = rate_;
        if (format_ == AUDIO_S16SYS) {
            const int16_t* s = reinterpret_cast<const int16_t*>(chunk->abuf);
            d.samples.reserve(chunk->alen / 2);
            for (Uint32 i = 0; i < chunk->alen / 2; ++i) d.samples.push_back(s[i] / 32768.0f);
        } else {
            const float* s = reinterpret_cast<const float*>(chunk->abuf);
            d.samples.assign(s, s + chunk->alen / 4);
        }
        Mix_FreeChunk(chunk);
        return d;
    }

    // Decoded once, when a test first asks for it.
    static const Decoded& sound(const char* file) {
        auto it = decoded_.find(file);
        if (it == decoded_.end()) it = decoded_.emplace(file, decode(kDataDir / "sfx" / file)).first;
        return it->second;
    }

    static inline int rate_ = 0;
    static inline Uint16 format_ = 0;
    static inline int channels_ = 0;
    static inline std::map<std::string, Decoded> decoded_;
};

TEST_F(SoundFiles, EverySoundDecodesWithItsLengthAndAnAudibleUnclippedLevel) {
    for (const SoundSpec& spec : kSounds) {
        SCOPED_TRACE(spec.file);
        const Decoded& d = sound(spec.file);
        ASSERT_GT(d.frames(), 0u) << "the mixer could not decode it";
        EXPECT_GE(d.seconds(), spec.minSeconds);
        EXPECT_LE(d.seconds(), spec.maxSeconds);
        // Audible, but not so loud it drowns the rest of the game.
        EXPECT_GT(d.rmsDb(), -30.0);
        EXPECT_LT(d.rmsDb(), -12.0);
        EXPECT_LT(d.peak(), 0.99f) << "clipped";
    }
}

// mp3 puts the encoder's delay (and a first frame of header) before every
// sound; the files carry a gapless header that says how much, and the
// mixer's decoder drops it. A decoder or an encoding without it starts every
// sound some 50 ms late.
TEST_F(SoundFiles, EverySoundIsHeardAsSoonAsItIsPlayed) {
    for (const SoundSpec& spec : kSounds) {
        SCOPED_TRACE(spec.file);
        const Decoded& d = sound(spec.file);
        ASSERT_GT(d.frames(), 0u) << "the mixer could not decode it";
        EXPECT_LE(d.firstAudibleSeconds(), startLimit(spec.kind));
    }
}

TEST(SoundStart, FirstAudibleFrameIsWhereTheSoundRisesOverSilence) {
    // 50 ms of silence, then a tone of which a faint first frame stays
    // under the 40 dB threshold; and the tone with no silence before it.
    Decoded late, prompt;
    late.channels = prompt.channels = 2;
    late.rate = prompt.rate = 1000;
    for (int i = 0; i < 50; ++i) late.samples.insert(late.samples.end(), {0.0f, 0.0f});
    for (Decoded* d : {&late, &prompt}) {
        d->samples.insert(d->samples.end(), {0.001f, -0.001f});
        for (int i = 0; i < 100; ++i) d->samples.insert(d->samples.end(), {0.5f, i % 2 ? 0.5f : -0.5f});
    }
    EXPECT_DOUBLE_EQ(late.firstAudibleSeconds(), 0.051);
    EXPECT_DOUBLE_EQ(prompt.firstAudibleSeconds(), 0.001);
    Decoded silent;
    silent.channels = 1;
    silent.rate = 1000;
    silent.samples.assign(20, 0.0f);
    EXPECT_DOUBLE_EQ(silent.firstAudibleSeconds(), silent.seconds());
}

TEST_F(SoundFiles, MusicSitsBelowTheEffects) {
    std::vector<double> effects;
    for (const SoundSpec& spec : kSounds)
        if (spec.kind != Kind::Music) effects.push_back(sound(spec.file).rmsDb());
    std::sort(effects.begin(), effects.end());
    double median = effects[effects.size() / 2];
    for (const SoundSpec& spec : kSounds) {
        if (spec.kind != Kind::Music) continue;
        SCOPED_TRACE(spec.file);
        EXPECT_LT(sound(spec.file).rmsDb(), median - 1.0);
    }
}

// Played looping: neither end quieter than the sound's own quiet moments
// (an encoder's silent padding would be a gap at every pass), and no click
// where the end runs back into the start.
TEST_F(SoundFiles, LoopsRunOnWithoutAGapOrClick) {
    for (const SoundSpec& spec : kSounds) {
        if (spec.kind != Kind::Loop && spec.kind != Kind::Music) continue;
        SCOPED_TRACE(spec.file);
        const Decoded& d = sound(spec.file);
        size_t window = size_t(d.rate) / 50;   // 20 ms
        ASSERT_GT(d.frames(), 10 * window);
        std::vector<double> levels;
        for (size_t at = 0; at + window <= d.frames(); at += window) levels.push_back(d.rmsDb(at, at + window));
        std::sort(levels.begin(), levels.end());
        double quiet = levels[levels.size() / 50];   // the quietest 2 % of the sound
        EXPECT_GT(d.rmsDb(0, window), quiet - 6.0) << "gap at the start";
        EXPECT_GT(d.rmsDb(d.frames() - window, d.frames()), quiet - 6.0) << "gap at the end";
        EXPECT_LE(d.seamStep(), d.largestStep()) << "click at the loop point";
    }
}

TEST_F(SoundFiles, NoTwoSoundsAreTheSame) {
    std::map<std::string, std::string> byBytes;
    for (const SoundSpec& spec : kSounds) {
        std::ifstream in(kDataDir / "sfx" / spec.file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto [it, fresh] = byBytes.emplace(bytes, spec.file);
        EXPECT_TRUE(fresh) << spec.file << " is the same file as " << it->second;
    }
    for (size_t i = 0; i < std::size(kSounds); ++i)
        for (size_t j = i + 1; j < std::size(kSounds); ++j)
            EXPECT_NE(sound(kSounds[i].file).samples, sound(kSounds[j].file).samples)
                << kSounds[i].file << " sounds the same as " << kSounds[j].file;
}

// A sound file without an entry above has no checked length or level.
TEST_F(SoundFiles, EveryBuiltSoundIsKnown) {
    std::set<std::string> known;
    for (const SoundSpec& spec : kSounds) known.insert(spec.file);
    for (const auto& entry : fs::directory_iterator(kDataDir / "sfx"))
        EXPECT_TRUE(known.count(entry.path().filename().string())) << entry.path();
}

TEST(FontFile, AsapBoldLoadsAndRendersWithItsLicence) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    fs::path path = kDataDir / "fonts" / "Asap-Bold.ttf";
    TTF_Font* font = TTF_OpenFont(path.c_str(), 32);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    EXPECT_STREQ(TTF_FontFaceFamilyName(font), "Asap");
    EXPECT_STREQ(TTF_FontFaceStyleName(font), "Bold");
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Tessivar 0123", SDL_Color{255, 255, 255, 255});
    ASSERT_NE(text, nullptr) << TTF_GetError();
    EXPECT_GT(text->w, 100);
    EXPECT_GT(text->h, 20);
    SDL_FreeSurface(text);
    TTF_CloseFont(font);
    TTF_Quit();

    std::ifstream licence(kDataDir / "fonts" / "LICENSE_FONT");
    std::string body((std::istreambuf_iterator<char>(licence)), std::istreambuf_iterator<char>());
    EXPECT_NE(body.find("SIL Open Font License"), std::string::npos);
}

}  // namespace
