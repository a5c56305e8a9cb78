/*
 * Gives each picture file a Gfx global and gathers the addresses of them all in gfxResources, so
 * drawing code can use a picture by name while loading code runs through the whole set by index. A
 * global starts from nothing but a file name without a directory. The table holds pointers, not
 * copies, so work done through an entry reaches the very object that other code names. Its order
 * repeats the order of the declarations, and the positions given below count from 0. A new picture
 * needs three changes together: the global, its entry in the table and a count raised by one.
 */
#pragma once

// Every picture the game draws from a file. The globals are inline so that
// any file that copies one while the program starts (levels, popups) has it
// built first: globals are built in the order they appear in a file.

#include <cstddef>

#include "resources/Resource.h"

// Player microbes (the tentacle serves all three kinds)
inline Gfx GFX_BACTERIA_NORMAL_BODY_END{"bacteria_normal_body_end.webp"};
// Apart from GFX_BURST, each global is named after its file: drop GFX_, put the rest in small
// letters and add .webp, so this one is bacteria_normal_body_main.webp. Nothing ties the two
// together at compile time. Renaming a file means changing the string by hand, and a misspelt
// string still compiles.
inline Gfx GFX_BACTERIA_NORMAL_BODY_MAIN{"bacteria_normal_body_main.webp"};
inline Gfx GFX_BACTERIA_NORMAL_TENTACLE{"bacteria_normal_tentacle.webp"};
inline Gfx GFX_BACTERIA_NORMAL_SPECIAL_INDICATOR{"bacteria_normal_special_indicator.webp"};
// The slow kind has a single body picture where the normal kind has separate end and main pieces,
// so code that puts a body together can't treat the two alike. No global here names a body for the
// fast kind; GFX_BACTERIA_FAST_BUTTON further down belongs to the shop.
inline Gfx GFX_BACTERIA_SLOW_BODY{"bacteria_slow_body.webp"};
inline Gfx GFX_BACTERIA_SLOW_SPECIAL_INDICATOR{"bacteria_slow_special_indicator.webp"};

// Backgrounds and glows
inline Gfx GFX_BG_BLUR{"bg_blur.webp"};
inline Gfx GFX_BG_PARTICLE_3{"bg_particle_3.webp"};
inline Gfx GFX_BG_THICK{"bg_thick.webp"};
inline Gfx GFX_BG_THIN{"bg_thin.webp"};
// The second set has thick and thin layers like the first, but no blur. Particle numbers differ
// between the sets: the first has only number 3, this one has 1 and 2. A number alone therefore
// doesn't pick a picture, and code that swaps sets can't just put SET_2 into the name.
inline Gfx GFX_BG_SET_2_THICK{"bg_set_2_thick.webp"};
inline Gfx GFX_BG_SET_2_THIN{"bg_set_2_thin.webp"};
inline Gfx GFX_BG_SET_2_PARTICLE_1{"bg_set_2_particle_1.webp"};
inline Gfx GFX_BG_SET_2_PARTICLE_2{"bg_set_2_particle_2.webp"};

// Boost effect
inline Gfx GFX_BOOST_INDICATOR{"boost_indicator.webp"};

// Plain buttons: loaded, drawn nowhere
inline Gfx GFX_BTN_BACK_NORMAL{"btn_back_normal.webp"};
// The six button pictures take positions 15 to 20 of gfxResources, so they cost loading time and
// texture memory like pictures that are drawn. Dropping one means removing its entry and lowering
// kGfxResourceCount along with the global: an entry left behind doesn't compile, and a count left
// at 197 leaves a null pointer at the end of the table.
inline Gfx GFX_BTN_BACK_SELECTED{"btn_back_selected.webp"};
inline Gfx GFX_BTN_MINUS_NORMAL{"btn_minus_normal.webp"};
inline Gfx GFX_BTN_MINUS_SELECTED{"btn_minus_selected.webp"};
inline Gfx GFX_BTN_PLUS_NORMAL{"btn_plus_normal.webp"};
inline Gfx GFX_BTN_PLUS_SELECTED{"btn_plus_selected.webp"};

// Bubble traps
inline Gfx GFX_BUBBLE_TRAP_BODY{"bubble_trap_body.webp"};
inline Gfx GFX_BUBBLE_TRAP_BUBBLE{"bubble_trap_bubble.webp"};
inline Gfx GFX_BUBBLE_TRAP_LEG_1{"bubble_trap_leg_1.webp"};
inline Gfx GFX_BUBBLE_TRAP_LEG_2{"bubble_trap_leg_2.webp"};

// Check boxes: loaded, drawn nowhere
inline Gfx GFX_CHECK_OFF_NORMAL{"check_off_normal.webp"};
// The four files are off and on, each in a normal and a selected look. They take positions 25 to
// 28, so removing them all would bring the count from 197 to 193 and move each later entry down by
// four.
inline Gfx GFX_CHECK_OFF_SELECTED{"check_off_selected.webp"};
inline Gfx GFX_CHECK_ON_NORMAL{"check_on_normal.webp"};
inline Gfx GFX_CHECK_ON_SELECTED{"check_on_selected.webp"};

