#include "app/AudioManager.h"

#include <algorithm>

#include "AudioEngine.h"
#include "app/SettingsStore.h"
#include "resources/Sounds.h"

using cocos2d::experimental::AudioEngine;
using cocos2d::experimental::AudioProfile;

int effectsLevel = 2;
int musicLevel = 2;
int musicId = AudioEngine::INVALID_AUDIO_ID;
std::map<int, float> loopingEffects;

namespace {

constexpr float kVolumePerLevel = 0.25f;
constexpr int kMaxLevel = 3;

AudioProfile sfxProfile{"SFX", 20, 0.0};
// Collisions and pops come in storms: at most one new one every 0.1 s.
AudioProfile sfxIntenseProfile{"SFX_INTENSE", 10, 0.1};

int clampLevel(int level)
{
    return std::clamp(level, 0, kMaxLevel);
}

bool isPlayingOrPaused(int audioId)
{
    AudioEngine::AudioState state = AudioEngine::getState(audioId);
    return state == AudioEngine::PLAYING || state == AudioEngine::PAUSED;
}

// A level never stored falls back to the old on/off switch: on is full.
int storedLevel(const char* levelKey, const char* enabledKey)
{
    int level = SettingsStore::getInt(levelKey, -1);
    if (level < 0)
        level = SettingsStore::getBool(enabledKey, true) ? kMaxLevel : 0;
    return level;
}

} // namespace

void initAudio()
{
    AudioEngine::lazyInit();
    loadAudioSettings();
}

void loadAudioSettings()
{
    setEffectsLevel(storedLevel("sfx_volume", "sfx_enabled"));
    setMusicLevel(storedLevel("music_volume", "music_enabled"));
}

void preloadEffect(const Sound& sound)
{
    AudioEngine::play2d(sound.name, false, 0.0f, nullptr);
}

int playEffect(Sound* sound, bool loop, float volumeScale)
{
    if (effectsLevel == 0 || !sound)
        return AudioEngine::INVALID_AUDIO_ID;
    const AudioProfile* profile =
        (sound == &GAME_COLLISION || sound == &GAME_POP) ? &sfxIntenseProfile : &sfxProfile;
    int id = AudioEngine::play2d(sound->name, loop, effectsLevel * kVolumePerLevel * volumeScale, profile);
    if (loop && id != AudioEngine::INVALID_AUDIO_ID)
        loopingEffects[id] = volumeScale;
    return id;
}

int playEffectAt(const cocos2d::Vec2& listener, const cocos2d::Vec2& source, Sound* sound, float volumeScale,
                 float maxDistance)
{
    if (effectsLevel == 0)
        return AudioEngine::INVALID_AUDIO_ID;
    float distance = (listener - source).length();
    if (distance > maxDistance)
        return AudioEngine::INVALID_AUDIO_ID;
    // At the listener the volume is full even when maxDistance is 0.
    float falloff = maxDistance > 0.0f ? 1.0f - distance / maxDistance : 1.0f;
    return playEffect(sound, false, falloff * volumeScale);
}

void stopEffect(int audioId)
{
    if (effectsLevel == 0)
        return;
    AudioEngine::stop(audioId);
    loopingEffects.erase(audioId);
}

void stopLoopingEffects()
{
    for (const auto& loop : loopingEffects)
        AudioEngine::stop(loop.first);
    loopingEffects.clear();
}

void clearLoopingEffects()
{
    loopingEffects.clear();
}

void playMusic(Music* music)
{
    if (musicLevel == 0 || !music)
        return;
    if (musicId != AudioEngine::INVALID_AUDIO_ID) {
        AudioEngine::stop(musicId);
        musicId = AudioEngine::INVALID_AUDIO_ID;
    }
    musicId = AudioEngine::play2d(music->name, true, musicLevel * kVolumePerLevel, nullptr);
}

void setEffectsLevel(int level)
{
    level = clampLevel(level);
    if (level == effectsLevel)
        return;
    SettingsStore::setInt("sfx_volume", level);
    if (level == 0)
        stopLoopingEffects();
    effectsLevel = level;
    // Each loop keeps the scale it was started with; one-shot effects keep
    // the volume they started at.
    for (const auto& loop : loopingEffects) {
        if (isPlayingOrPaused(loop.first))
            AudioEngine::setVolume(loop.first, level * kVolumePerLevel * loop.second);
    }
}

void setMusicLevel(int level)
{
    level = clampLevel(level);
    if (level == musicLevel)
        return;
    SettingsStore::setInt("music_volume", level);
    if (level == 0 && musicId != AudioEngine::INVALID_AUDIO_ID) {
        AudioEngine::stop(musicId);
        musicId = AudioEngine::INVALID_AUDIO_ID;
    }
    musicLevel = level;
    if (musicId != AudioEngine::INVALID_AUDIO_ID && isPlayingOrPaused(musicId))
        AudioEngine::setVolume(musicId, level * kVolumePerLevel);
}
