#pragma once

#include <string>

#include "Vec2.h"
#include "menu/BioMenuItem.h"

class BioMenu;
class BioMenuScene;
class TessivarScene;
struct Level;

// What the menu screens do around a run: they put up the pause menu and
// the results over it, and start, restart or hand it to another device.

// Makes the run open this game's pause menu and results screen, and has the
// player told on a menu screen when their progress is at risk (see
// SaveNotices). Called once at start-up, before the first run.
void installRunScenes();

// The control scheme a device stands for: mouse 1, keyboard 2, gamepad 4;
// anything else (no device, touch) plays with the keyboard.
int controlSchemeForSource(BioInputSource source);

// The run goes on with the device that pressed: when that is another scheme
// than the run's, no scheme steers until the run's warm-up hands control to
// the new one.
void switchRunControl(TessivarScene* run, BioInputSource source);

// Silence before a run starts or restarts: every sound stops, looping
// effects are forgotten and no music counts as playing, so the run starts
// its own.
void stopAllAudio();

// The level the run plays, or null.
Level* levelOf(TessivarScene* run);

// From a screen over the run: the run starts again from the beginning,
// in silence, with the device that pressed.
void restartRun(TessivarScene* run, BioInputSource source);

// From a screen over the run: that screen and the run go together, in one
// frame, so the menu below comes back with its music playing (the run
// silences everything as it goes, before the menu enters).
void leaveRun(TessivarScene* run);

// A floating item of the page whose node carries one centred menu text:
// the titles and lines of the screens over a run.
void addTextItem(BioMenuScene* scene, BioMenu* page, const cocos2d::Vec2& at, std::string text, float sizeFactor,
                 const BioMenuItem::Animation& animation);
