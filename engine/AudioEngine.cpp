/*
 * Plays sounds by id over an exchangeable backend: the engine maps each id to a voice, and the
 * backend plays that voice through SDL_mixer or only keeps a record of it. A play request passes
 * through path lookup, the profile's limits, loading and starting before it gets an id. The
 * bookkeeping sits in one Engine object reached through engine(). Nothing reports the end of a
 * sound, so sweep() asks the backend about each voice before ids are looked up or sounds counted.
 */
#include "AudioEngine.h"

#include "FileUtils.h"
#include "Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>

namespace cocos2d {
namespace experimental {

double AudioBackend::now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// ---------------------------------------------------------------------------
// Silent backend

int SilentAudioBackend::loadSound(const std::string& fullPath)
{
    auto known = _handles.find(fullPath);
    if (known != _handles.end())
        return known->second;
    // Being able to open the file is the whole test; its contents aren't read. A failure isn't
    // remembered, so the next call tries again.
    if (SDL_RWops* file = SDL_RWFromFile(fullPath.c_str(), "rb"))
        SDL_RWclose(file);
    else
        return -1;
    _files.push_back(fullPath);
    return _handles[fullPath] = static_cast<int>(_files.size()) - 1;
}

int SilentAudioBackend::play(int sound, bool loop, float volume)
{
    if (sound < 0 || sound >= static_cast<int>(_files.size()))
        return -1;
    // The first voice whose sound has ended plays the new one (the engine
    // forgets the old sound on a voice handed out again).
    const Voice fresh{sound, loop, false, false, now(), 0.0};
    // A voice number is a position in _voices, so an ended entry is overwritten in place and the
    // vector grows only when none has ended. With voices 0 and 1 busy and 2 ended, the new sound
    // gets 2.
    auto free = std::find_if(_voices.begin(), _voices.end(), [this](Voice& v) { return hasEnded(v); });
    if (free != _voices.end())
        *free = fresh;
    else
        free = _voices.insert(_voices.end(), fresh);
    const int voice = static_cast<int>(free - _voices.begin());
    // Recorded last, because record() reads the file and loop flag from the voice just filled in.
    record("play", voice, volume);
    return voice;
}

void SilentAudioBackend::record(const char* what, int voice, float volume)
{
    if (voice < 0 || voice >= static_cast<int>(_voices.size()))
        return;
    const Voice& v = _voices[voice];
    if (_calls.size() >= kKeptCalls)
        _calls.pop_front();
    _calls.push_back(Call{what, _files[v.sound], voice, v.loop, volume});
}

bool SilentAudioBackend::hasEnded(Voice& v)
{
    // A sound started at 5.0 is active at 5.9 and ended at 6.0. Paused and looping sounds don't
    // run out, and the flag stays set until the voice is reused.
    if (!v.loop && !v.paused && now() - v.started >= kSoundSeconds)
        v.ended = true;
    return v.ended;
}

void SilentAudioBackend::stop(int voice)
{
    record("stop", voice);
    finish(voice);
}

void SilentAudioBackend::pause(int voice)
{
    record("pause", voice);
    // A second pause must not move pausedAt, or the time already spent paused would count as
    // played.
    if (voice >= 0 && voice < static_cast<int>(_voices.size()) && !_voices[voice].paused) {
        _voices[voice].paused = true;
        _voices[voice].pausedAt = now();
    }
}

void SilentAudioBackend::resume(int voice)
{
    record("resume", voice);
    if (voice >= 0 && voice < static_cast<int>(_voices.size()) && _voices[voice].paused) {
        _voices[voice].paused = false;
        // Started at 10.0, paused at 10.4 and resumed at 15.4, a sound gets 15.0 as its start and
        // ends at 16.0.
        _voices[voice].started += now() - _voices[voice].pausedAt; // the pause doesn't count
    }
}

void SilentAudioBackend::setVolume(int voice, float volume)
{
    record("volume", voice, volume);
}

// Ends looping and paused sounds too; the engine notices at its next sweep.
void SilentAudioBackend::finish(int voice)
{
    if (voice >= 0 && voice < static_cast<int>(_voices.size()))
        _voices[voice].ended = true;
}

bool SilentAudioBackend::isActive(int voice)
{
    if (voice < 0 || voice >= static_cast<int>(_voices.size()))
        return false;
    return !hasEnded(_voices[voice]);
}

double SilentAudioBackend::now()
{
    // The negative starting value selects the real clock; a manual time of zero already counts as
    // set.
    return _manualTime >= 0.0 ? _manualTime : AudioBackend::now();
}

// ---------------------------------------------------------------------------
// SDL_mixer backend: every sound is a decoded chunk on a mixing channel.

namespace {

constexpr int kChannels = 64;     // preloads, two effect profiles, loops, music
constexpr int kMaxChannels = 256; // grown on demand up to this

// A voice is a mixer channel number and a sound handle an index into _chunks. The object owns the
// chunks and the open device, so it is made only by open(), once the device is there.
class SdlMixerBackend : public AudioBackend {
public:
    static std::unique_ptr<SdlMixerBackend> open()
    {
        // Remembered so that only an audio subsystem started here is shut down again, both on
        // failure and in the destructor.
        bool startedAudio = !SDL_WasInit(SDL_INIT_AUDIO);
        if (startedAudio && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("No audio: %s", SDL_GetError());
            return nullptr;
        }
        Mix_Init(MIX_INIT_MP3);
        // At 44100 Hz a buffer of 1024 frames holds about 23 ms of sound; a smaller one would
        // react sooner but run dry more easily.
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log("No audio device: %s", Mix_GetError());
            Mix_Quit();
            if (startedAudio)
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend(startedAudio));
        backend->_channels = Mix_AllocateChannels(kChannels);
        return backend;
    }

