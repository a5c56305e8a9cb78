#pragma once

// The game's sound effects and music tracks. Code hands these globals to
// the audio manager, which picks volume, profile and looping.

#include <cstddef>
#include <map>
#include <string>

#include "resources/Resource.h"

extern Sound MENU_ZOOM_IN;
extern Sound MENU_ZOOM_OUT;
extern Sound MENU_CLICK;
extern Sound GAME_PLAYER_DEATH;
extern Sound GAME_DRONE_DEATH;
extern Sound GAME_ZONE_CLAIMING;
extern Sound GAME_ZONE_CLAIMED;
extern Sound GAME_DRONE_SPAWN;
extern Sound GAME_DRONE_HOP;
extern Sound GAME_DRONE_BOOST;
extern Sound GAME_COLLISION;
extern Sound GAME_SHOCKWAVE;
extern Sound GAME_IMPULSE_BOOST;
extern Sound GAME_CONSTANT_BOOST;
extern Sound GAME_FLYBY;
extern Sound GAME_POP;
extern Sound GAME_OVER;
extern Sound GAME_WON;
extern Sound GAME_WARMUP;
extern Sound GAME_WARMUP_FINISHED;
extern Sound GAME_ACTION_CHARGED;
extern Sound GAME_HUD_INDICATOR;
extern Sound GAME_CONTROL_SCHEME_QUERY;
extern Sound GAME_CONTROL_SCHEME_CONFIRMATION;
extern Sound GAME_EXTRA_HEALTH;
extern Sound GAME_PLASMA_PICKUP_LONG;
extern Sound GAME_PLASMA_PICKUP;

extern Music MUSIC_MAIN_MENU;
extern Music MUSIC_IN_GAME;

// What the splash screen preloads, in load order.
inline constexpr std::size_t kSoundResourceCount = 27;
inline constexpr std::size_t kMusicResourceCount = 2;
extern Sound* const soundResources[kSoundResourceCount];
extern Music* const musicResources[kMusicResourceCount];

// The sounds an arena script may ask for by key.
extern const std::map<std::string, Sound*> scriptSounds;

// The sound a script names by `key`, or null for a key no script may use.
Sound* findScriptSound(const std::string& key);

// Preloads the sound effects (music streams when played, so it has
// nothing to load).
void loadAudioResources();