// Effect marks
inline Gfx GFX_COLLISION_INDICATOR{"collision_indicator.webp"};
inline Gfx GFX_DEATH_INDICATOR{"death_indicator.webp"};

// Debris
inline Gfx GFX_DEBRIS_BIG_BASE{"debris_big_base.webp"};
// Each size is a set of three files: big has this inner part, its base and GFX_DEBRIS_SPIKES_BIG.
// The size comes before the part in the base and inner names but after it in the spike names,
// which matters when searching for all the pictures of one size.
inline Gfx GFX_DEBRIS_BIG_INNER{"debris_big_inner.webp"};
inline Gfx GFX_DEBRIS_SMALL_BASE{"debris_small_base.webp"};
inline Gfx GFX_DEBRIS_SMALL_INNER{"debris_small_inner.webp"};
inline Gfx GFX_DEBRIS_SPIKES_BIG{"debris_spikes_big.webp"};
inline Gfx GFX_DEBRIS_SPIKES_SMALL{"debris_spikes_small.webp"};

// Burst charge
inline Gfx GFX_DRONE_BURST_CHARGE{"drone_burst_charge.webp"};

// Gravitons
inline Gfx GFX_GRAVITON_BODY_BIG_MONO{"graviton_body_big_mono.webp"};
// Body and sucker come in a big and a small file, while the leg and the burst ring have one file
// each. A change to the leg picture therefore can't be made for one size alone without adding a
// global.
inline Gfx GFX_GRAVITON_BODY_SMALL_MONO{"graviton_body_small_mono.webp"};
inline Gfx GFX_GRAVITON_BURST_RING{"graviton_burst_ring.webp"};
inline Gfx GFX_GRAVITON_LEG{"graviton_leg.webp"};
inline Gfx GFX_GRAVITON_SUCKER_BIG_MONO{"graviton_sucker_big_mono.webp"};
inline Gfx GFX_GRAVITON_SUCKER_SMALL_MONO{"graviton_sucker_small_mono.webp"};

// HUD
inline Gfx GFX_HUD_HEALTH_POINT{"hud_health_point.webp"};
inline Gfx GFX_HUD_BONUS_HEALTH_POINT{"hud_bonus_health_point.webp"};
inline Gfx GFX_HUD_DAMAGE_OVERLAY{"hud_damage_overlay.webp"};
// The bare name is easy to confuse with the boost, collision, death and stun indicators, which are
// separate files in other groups. This one is paired with GFX_INDICATOR_BLINK.
inline Gfx GFX_INDICATOR{"indicator.webp"};
inline Gfx GFX_INDICATOR_BLINK{"indicator_blink.webp"};

// Special-zone drain particles
inline Gfx GFX_PARTICLE_INFECT{"particle_infect.webp"};

// Plasma
inline Gfx GFX_PLASMA_CORE{"plasma_core.webp"};
inline Gfx GFX_PLASMA_SPIKE{"plasma_spike.webp"};

// Menu widgets and buttons
inline Gfx GFX_MENU_BACK_BUTTON{"menu_back_button.webp"};
// Not the same picture as GFX_MENU_HIGHLIGHT, which is declared with the menu decorations. The
// GFX_MENU_ prefix isn't confined to this group either: the game modes, volume settings and
// trophies carry it too.
inline Gfx GFX_MENU_BUTTON_HIGHLIGHT{"menu_button_highlight.webp"};
inline Gfx GFX_MENU_BUTTON_FILL{"menu_button_fill.webp"};
inline Gfx GFX_MENU_CELL_BACKGROUND{"menu_cell_background.webp"};
inline Gfx GFX_MENU_BOOSTER_CELL{"menu_booster_cell.webp"};
inline Gfx GFX_MENU_COUNTER_BACKGROUND{"menu_counter_background.webp"};
inline Gfx GFX_MENU_LINK{"menu_link.webp"};
inline Gfx GFX_MENU_BACKGROUND_INNER{"menu_background_inner.webp"};
inline Gfx GFX_MENU_BACKGROUND_OUTER{"menu_background_outer.webp"};
inline Gfx GFX_MENU_BUTTON_BACKGROUND_INNER{"menu_button_background_inner.webp"};
inline Gfx GFX_MENU_BUTTON_BACKGROUND_OUTER{"menu_button_background_outer.webp"};
inline Gfx GFX_MENU_BUY_BUTTON{"menu_buy_button.webp"};
inline Gfx GFX_MENU_CONTINUE{"menu_continue.webp"};
// Low, medium and high stand in rising order and keep it in the table, at positions 65 to 67.
// There are three steps here, against four for each volume setting.
inline Gfx GFX_MENU_SENSITIVITY_LOW{"menu_sensitivity_low.webp"};
inline Gfx GFX_MENU_SENSITIVITY_MEDIUM{"menu_sensitivity_medium.webp"};
inline Gfx GFX_MENU_SENSITIVITY_HIGH{"menu_sensitivity_high.webp"};
inline Gfx GFX_MENU_ACCEPT{"menu_accept.webp"};
inline Gfx GFX_MENU_EXIT{"menu_exit.webp"};
inline Gfx GFX_MENU_LOGO{"menu_logo.webp"};
inline Gfx GFX_MENU_FACEBOOK{"menu_facebook.webp"};
inline Gfx GFX_MENU_PAUSE{"menu_pause.webp"};
inline Gfx GFX_MENU_RESTART{"menu_restart.webp"};
inline Gfx GFX_MENU_SETTINGS_BUTTON{"menu_settings_button.webp"};
inline Gfx GFX_MENU_LEADERBOARD_BUTTON{"menu_leaderboard_button.webp"};
inline Gfx GFX_MENU_ENTER_FULLSCREEN{"menu_enter_fullscreen.webp"};
inline Gfx GFX_MENU_ENTER_WINDOWED_MODE{"menu_enter_windowed_mode.webp"};
inline Gfx GFX_MENU_CHANGE_RESOLUTION{"menu_change_resolution.webp"};