    ~SdlMixerBackend() override
    {
        // Channels read from the chunks while they play, so all are halted before the chunks are
        // freed, and the mixer closes last.
        Mix_HaltChannel(-1);
        for (Mix_Chunk* chunk : _chunks)
            Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        if (_startedAudio)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int loadSound(const std::string& fullPath) override
    {
        auto known = _handles.find(fullPath);
        if (known != _handles.end())
            return known->second;
        // The file is closed here: SDL_mixer loses it when asked to close it
        // itself and the format is one it doesn't know.
        SDL_RWops* file = SDL_RWFromFile(fullPath.c_str(), "rb");
        Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(file, 0) : nullptr;
        if (file)
            SDL_RWclose(file);
        // A file that can't be opened ends up here as well. Neither failure is cached, so a later
        // request tries the file again.
        if (!chunk) {
            log("Can't decode %s: %s", fullPath.c_str(), Mix_GetError());
            return -1;
        }
        _chunks.push_back(chunk);
        return _handles[fullPath] = static_cast<int>(_chunks.size()) - 1;
    }

    int play(int sound, bool loop, float volume) override
    {
        if (sound < 0 || sound >= static_cast<int>(_chunks.size()))
            return -1;
        int channel = freeChannel();
        if (channel < 0)
            return -1;
        // The volume is set before the start so a quiet sound never blips.
        Mix_Volume(channel, toMixer(volume));
        // The last argument counts repeats: -1 goes on until halted, 0 plays once. The channel
        // number returned serves as the voice.
        return Mix_PlayChannel(channel, _chunks[sound], loop ? -1 : 0);
    }

    void stop(int voice) override
    {
        if (valid(voice))
            Mix_HaltChannel(voice);
    }
    void pause(int voice) override
    {
        if (valid(voice))
            Mix_Pause(voice);
    }
    void resume(int voice) override
    {
        if (valid(voice))
            Mix_Resume(voice);
    }
    void setVolume(int voice, float volume) override
    {
        if (valid(voice))
            Mix_Volume(voice, toMixer(volume));
    }
    bool isActive(int voice) override { return valid(voice) && Mix_Playing(voice) != 0; }
    int decodeCount() const override { return static_cast<int>(_chunks.size()); }

private:
    explicit SdlMixerBackend(bool startedAudio)
        : _startedAudio(startedAudio)
    {
    }

    static int toMixer(float volume)
    {
        // Adding a half rounds to the nearest step: with a maximum of 128, 0.7 gives 89.6 and
        // becomes 90, not 89.
        return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
    }
    // This guard matters for -1, which SDL_mixer takes to mean all channels: an unchecked stop(-1)
    // would silence everything.
    bool valid(int voice) const { return voice >= 0 && voice < _channels; }

    // Takes the lowest idle channel. A paused channel still counts as playing to SDL_mixer, so it
    // isn't given away.
    int freeChannel()
    {
        for (int c = 0; c < _channels; ++c)
            if (!Mix_Playing(c))
                return c;
        if (_channels >= kMaxChannels)
            return -1;
        // The first new channel has the old count as its number: with 64 busy, the mixer grows to
        // 128 and channel 64 is used. If it didn't grow, there is no voice to give.
        int first = _channels;
        _channels = Mix_AllocateChannels(std::min(_channels * 2, kMaxChannels));
        return first < _channels ? first : -1;
    }

    bool _startedAudio;
    int _channels = 0;
    std::vector<Mix_Chunk*> _chunks;
    std::map<std::string, int> _handles;
};

// ---------------------------------------------------------------------------
// The engine's bookkeeping: which id plays on which voice, under which profile.

struct Instance {
    int voice;
    std::string profile; // empty: no profile
    bool paused;
};

struct ProfileState {
    // Tells "not started yet" from a start at time 0. Without it, a first play at 0.2 with a delay
    // of 0.5 would be refused.
    bool started = false;
    double lastStart = 0.0;
};

struct Engine {
    std::unique_ptr<AudioBackend> backend;
    std::map<int, Instance> instances;
    std::map<std::string, ProfileState> profiles;
    // Not reset by end(), so an old id can't come to mean a newer sound.
    int nextId = 0;
};

// Kept for the whole run; closed through AudioEngine::end.
Engine& engine()
{
    static Engine* e = new Engine();
    return *e;
}

// Forgets the sounds that have ended on their own.
void sweep()
{
    // Callers check that there is a backend first; it is used here without a test.
    Engine& e = engine();
    for (auto it = e.instances.begin(); it != e.instances.end();) {
        if (e.backend->isActive(it->second.voice))
            ++it;
        else
            it = e.instances.erase(it);
    }
}

// Null for an unknown, stopped or ended sound, or without a backend. The pointer leads into the
// map, so it holds only until that entry is erased.
Instance* find(int audioId)
{
    Engine& e = engine();
    if (!e.backend)
        return nullptr;
    sweep();
    auto it = e.instances.find(audioId);
    return it == e.instances.end() ? nullptr : &it->second;
}

} // namespace

bool AudioEngine::lazyInit()
{
    Engine& e = engine();
    if (e.backend)
        return true;
    e.backend = SdlMixerBackend::open();
    if (!e.backend)
        e.backend = std::make_unique<SilentAudioBackend>();
    // True in both cases, as the silent backend needs no device.
    return true;
}

void AudioEngine::end()
{
    Engine& e = engine();
    // Must come before the reset, since stopping the voices needs the backend.
    stopAll();
    e.backend.reset();
    e.profiles.clear();
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend)
{
    // Voice numbers mean nothing to another backend, so the old sounds are dropped first. After a
    // null backend, the next play2d opens the default one.
    end();
    engine().backend = std::move(backend);
}

AudioBackend* AudioEngine::getBackend()
{
    return engine().backend.get();
}

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume, const AudioProfile* profile)
{
    lazyInit();
    Engine& e = engine();
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filePath);
    if (fullPath.empty())
        return INVALID_AUDIO_ID;

