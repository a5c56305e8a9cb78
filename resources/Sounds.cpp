/*
 * Defines the sound and music objects and lists them in two fixed arrays, which loadAudioResources
 * walks to preload them. Scripts reach sounds through a separate, much smaller table by key.
 */
#include "resources/Sounds.h"

Sound MENU_ZOOM_IN{"menu_zoom_in.mp3"};
Sound MENU_ZOOM_OUT{"menu_zoom_out.mp3"};
Sound MENU_CLICK{"menu_click.mp3"};
Sound GAME_PLAYER_DEATH{"player_death.mp3"};
Sound GAME_DRONE_DEATH{"drone_death.mp3"};
Sound GAME_ZONE_CLAIMING{"infecting.mp3"};
Sound GAME_ZONE_CLAIMED{"infect_success.mp3"};
Sound GAME_DRONE_SPAWN{"drone_spawn.mp3"};
Sound GAME_DRONE_HOP{"drone_hop.mp3"};
Sound GAME_DRONE_BOOST{"drone_boost.mp3"};
Sound GAME_COLLISION{"collision.mp3"};
Sound GAME_SHOCKWAVE{"shockwave.mp3"};
Sound GAME_IMPULSE_BOOST{"impulse_boost.mp3"};
Sound GAME_CONSTANT_BOOST{"constant_boost.mp3"};
Sound GAME_FLYBY{"flyby.mp3"};
Sound GAME_POP{"pop.mp3"};
Sound GAME_OVER{"game_over.mp3"};
// Shares its file with GAME_ZONE_CLAIMED but is an object of its own, so code can tell the two
// apart by address.
Sound GAME_WON{"infect_success.mp3"};
Sound GAME_WARMUP{"warmup.mp3"};
Sound GAME_WARMUP_FINISHED{"warmup_finished.mp3"};
Sound GAME_ACTION_CHARGED{"action_charged.mp3"};
Sound GAME_HUD_INDICATOR{"hud_indicator.mp3"};
Sound GAME_CONTROL_SCHEME_QUERY{"control_scheme_query.mp3"};
Sound GAME_CONTROL_SCHEME_CONFIRMATION{"control_scheme_confirmation.mp3"};
Sound GAME_EXTRA_HEALTH{"extra_health.mp3"};
Sound GAME_PLASMA_PICKUP_LONG{"plasma_pickup_long.mp3"};
Sound GAME_PLASMA_PICKUP{"plasma_pickup.mp3"};

Music MUSIC_MAIN_MENU{"main_menu.mp3"};
Music MUSIC_IN_GAME{"in_game.mp3"};

const std::map<std::string, Sound*> scriptSounds = {
    {"GAME_HUD_INDICATOR", &GAME_HUD_INDICATOR},
};

// The size must match the number of rows. A surplus row fails to compile, but a missing one leaves
// a null pointer at the end, which loadAudioResources would call through.
Sound* const soundResources[kSoundResourceCount] = {
    &MENU_ZOOM_IN,
    &MENU_ZOOM_OUT,
    &MENU_CLICK,
    &GAME_PLAYER_DEATH,
    &GAME_DRONE_DEATH,
    &GAME_ZONE_CLAIMING,
    &GAME_ZONE_CLAIMED,
    &GAME_DRONE_SPAWN,
    &GAME_DRONE_HOP,
    &GAME_DRONE_BOOST,
    &GAME_COLLISION,
    &GAME_SHOCKWAVE,
    &GAME_IMPULSE_BOOST,
    &GAME_CONSTANT_BOOST,
    &GAME_FLYBY,
    &GAME_POP,
    &GAME_OVER,
    &GAME_WON,
    &GAME_WARMUP,
    &GAME_WARMUP_FINISHED,
    &GAME_ACTION_CHARGED,
    &GAME_HUD_INDICATOR,
    &GAME_CONTROL_SCHEME_QUERY,
    &GAME_CONTROL_SCHEME_CONFIRMATION,
    &GAME_EXTRA_HEALTH,
    &GAME_PLASMA_PICKUP_LONG,
    &GAME_PLASMA_PICKUP,
};

Music* const musicResources[kMusicResourceCount] = {
    &MUSIC_MAIN_MENU,
    &MUSIC_IN_GAME,
};

// Uses find because the table is const and an unknown key must give null, not a new entry.
Sound* findScriptSound(const std::string& key)
{
    auto found = scriptSounds.find(key);
    return found == scriptSounds.end() ? nullptr : found->second;
}

// Calls load on the music as well, though for that kind it is the empty base method.
void loadAudioResources()
{
    for (Music* music : musicResources)
        music->load();
    for (Sound* sound : soundResources)
        sound->load();
}