// Microbe shop
inline Gfx GFX_BACTERIA_BUY_BUTTON{"bacteria_buy_button.webp"};
// The three kind buttons are ordered fast, normal, slow, which is the order of their names and not
// a rank. An index taken from a list of kinds in another order would show the wrong button, so
// match them by name.
inline Gfx GFX_BACTERIA_FAST_BUTTON{"bacteria_fast_button.webp"};
inline Gfx GFX_BACTERIA_NORMAL_BUTTON{"bacteria_normal_button.webp"};
inline Gfx GFX_BACTERIA_SLOW_BUTTON{"bacteria_slow_button.webp"};

// Game modes on the main menu
inline Gfx GFX_MENU_SURVIVAL{"menu_survival.webp"};
// There are three mode pictures but five worlds in resources/Levels.h: Infect covers Fuyamata and
// Hizuraku, and Survival covers Solumeri and Optiberi. A world can't be used as an index into
// these.
inline Gfx GFX_MENU_INFECT{"menu_infect.webp"};
inline Gfx GFX_MENU_TUTORIAL{"menu_tutorial.webp"};

// Drone pictures for tutorial popups
inline Gfx GFX_ENEMY_MINE{"enemy_mine.webp"};
inline Gfx GFX_ENEMY_HUNTER{"enemy_hunter.webp"};
inline Gfx GFX_ENEMY_HOPPER{"enemy_hopper.webp"};

// Arena objects and effects
inline Gfx GFX_NEAR_MISS_INDICATOR_V2{"near_miss_indicator_v2.webp"};
inline Gfx GFX_PARTICLE_BUBBLE{"particle_bubble.webp"};
inline Gfx GFX_PARTICLE_SPEEDUP{"particle_speedup.webp"};
// The _V2 ending, here and on the near-miss picture, is part of the file name as well. No global
// without the ending exists for either, so there is no older picture to fall back on.
inline Gfx GFX_PROXIMITY_INDICATOR_V2{"proximity_indicator_v2.webp"};
inline Gfx GFX_REPULSOR_BURST{"repulsor_burst.webp"};
inline Gfx GFX_SOLID{"solid.webp"};
inline Gfx GFX_SPAWN_POINT{"spawn_point.webp"};
inline Gfx GFX_STUN_INDICATOR{"stun_indicator.webp"};
inline Gfx GFX_STATIC_VEINS_CLUSTER{"static_veins_cluster.webp"};

// Walls
inline Gfx GFX_WALL_CONNECTOR{"wall_connector.webp"};
inline Gfx GFX_WALL_NODE{"wall_node.webp"};
inline Gfx GFX_WALL_SEGMENT{"wall_segment.webp"};
// The solid pictures repeat the three wall parts in the same order, so in the table each lies
// three places after its plain one: the connector is at 98 and its solid form at 101. Keep both
// runs in step when adding a wall part.
inline Gfx GFX_WALL_CONNECTOR_SOLID{"wall_connector_solid.webp"};
inline Gfx GFX_WALL_NODE_SOLID{"wall_node_solid.webp"};
inline Gfx GFX_WALL_SEGMENT_SOLID{"wall_segment_solid.webp"};

// Bursts: one file, two globals (warm-up screen; player, zones and menus)
inline Gfx GFX_WARMUP_BURST{"warmup_burst.webp"};
// A separate object from GFX_WARMUP_BURST although both name warmup_burst.webp, so a change made
// to one global isn't made to the other. Replacing the file changes both bursts on screen. Both
// are in gfxResources, at 104 and 105, which is why 197 entries stand for only 196 different file
// names.
inline Gfx GFX_BURST{"warmup_burst.webp"};