    // Sounds that have ended must not count towards maxInstances; paused ones still do.
    sweep();
    double now = e.backend->now();
    if (profile) {
        unsigned int playing = 0;
        for (const auto& entry : e.instances)
            playing += entry.second.profile == profile->name;
        if (profile->maxInstances > 0 && playing >= profile->maxInstances)
            return INVALID_AUDIO_ID;
        const ProfileState& state = e.profiles[profile->name];
        // With a delay of 0.5 and a last start at 5.0, a request at 5.25 is refused and one at 5.5
        // plays.
        if (state.started && now - state.lastStart < profile->minDelay)
            return INVALID_AUDIO_ID;
    }

    // Loaded only after the limits are passed, so a refused request decodes nothing.
    int sound = e.backend->loadSound(fullPath);
    int voice = sound < 0 ? -1 : e.backend->play(sound, loop, std::clamp(volume, 0.0f, 1.0f));
    if (voice < 0)
        return INVALID_AUDIO_ID;
    // A voice the backend hands out again belongs to the new sound only.
    for (auto it = e.instances.begin(); it != e.instances.end();)
        it = it->second.voice == voice ? e.instances.erase(it) : std::next(it);

    int id = e.nextId++;
    e.instances[id] = Instance{voice, profile ? profile->name : std::string(), false};
    if (profile) {
        // Only a sound that really started restarts the delay; refused or failed requests don't
        // prolong it.
        ProfileState& state = e.profiles[profile->name];
        state.started = true;
        state.lastStart = now;
    }
    return id;
}

void AudioEngine::stop(int audioId)
{
    if (Instance* instance = find(audioId)) {
        engine().backend->stop(instance->voice);
        engine().instances.erase(audioId);
    }
}

void AudioEngine::stopAll()
{
    Engine& e = engine();
    if (!e.backend)
        return;
    for (const auto& entry : e.instances)
        e.backend->stop(entry.second.voice);
    e.instances.clear();
}

void AudioEngine::pause(int audioId)
{
    Instance* instance = find(audioId);
    if (instance && !instance->paused) {
        engine().backend->pause(instance->voice);
        instance->paused = true;
    }
}

void AudioEngine::resume(int audioId)
{
    Instance* instance = find(audioId);
    if (instance && instance->paused) {
        engine().backend->resume(instance->voice);
        instance->paused = false;
    }
}

namespace {

// The flag is kept per sound, so resuming all also resumes those paused one by one. Sounds started
// after a pause of all play normally.
void setAllPaused(bool paused)
{
    Engine& e = engine();
    if (!e.backend)
        return;
    sweep();
    for (auto& entry : e.instances) {
        Instance& instance = entry.second;
        if (instance.paused == paused)
            continue;
        if (paused)
            e.backend->pause(instance.voice);
        else
            e.backend->resume(instance.voice);
        instance.paused = paused;
    }
}

} // namespace

void AudioEngine::pauseAll()
{
    setAllPaused(true);
}

void AudioEngine::resumeAll()
{
    setAllPaused(false);
}

void AudioEngine::setVolume(int audioId, float volume)
{
    if (Instance* instance = find(audioId))
        engine().backend->setVolume(instance->voice, std::clamp(volume, 0.0f, 1.0f));
}

AudioEngine::AudioState AudioEngine::getState(int audioId)
{
    Instance* instance = find(audioId);
    // A sound that played to its end reads the same as an id that was never given out.
    if (!instance)
        return ERROR;
    return instance->paused ? PAUSED : PLAYING;
}

} // namespace experimental
} // namespace cocos2d
