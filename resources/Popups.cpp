/*
 * Holds the tutorial texts as global Popup objects, with a table that finds them by key at run
 * time. A popup built with an image copies that image's name as its own; one built from text alone
 * has an empty name. One popup stores a function instead of a text, so its wording is made when
 * Popup::getText is called: the function asks controlSchemeInUse which device is in use and
 * returns the matching sentence. Until that hook is installed, just the general sentence about
 * microbes comes back.
 */
#include "resources/Popups.h"

#include "resources/Images.h"

// Built after the images whose names they copy (Images.h comes first).
Popup TUTORIAL_CONTROLS{GFX_TUTORIAL_ICON_CONTROLS_DESKTOP,
    "You can use keyboard, mouse or gamepad to control your microbe."};
// The function is stored here, not called; it runs when getText is given a director. Its hook,
// controlSchemeInUse, is defined further down and filled in later, so the text could not be built
// at this point. The popup's own `text` stays empty.
Popup TUTORIAL_SPECIAL_MOVE{Popup::TextFunction(specialAbilityHintText)};
Popup TUTORIAL_DRONE_LIFE_LIMIT{"Most ANTIBODIES have limited lifetime. Run away long enough, and they will die off."};
Popup TUTORIAL_SURVIVE_GOAL{"Your goal is to survive until all ANTIBODIES perish."};
Popup TUTORIAL_SPAWN_POINT{GFX_TUTORIAL_ICON_SPAWN_POINT,
    "This is a LYMPHOCYTE. ANTIBODIES are born here."};
Popup TUTORIAL_DANGER_INDICATOR{GFX_TUTORIAL_ICON_DANGER_INDICATOR,
    "This icon indicates danger."};
Popup TUTORIAL_GETTING_HIT{"You are hit! Shock wave pushes ANTIBODIES back. You die after losing all health points."};
Popup TUTORIAL_PLASMA{GFX_PLASMA_CORE,
    "Pick up PLASMA that ANTIBODIES drop upon death for points and extra health."};
Popup TUTORIAL_PLASMA_2{GFX_BOOSTER_SLOT_ICON_ONE,
    "PLASMA is also used to unlock new arenas and buy power-ups."};
Popup TUTORIAL_GRAVITONS{GFX_TUTORIAL_ICON_GRAVITONS,
    "MITOCHONDRIA push or pull things near them. They can also produce shock waves."};
Popup TUTORIAL_BUBBLE_TRAPS{GFX_TUTORIAL_ICON_BUBBLE_TRAP,
    "When THROMBOCYTES pop, enemies spill out. But you also get points for that."};
Popup TUTORIAL_DEBRIS{GFX_TUTORIAL_ICON_DEBRIS,
    "MEGAKARYOCYTES are harmless to you. They will break up when hit, awarding some points."};
Popup TUTORIAL_DEBRIS_SPIKY{GFX_TUTORIAL_ICON_DEBRIS_SPIKY,
    "Watch out! The red ones are dangerous."};
Popup TUTORIAL_OPTIONAL_INDICATOR{GFX_TUTORIAL_ICON_OPTIONAL_INDICATOR,
    "Point of interest indicates interesting things or optional goals. Go there."};
Popup TUTORIAL_SENSOR{GFX_SENSOR,
    "NEURONS like this one usually activate other things on the arena. Go on, try it out!"};
Popup TUTORIAL_ADVANCED_FINISHED{"That's it! We're done here, you're ready to learn about infecting and surviving."};
Popup TUTORIAL_INFECT_GOAL{"In INFECT mode your goal is to infect all targets - LYMPH NODES."};
Popup TUTORIAL_TARGET_INDICATOR{GFX_TUTORIAL_ICON_TARGET_INDICATOR,
    "This is a target indicator. Better go there."};
Popup TUTORIAL_INFECT_ZONE{GFX_TUTORIAL_ICON_ZONE_NORMAL,
    "Infect this LYMPH NODE! Move over it to infect."};
Popup TUTORIAL_MINES{GFX_ENEMY_MINE,
    "These ANTIBODIES are sleeping. Don't get near them or they'll bite."};
Popup TUTORIAL_ZONE_SHIELD{GFX_TUTORIAL_ICON_ZONE_SHIELDED,
    "Some LYMPH NODES have extra protection that regenerates if you leave them alone."};
Popup TUTORIAL_REGENERATING_ZONES{"Some LYMPH NODES can regenerate. Try not to leave their perimeter."};
Popup TUTORIAL_TIME_BONUS{"Good job! All LYMPH NODES infected. You also get bonus points for finishing some infect arenas quickly."};
Popup TUTORIAL_SURVIVAL_GOAL{"In SURVIVAL mode you play until the end. Earn points by surviving waves of ANTIBODIES."};
Popup TUTORIAL_BONUS_ZONE{"Some SURVIVAL arenas contain optional LYMPH NODES that can be infected for extra points."};
Popup TUTORIAL_IMMORTAL_ZONE{GFX_ZONE_FULL_DENSE,
    "Notice no core on this LYMPH NODE. Such LYMPH NODES cannot be fully infected, but will award bonus points for every second you infect them."};
Popup TUTORIAL_ENEMY_CHARGE{GFX_ENEMY_HUNTER,
    "Watch out! If you let this ANTIBODY too close, it will charge towards you. You get extra points if it misses."};