// Special zones
inline Gfx GFX_ZONE_CORE{"zone_core.webp"};
inline Gfx GFX_ZONE_FULL{"zone_full.webp"};
inline Gfx GFX_ZONE_FULL_DENSE{"zone_full_dense.webp"};

// Special ability
inline Gfx GFX_SPECIAL_GLOW{"special_glow.webp"};
inline Gfx GFX_SPECIAL_MOVE_SWIRL{"special_move_swirl.webp"};

// Sensors
inline Gfx GFX_SENSOR{"sensor.webp"};

// Studio mark on the splash screen
inline Gfx GFX_HARROWMEDE{"harrowmede.webp"};

// Tutorial popup icons
inline Gfx GFX_TUTORIAL_ICON_CONTROLS_DESKTOP{"tutorial_icon_controls_desktop.webp"};
// The popup icons have files of their own even where an arena object has a similar name: this
// isn't GFX_SPAWN_POINT. New art for the object leaves the popup showing the old look until its
// icon is changed too.
inline Gfx GFX_TUTORIAL_ICON_SPAWN_POINT{"tutorial_icon_spawn_point.webp"};
inline Gfx GFX_TUTORIAL_ICON_DANGER_INDICATOR{"tutorial_icon_danger_indicator.webp"};
inline Gfx GFX_TUTORIAL_ICON_GRAVITONS{"tutorial_icon_gravitons.webp"};
inline Gfx GFX_TUTORIAL_ICON_BUBBLE_TRAP{"tutorial_icon_bubble_trap.webp"};
inline Gfx GFX_TUTORIAL_ICON_DEBRIS{"tutorial_icon_debris.webp"};
inline Gfx GFX_TUTORIAL_ICON_DEBRIS_SPIKY{"tutorial_icon_debris_spiky.webp"};
inline Gfx GFX_TUTORIAL_ICON_OPTIONAL_INDICATOR{"tutorial_icon_optional_indicator.webp"};
inline Gfx GFX_TUTORIAL_ICON_TARGET_INDICATOR{"tutorial_icon_target_indicator.webp"};
inline Gfx GFX_TUTORIAL_ICON_ZONE_NORMAL{"tutorial_icon_zone_normal.webp"};
inline Gfx GFX_TUTORIAL_ICON_ZONE_SHIELDED{"tutorial_icon_zone_shielded.webp"};

// Input-device notifications
inline Gfx GFX_NOTIFICATION_KEYBOARD{"notification_keyboard.webp"};
inline Gfx GFX_NOTIFICATION_MOUSE{"notification_mouse.webp"};
inline Gfx GFX_NOTIFICATION_JOYPAD{"notification_joypad.webp"};
inline Gfx GFX_NOTIFICATION_MOTION{"notification_motion.webp"};
inline Gfx GFX_NOTIFICATION_MOTION_ANIMATION{"notification_motion_animation.webp"};

// Results-screen bonuses
inline Gfx GFX_BONUS_ICON_TIME{"bonus_icon_time.webp"};
inline Gfx GFX_BONUS_ICON_HEALTH{"bonus_icon_health.webp"};

// Menu decorations and volume settings
inline Gfx GFX_MENU_HIGHLIGHT{"menu_highlight.webp"};
// Effects and music each have pictures 0 to 3, so a level of 4 has none. Separate globals needn't
// lie side by side in memory, so stepping a pointer from this one to the next isn't allowed. In
// gfxResources the two runs start at 132 and 136, which puts music level 2 at 138, but an entry
// added earlier shifts both.
inline Gfx GFX_MENU_SFX_VOLUME_0{"menu_sfx_volume_0.webp"};
inline Gfx GFX_MENU_SFX_VOLUME_1{"menu_sfx_volume_1.webp"};
inline Gfx GFX_MENU_SFX_VOLUME_2{"menu_sfx_volume_2.webp"};
inline Gfx GFX_MENU_SFX_VOLUME_3{"menu_sfx_volume_3.webp"};
inline Gfx GFX_MENU_MUSIC_VOLUME_0{"menu_music_volume_0.webp"};
inline Gfx GFX_MENU_MUSIC_VOLUME_1{"menu_music_volume_1.webp"};
inline Gfx GFX_MENU_MUSIC_VOLUME_2{"menu_music_volume_2.webp"};
inline Gfx GFX_MENU_MUSIC_VOLUME_3{"menu_music_volume_3.webp"};
inline Gfx GFX_MENU_ALPHA_BACKGROUND{"menu_alpha_background.webp"};
inline Gfx GFX_MENU_NOTIFICATION_BACKGROUND{"menu_notification_background.webp"};

// Mouse cursors
inline Gfx GFX_CURSOR_MENU{"cursor_menu.webp"};
inline Gfx GFX_CURSOR_GAME{"cursor_game.webp"};

