#pragma once

// The tutorial texts that the tutorial arenas' scripts show by key. A popup
// with a name shows that image as its icon.

#include <functional>
#include <map>
#include <string>

#include "resources/Resource.h"

extern Popup TUTORIAL_CONTROLS;
extern Popup TUTORIAL_SPECIAL_MOVE;
extern Popup TUTORIAL_DRONE_LIFE_LIMIT;
extern Popup TUTORIAL_SURVIVE_GOAL;
extern Popup TUTORIAL_SPAWN_POINT;
extern Popup TUTORIAL_DANGER_INDICATOR;
extern Popup TUTORIAL_GETTING_HIT;
extern Popup TUTORIAL_PLASMA;
extern Popup TUTORIAL_PLASMA_2;
extern Popup TUTORIAL_GRAVITONS;
extern Popup TUTORIAL_BUBBLE_TRAPS;
extern Popup TUTORIAL_DEBRIS;
extern Popup TUTORIAL_DEBRIS_SPIKY;
extern Popup TUTORIAL_OPTIONAL_INDICATOR;
extern Popup TUTORIAL_SENSOR;
extern Popup TUTORIAL_ADVANCED_FINISHED;
extern Popup TUTORIAL_INFECT_GOAL;
extern Popup TUTORIAL_TARGET_INDICATOR;
extern Popup TUTORIAL_INFECT_ZONE;
extern Popup TUTORIAL_MINES;
extern Popup TUTORIAL_ZONE_SHIELD;
extern Popup TUTORIAL_REGENERATING_ZONES;
extern Popup TUTORIAL_TIME_BONUS;
extern Popup TUTORIAL_SURVIVAL_GOAL;
extern Popup TUTORIAL_BONUS_ZONE;
extern Popup TUTORIAL_IMMORTAL_ZONE;
extern Popup TUTORIAL_ENEMY_CHARGE;
extern Popup TUTORIAL_DRONE_HOPPER;
extern Popup TUTORIAL_CHARGE_INDICATOR;
extern Popup TUTORIAL_WAVE_SURVIVED;
extern Popup TUTORIAL_BURSTING_ENEMY_INTRO;

// Every popup by the key scripts name it with (case-sensitive).
extern const std::map<std::string, Popup*> tutorialPopups;

// Which input device has control in the director's run, as a control
// scheme's source id (1 mouse, 2 keyboard, 3 motion, 4 gamepad; 0 when no
// scheme has control). The in-game runtime installs it; unset, no device
// is known.
extern std::function<int(GameDirector*)> controlSchemeInUse;

// The special-move hint, naming the device in use at the moment it is
// shown.
std::string specialAbilityHintText(GameDirector* director);
