#pragma once

// The one road to the speakers: every sound effect and music track goes
// through these functions, which apply the player's two volume levels
// (0 to 3, a quarter of full volume per step), keep the two most frequent
// collision sounds from piling up, remember looping effects so a level
// change can retune or stop them, and keep exactly one music track.

#include <map>

#include "Vec2.h"

struct Music;
struct Sound;

// Audio ids come from the audio engine; -1 means nothing plays.
extern int effectsLevel;
extern int musicLevel;
extern int musicId;
// Looping effects started through playEffect and not stopped here, by id,
// with the volume scale each was started with. Code that stops all audio
// through the engine clears it (clearLoopingEffects) and sets musicId to -1.
extern std::map<int, float> loopingEffects;

// Sets up the two effect profiles and the audio engine, then the levels.
void initAudio();
// The stored levels; a first run falls back to the old on/off switches.
void loadAudioSettings();

// Plays the sound once, silently, so the engine holds it decoded.
void preloadEffect(const Sound& sound);
// The audio id, or -1 when effects are off or the sound can't start.
int playEffect(Sound* sound, bool loop = false, float volumeScale = 1.0f);
// Fades linearly with distance from the listener: full volume at the
// listener, silent at maxDistance, nothing at all beyond. Never loops.
// The audio id, or -1 when nothing plays.
int playEffectAt(const cocos2d::Vec2& listener, const cocos2d::Vec2& source, Sound* sound, float volumeScale,
                 float maxDistance);
void stopEffect(int audioId);
void stopLoopingEffects();
void clearLoopingEffects();

// Starts the track from the beginning, replacing whatever music plays.
void playMusic(Music* music);

// Levels outside 0..3 are taken as the nearest of them.
void setEffectsLevel(int level);
void setMusicLevel(int level);