// Grades: trophies and badges
inline Gfx GFX_MENU_ICON_TROPHY_GOLD{"menu_icon_trophy_gold.webp"};
// Gold comes first here, while the Trophy enum rises from None through Bronze and Silver to Gold.
// A Trophy value therefore can't serve as an offset into these pictures: Gold is 3 in the enum but
// first in this run. Trophy::None has no picture and needs its own case.
inline Gfx GFX_MENU_ICON_TROPHY_SILVER{"menu_icon_trophy_silver.webp"};
inline Gfx GFX_MENU_ICON_TROPHY_BRONZE{"menu_icon_trophy_bronze.webp"};
inline Gfx GFX_MENU_ICON_TROPHY_GOLD_BADGE{"menu_icon_trophy_gold_badge.webp"};
inline Gfx GFX_MENU_ICON_TROPHY_SILVER_BADGE{"menu_icon_trophy_silver_badge.webp"};
inline Gfx GFX_MENU_ICON_TROPHY_BRONZE_BADGE{"menu_icon_trophy_bronze_badge.webp"};

// Level thumbnails
inline Gfx GFX_ICON_TUTORIAL_1{"icon_tutorial_1.webp"};
// Each of the 22 thumbnails is used by one level in resources/Levels.h. The Level constructor
// takes the Gfx by value, so a level keeps its own object, apart from the global that gfxResources
// points to. The copy is made at program start, which is why these must be built before the
// levels.
inline Gfx GFX_ICON_TUTORIAL_2{"icon_tutorial_2.webp"};
inline Gfx GFX_ICON_TUTORIAL_3{"icon_tutorial_3.webp"};
inline Gfx GFX_ICON_TUTORIAL_4{"icon_tutorial_4.webp"};
inline Gfx GFX_ICON_PING_PONG{"icon_ping_pong.webp"};
inline Gfx GFX_ICON_INFECT_WAVES{"icon_infect_waves.webp"};
inline Gfx GFX_ICON_UNCERTAINTY{"icon_uncertainty.webp"};
// The number follows the arena file, not the order of play: this one goes with
// survival_pure_waves_01.bin, the first level of Optiberi, while number 2 belongs to a level of
// the earlier world Solumeri.
inline Gfx GFX_ICON_PURE_WAVES_1{"icon_pure_waves_1.webp"};
inline Gfx GFX_ICON_PURE_WAVES_2{"icon_pure_waves_2.webp"};
inline Gfx GFX_ICON_TRAPS{"icon_traps.webp"};
inline Gfx GFX_ICON_HEART{"icon_heart.webp"};
inline Gfx GFX_ICON_REPULSIVE{"icon_repulsive.webp"};
inline Gfx GFX_ICON_DEGENERATING{"icon_degenerating.webp"};
inline Gfx GFX_ICON_GRAVITON_SLALOM{"icon_graviton_slalom.webp"};
inline Gfx GFX_ICON_MEGAHEX{"icon_megahex.webp"};
inline Gfx GFX_ICON_BARRIER{"icon_barrier.webp"};
inline Gfx GFX_ICON_SPIRAL{"icon_spiral.webp"};
inline Gfx GFX_ICON_NEURON_NETWORK{"icon_neuron_network.webp"};
inline Gfx GFX_ICON_RANDOM_1{"icon_random_1.webp"};
inline Gfx GFX_ICON_RACE{"icon_race.webp"};
inline Gfx GFX_ICON_HELL{"icon_hell.webp"};
inline Gfx GFX_ICON_RACE_LOOPY{"icon_race_loopy.webp"};

// Booster slots
inline Gfx GFX_BOOSTER_SLOT_ICON_ONE{"booster_slot_icon_one.webp"};
inline Gfx GFX_BOOSTER_SLOT_ICON_TWO{"booster_slot_icon_two.webp"};
inline Gfx GFX_BOOSTER_SLOT_ICON_SPECIAL{"booster_slot_icon_special.webp"};
inline Gfx GFX_BOOSTER_SLOT_ICON_SPECIAL_OPAQUE{"booster_slot_icon_special_opaque.webp"};