Popup TUTORIAL_DRONE_HOPPER{GFX_ENEMY_HOPPER,
    "These ANTIBODIES move by charging towards you. Hard to avoid when close by, so keep your distance."};
Popup TUTORIAL_CHARGE_INDICATOR{"When those indicators align, the ANTIBODY will charge towards you."};
Popup TUTORIAL_BURSTING_ENEMY_INTRO{"Well done! You survived your first wave of ANTIBODIES. Now let's try a different ANTIBODY type."};
Popup TUTORIAL_WAVE_SURVIVED{"Congrats! You're still here. Let's crank up the difficulty and see how long you last."};

// Each key is the variable's own name. A new popup needs a definition, an extern declaration and a
// row here; without the row it can't be found by key. The table holds addresses of globals, so it
// owns nothing. Rows may stand in any order because the map sorts by key, but of two rows with the
// same key the first is kept and the second is silently dropped.
const std::map<std::string, Popup*> tutorialPopups = {
    {"TUTORIAL_CONTROLS", &TUTORIAL_CONTROLS},
    {"TUTORIAL_SPECIAL_MOVE", &TUTORIAL_SPECIAL_MOVE},
    {"TUTORIAL_DRONE_LIFE_LIMIT", &TUTORIAL_DRONE_LIFE_LIMIT},
    {"TUTORIAL_SURVIVE_GOAL", &TUTORIAL_SURVIVE_GOAL},
    {"TUTORIAL_SPAWN_POINT", &TUTORIAL_SPAWN_POINT},
    {"TUTORIAL_DANGER_INDICATOR", &TUTORIAL_DANGER_INDICATOR},
    {"TUTORIAL_GETTING_HIT", &TUTORIAL_GETTING_HIT},
    {"TUTORIAL_PLASMA", &TUTORIAL_PLASMA},
    {"TUTORIAL_PLASMA_2", &TUTORIAL_PLASMA_2},
    {"TUTORIAL_GRAVITONS", &TUTORIAL_GRAVITONS},
    {"TUTORIAL_BUBBLE_TRAPS", &TUTORIAL_BUBBLE_TRAPS},
    {"TUTORIAL_DEBRIS", &TUTORIAL_DEBRIS},
    {"TUTORIAL_DEBRIS_SPIKY", &TUTORIAL_DEBRIS_SPIKY},
    {"TUTORIAL_OPTIONAL_INDICATOR", &TUTORIAL_OPTIONAL_INDICATOR},
    {"TUTORIAL_SENSOR", &TUTORIAL_SENSOR},
    {"TUTORIAL_ADVANCED_FINISHED", &TUTORIAL_ADVANCED_FINISHED},
    {"TUTORIAL_INFECT_GOAL", &TUTORIAL_INFECT_GOAL},
    {"TUTORIAL_TARGET_INDICATOR", &TUTORIAL_TARGET_INDICATOR},
    {"TUTORIAL_INFECT_ZONE", &TUTORIAL_INFECT_ZONE},
    {"TUTORIAL_MINES", &TUTORIAL_MINES},
    {"TUTORIAL_ZONE_SHIELD", &TUTORIAL_ZONE_SHIELD},
    {"TUTORIAL_REGENERATING_ZONES", &TUTORIAL_REGENERATING_ZONES},
    {"TUTORIAL_TIME_BONUS", &TUTORIAL_TIME_BONUS},
    {"TUTORIAL_SURVIVAL_GOAL", &TUTORIAL_SURVIVAL_GOAL},
    {"TUTORIAL_BONUS_ZONE", &TUTORIAL_BONUS_ZONE},
    {"TUTORIAL_IMMORTAL_ZONE", &TUTORIAL_IMMORTAL_ZONE},
    {"TUTORIAL_ENEMY_CHARGE", &TUTORIAL_ENEMY_CHARGE},
    {"TUTORIAL_DRONE_HOPPER", &TUTORIAL_DRONE_HOPPER},
    {"TUTORIAL_CHARGE_INDICATOR", &TUTORIAL_CHARGE_INDICATOR},
    {"TUTORIAL_WAVE_SURVIVED", &TUTORIAL_WAVE_SURVIVED},
    {"TUTORIAL_BURSTING_ENEMY_INTRO", &TUTORIAL_BURSTING_ENEMY_INTRO},
};

// Calling an empty std::function throws std::bad_function_call, so code that uses this hook has to
// test it first, as specialAbilityHintText does.
std::function<int(GameDirector*)> controlSchemeInUse;

// Joins a sentence chosen by device to one that is the same for all devices. The director is
// handed to the hook without being looked at here, so the hook has to cope with whatever getText
// was given.
std::string specialAbilityHintText(GameDirector* director)
{
    std::string text;
    // An unset hook counts as 0. That, like any number outside 1 to 4, reaches the default and
    // leaves the device sentence empty.
    switch (controlSchemeInUse ? controlSchemeInUse(director) : 0) {
    case 1:
        text = "Click left mouse button to use special ability.";
        break;
    case 2:
        text = "Press space key to use special ability.";
        break;
    case 3:
        text = "Tap the screen to use special ability.";
        break;
    case 4:
        text = "Press 'A' gamepad button to use special ability.";
        break;
    default:
        break;
    }
    // The leading space separates the two sentences: scheme 2 gives "Press space key to use
    // special ability. Each microbe has its own special move."
    return text + " Each microbe has its own special move.";
}
