#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cocos2d {
namespace experimental {

// Limits shared by the sounds started with one profile (matched by name).
struct AudioProfile {
    std::string name;
    unsigned int maxInstances = 0; // sounds playing at once; 0 for no limit
    double minDelay = 0.0;         // seconds between two starts
};

// What actually makes the noise. Sounds are decoded once into a cache and
// addressed by a handle; each playing sound has a voice.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Decoded sound for a full path (cached), or -1 when it can't be read.
    virtual int loadSound(const std::string& fullPath) = 0;
    // The voice now playing the sound, or -1.
    virtual int play(int sound, bool loop, float volume) = 0;
    virtual void stop(int voice) = 0;
    virtual void pause(int voice) = 0;
    virtual void resume(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    // Playing or paused; false once the sound has ended.
    virtual bool isActive(int voice) = 0;
    // Seconds on a steady clock, for the profiles' delays.
    virtual double now();
    // How many files were decoded so far (each at most once).
    virtual int decodeCount() const = 0;
};

// Plays nothing. Used when no audio device opens, and by tests, which read
// back what was played and drive its clock. A sound that doesn't loop ends
// after kSoundSeconds, or when finish() is called. What it holds does not
// grow with the sounds played: the voice of a sound that has ended is handed
// out again, and only the latest calls are kept for reading back.
class SilentAudioBackend : public AudioBackend {
public:
    struct Call {
        std::string what; // "play", "stop", "pause", "resume", "volume"
        std::string file;
        int voice = -1;
        bool loop = false;
        float volume = 0.0f;
    };
    static constexpr double kSoundSeconds = 1.0;
    // The calls kept, the latest ones; older ones are forgotten.
    static constexpr size_t kKeptCalls = 1024;

    int loadSound(const std::string& fullPath) override;
    int play(int sound, bool loop, float volume) override;
    void stop(int voice) override;
    void pause(int voice) override;
    void resume(int voice) override;
    void setVolume(int voice, float volume) override;
    bool isActive(int voice) override;
    double now() override;
    int decodeCount() const override { return static_cast<int>(_files.size()); }

    // Stops the real clock: from now on time only moves through setTime.
    void setTime(double seconds) { _manualTime = seconds; }
    void finish(int voice);
    // The latest calls (at most kKeptCalls), oldest first.
    const std::deque<Call>& calls() const { return _calls; }
    // Voices playing, paused or free to be handed out again.
    size_t voiceCount() const { return _voices.size(); }

private:
    struct Voice {
        int sound;
        bool loop;
        bool paused;
        bool ended;
        double started;  // moved on by pauses
        double pausedAt;
    };
    void record(const char* what, int voice, float volume = 0.0f);
    // Marks a sound that has run its length as ended; true once it has.
    bool hasEnded(Voice& voice);

    std::vector<std::string> _files; // by sound handle
    std::map<std::string, int> _handles;
    std::vector<Voice> _voices;
    std::deque<Call> _calls;
    double _manualTime = -1.0;
};

// The game's sounds and music. Ids are unique for the whole run and never
// reused; -1 means "not played".
class AudioEngine {
public:
    enum AudioState { ERROR = -1, INITIALIZING = 0, PLAYING = 1, PAUSED = 2 };
    static constexpr int INVALID_AUDIO_ID = -1;

    // Opens SDL_mixer, or the silent backend when no device opens.
    static bool lazyInit();
    // Stops everything and closes the backend.
    static void end();
    // Puts a backend in place (closing the current one); tests use it.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend* getBackend();

    // Refused (-1) when the file can't be played, when the profile already
    // has maxInstances sounds playing, or when less than its minDelay passed
    // since its last start. A null profile has no limits.
    static int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f,
                      const AudioProfile* profile = nullptr);
    static void stop(int audioId);
    static void stopAll();
    static void pause(int audioId);
    static void resume(int audioId);
    static void pauseAll();
    static void resumeAll();
    static void setVolume(int audioId, float volume);
    static AudioState getState(int audioId);
};

} // namespace experimental
} // namespace cocos2d