// Booster icons, one per kind and level
inline Gfx GFX_BOOSTER_ICON_ACCELERATION_1{"booster_icon_acceleration_1.webp"};
// Six kinds, from acceleration to agility, have a level 1 and a level 2 picture, which makes the
// first 12 of the 21 icons. A third level would need a new global for each kind.
inline Gfx GFX_BOOSTER_ICON_ACCELERATION_2{"booster_icon_acceleration_2.webp"};
inline Gfx GFX_BOOSTER_ICON_SHOCKWAVE_1{"booster_icon_shockwave_1.webp"};
inline Gfx GFX_BOOSTER_ICON_SHOCKWAVE_2{"booster_icon_shockwave_2.webp"};
inline Gfx GFX_BOOSTER_ICON_POST_HIT_IMMUNITY_1{"booster_icon_post_hit_immunity_1.webp"};
inline Gfx GFX_BOOSTER_ICON_POST_HIT_IMMUNITY_2{"booster_icon_post_hit_immunity_2.webp"};
inline Gfx GFX_BOOSTER_ICON_SPECIAL_COOLDOWN_1{"booster_icon_special_cooldown_1.webp"};
inline Gfx GFX_BOOSTER_ICON_SPECIAL_COOLDOWN_2{"booster_icon_special_cooldown_2.webp"};
inline Gfx GFX_BOOSTER_ICON_PLASMA_MAGNET_1{"booster_icon_plasma_magnet_1.webp"};
inline Gfx GFX_BOOSTER_ICON_PLASMA_MAGNET_2{"booster_icon_plasma_magnet_2.webp"};
inline Gfx GFX_BOOSTER_ICON_AGILITY_1{"booster_icon_agility_1.webp"};
inline Gfx GFX_BOOSTER_ICON_AGILITY_2{"booster_icon_agility_2.webp"};
// From here on the nine icons have no level number, so a lookup that adds a level to the kind
// finds nothing for them. They need to be picked by kind alone.
inline Gfx GFX_BOOSTER_ICON_NORMAL_EXTRA_BONUS_HP{"booster_icon_normal_extra_bonus_hp.webp"};
inline Gfx GFX_BOOSTER_ICON_SPECIAL_BOOST{"booster_icon_special_boost.webp"};
inline Gfx GFX_BOOSTER_ICON_SPECIAL_SHOCKWAVE{"booster_icon_special_shockwave.webp"};
inline Gfx GFX_BOOSTER_ICON_FAST_STUN_EFFECT{"booster_icon_fast_stun_effect.webp"};
inline Gfx GFX_BOOSTER_ICON_FAST_SPECIAL_RANGE{"booster_icon_fast_special_range.webp"};
inline Gfx GFX_BOOSTER_ICON_FAST_INFECT_RATE{"booster_icon_fast_infect_rate.webp"};
inline Gfx GFX_BOOSTER_ICON_SLOW_SPECIAL_DURATION{"booster_icon_slow_special_duration.webp"};
inline Gfx GFX_BOOSTER_ICON_SLOW_LOWER_EXTRA_HP_REQ{"booster_icon_slow_lower_extra_hp_req.webp"};
inline Gfx GFX_BOOSTER_ICON_SLOW_SPECIAL_REPULSOR{"booster_icon_slow_special_repulsor.webp"};

// Everything the splash screen loads into the texture cache, in load order.
inline constexpr std::size_t kGfxResourceCount = 197;
// The explicit size catches only one kind of mismatch. More than 197 entries don't compile, but
// fewer do, and the places left over become null: raising the count to 198 without an entry makes
// gfxResources[197] null for any loop that follows it. The pointers are const but the Gfx objects
// aren't, so a loader can change them through the table. The addresses are fixed before any
// constructor runs, yet an entry may be used only once its Gfx is built.
inline Gfx* const gfxResources[kGfxResourceCount] = {
    &GFX_BACTERIA_NORMAL_BODY_END,
    &GFX_BACTERIA_NORMAL_BODY_MAIN,
    &GFX_BACTERIA_NORMAL_TENTACLE,
    &GFX_BACTERIA_NORMAL_SPECIAL_INDICATOR,
    &GFX_BACTERIA_SLOW_BODY,
    &GFX_BACTERIA_SLOW_SPECIAL_INDICATOR,
    &GFX_BG_BLUR,
    &GFX_BG_PARTICLE_3,
    &GFX_BG_THICK,
    &GFX_BG_THIN,
    &GFX_BG_SET_2_THICK,
    &GFX_BG_SET_2_THIN,
    &GFX_BG_SET_2_PARTICLE_1,
    &GFX_BG_SET_2_PARTICLE_2,
    &GFX_BOOST_INDICATOR,
    &GFX_BTN_BACK_NORMAL,
    &GFX_BTN_BACK_SELECTED,
    &GFX_BTN_MINUS_NORMAL,
    &GFX_BTN_MINUS_SELECTED,
    &GFX_BTN_PLUS_NORMAL,
    &GFX_BTN_PLUS_SELECTED,
    &GFX_BUBBLE_TRAP_BODY,
    &GFX_BUBBLE_TRAP_BUBBLE,
    &GFX_BUBBLE_TRAP_LEG_1,
    &GFX_BUBBLE_TRAP_LEG_2,
    &GFX_CHECK_OFF_NORMAL,
    &GFX_CHECK_OFF_SELECTED,
    &GFX_CHECK_ON_NORMAL,
    &GFX_CHECK_ON_SELECTED,
    &GFX_COLLISION_INDICATOR,
    &GFX_DEATH_INDICATOR,
    &GFX_DEBRIS_BIG_BASE,
    &GFX_DEBRIS_BIG_INNER,
    &GFX_DEBRIS_SMALL_BASE,
    &GFX_DEBRIS_SMALL_INNER,
    &GFX_DEBRIS_SPIKES_BIG,
    &GFX_DEBRIS_SPIKES_SMALL,
    &GFX_DRONE_BURST_CHARGE,
    &GFX_GRAVITON_BODY_BIG_MONO,
    &GFX_GRAVITON_BODY_SMALL_MONO,
    &GFX_GRAVITON_BURST_RING,
    &GFX_GRAVITON_LEG,
    &GFX_GRAVITON_SUCKER_BIG_MONO,
    &GFX_GRAVITON_SUCKER_SMALL_MONO,
    &GFX_HUD_HEALTH_POINT,
    &GFX_HUD_BONUS_HEALTH_POINT,
    &GFX_HUD_DAMAGE_OVERLAY,
    &GFX_INDICATOR,
    &GFX_INDICATOR_BLINK,
    &GFX_PARTICLE_INFECT,
    &GFX_PLASMA_CORE,
    &GFX_PLASMA_SPIKE,
    &GFX_MENU_BACK_BUTTON,
    &GFX_MENU_BUTTON_HIGHLIGHT,
    &GFX_MENU_BUTTON_FILL,
    &GFX_MENU_CELL_BACKGROUND,
    &GFX_MENU_BOOSTER_CELL,
    &GFX_MENU_COUNTER_BACKGROUND,
    &GFX_MENU_LINK,
    &GFX_MENU_BACKGROUND_INNER,
    &GFX_MENU_BACKGROUND_OUTER,
    &GFX_MENU_BUTTON_BACKGROUND_INNER,
    &GFX_MENU_BUTTON_BACKGROUND_OUTER,
    &GFX_MENU_BUY_BUTTON,
    &GFX_MENU_CONTINUE,
    &GFX_MENU_SENSITIVITY_LOW,
    &GFX_MENU_SENSITIVITY_MEDIUM,
    &GFX_MENU_SENSITIVITY_HIGH,
    &GFX_MENU_ACCEPT,
    &GFX_MENU_EXIT,
    &GFX_MENU_LOGO,
    &GFX_MENU_FACEBOOK,
    &GFX_MENU_PAUSE,
    &GFX_MENU_RESTART,
    &GFX_MENU_SETTINGS_BUTTON,
    &GFX_MENU_LEADERBOARD_BUTTON,
    &GFX_MENU_ENTER_FULLSCREEN,
    &GFX_MENU_ENTER_WINDOWED_MODE,
    &GFX_MENU_CHANGE_RESOLUTION,
    &GFX_BACTERIA_BUY_BUTTON,
    &GFX_BACTERIA_FAST_BUTTON,
    &GFX_BACTERIA_NORMAL_BUTTON,
    &GFX_BACTERIA_SLOW_BUTTON,
    &GFX_MENU_SURVIVAL,
    &GFX_MENU_INFECT,
    &GFX_MENU_TUTORIAL,
    &GFX_ENEMY_MINE,
    &GFX_ENEMY_HUNTER,
    &GFX_ENEMY_HOPPER,
    &GFX_NEAR_MISS_INDICATOR_V2,
    &GFX_PARTICLE_BUBBLE,
    &GFX_PARTICLE_SPEEDUP,
    &GFX_PROXIMITY_INDICATOR_V2,
    &GFX_REPULSOR_BURST,
    &GFX_SOLID,
    &GFX_SPAWN_POINT,
    &GFX_STUN_INDICATOR,
    &GFX_STATIC_VEINS_CLUSTER,
    &GFX_WALL_CONNECTOR,
    &GFX_WALL_NODE,
    &GFX_WALL_SEGMENT,
    &GFX_WALL_CONNECTOR_SOLID,
    &GFX_WALL_NODE_SOLID,
    &GFX_WALL_SEGMENT_SOLID,
    &GFX_WARMUP_BURST,
    &GFX_BURST,
    &GFX_ZONE_CORE,
    &GFX_ZONE_FULL,
    &GFX_ZONE_FULL_DENSE,
    &GFX_SPECIAL_GLOW,
    &GFX_SPECIAL_MOVE_SWIRL,
    &GFX_SENSOR,
    &GFX_HARROWMEDE,
    &GFX_TUTORIAL_ICON_CONTROLS_DESKTOP,
    &GFX_TUTORIAL_ICON_SPAWN_POINT,
    &GFX_TUTORIAL_ICON_DANGER_INDICATOR,
    &GFX_TUTORIAL_ICON_GRAVITONS,
    &GFX_TUTORIAL_ICON_BUBBLE_TRAP,
    &GFX_TUTORIAL_ICON_DEBRIS,
    &GFX_TUTORIAL_ICON_DEBRIS_SPIKY,
    &GFX_TUTORIAL_ICON_OPTIONAL_INDICATOR,
    &GFX_TUTORIAL_ICON_TARGET_INDICATOR,
    &GFX_TUTORIAL_ICON_ZONE_NORMAL,
    &GFX_TUTORIAL_ICON_ZONE_SHIELDED,
    &GFX_NOTIFICATION_KEYBOARD,
    &GFX_NOTIFICATION_MOUSE,
    &GFX_NOTIFICATION_JOYPAD,
    &GFX_NOTIFICATION_MOTION,
    &GFX_NOTIFICATION_MOTION_ANIMATION,
    &GFX_BONUS_ICON_TIME,
    &GFX_BONUS_ICON_HEALTH,
    &GFX_MENU_HIGHLIGHT,
    &GFX_MENU_SFX_VOLUME_0,
    &GFX_MENU_SFX_VOLUME_1,
    &GFX_MENU_SFX_VOLUME_2,
    &GFX_MENU_SFX_VOLUME_3,
    &GFX_MENU_MUSIC_VOLUME_0,
    &GFX_MENU_MUSIC_VOLUME_1,
    &GFX_MENU_MUSIC_VOLUME_2,
    &GFX_MENU_MUSIC_VOLUME_3,
    &GFX_MENU_ALPHA_BACKGROUND,
    &GFX_MENU_NOTIFICATION_BACKGROUND,
    &GFX_CURSOR_MENU,
    &GFX_CURSOR_GAME,
    &GFX_MENU_ICON_TROPHY_GOLD,
    &GFX_MENU_ICON_TROPHY_SILVER,
    &GFX_MENU_ICON_TROPHY_BRONZE,
    &GFX_MENU_ICON_TROPHY_GOLD_BADGE,
    &GFX_MENU_ICON_TROPHY_SILVER_BADGE,
    &GFX_MENU_ICON_TROPHY_BRONZE_BADGE,
    &GFX_ICON_TUTORIAL_1,
    &GFX_ICON_TUTORIAL_2,
    &GFX_ICON_TUTORIAL_3,
    &GFX_ICON_TUTORIAL_4,
    &GFX_ICON_PING_PONG,
    &GFX_ICON_INFECT_WAVES,
    &GFX_ICON_UNCERTAINTY,
    &GFX_ICON_PURE_WAVES_1,
    &GFX_ICON_PURE_WAVES_2,
    &GFX_ICON_TRAPS,
    &GFX_ICON_HEART,
    &GFX_ICON_REPULSIVE,
    &GFX_ICON_DEGENERATING,
    &GFX_ICON_GRAVITON_SLALOM,
    &GFX_ICON_MEGAHEX,
    &GFX_ICON_BARRIER,
    &GFX_ICON_SPIRAL,
    &GFX_ICON_NEURON_NETWORK,
    &GFX_ICON_RANDOM_1,
    &GFX_ICON_RACE,
    &GFX_ICON_HELL,
    &GFX_ICON_RACE_LOOPY,
    &GFX_BOOSTER_SLOT_ICON_ONE,
    &GFX_BOOSTER_SLOT_ICON_TWO,
    &GFX_BOOSTER_SLOT_ICON_SPECIAL,
    &GFX_BOOSTER_SLOT_ICON_SPECIAL_OPAQUE,
    &GFX_BOOSTER_ICON_ACCELERATION_1,
    &GFX_BOOSTER_ICON_ACCELERATION_2,
    &GFX_BOOSTER_ICON_SHOCKWAVE_1,
    &GFX_BOOSTER_ICON_SHOCKWAVE_2,
    &GFX_BOOSTER_ICON_POST_HIT_IMMUNITY_1,
    &GFX_BOOSTER_ICON_POST_HIT_IMMUNITY_2,
    &GFX_BOOSTER_ICON_SPECIAL_COOLDOWN_1,
    &GFX_BOOSTER_ICON_SPECIAL_COOLDOWN_2,
    &GFX_BOOSTER_ICON_PLASMA_MAGNET_1,
    &GFX_BOOSTER_ICON_PLASMA_MAGNET_2,
    &GFX_BOOSTER_ICON_AGILITY_1,
    &GFX_BOOSTER_ICON_AGILITY_2,
    &GFX_BOOSTER_ICON_NORMAL_EXTRA_BONUS_HP,
    &GFX_BOOSTER_ICON_SPECIAL_BOOST,
    &GFX_BOOSTER_ICON_SPECIAL_SHOCKWAVE,
    &GFX_BOOSTER_ICON_FAST_STUN_EFFECT,
    &GFX_BOOSTER_ICON_FAST_SPECIAL_RANGE,
    &GFX_BOOSTER_ICON_FAST_INFECT_RATE,
    &GFX_BOOSTER_ICON_SLOW_SPECIAL_DURATION,
    &GFX_BOOSTER_ICON_SLOW_LOWER_EXTRA_HP_REQ,
    &GFX_BOOSTER_ICON_SLOW_SPECIAL_REPULSOR,
};
