#pragma once

#include <functional>
#include <list>
#include <string>

#include "Geometry.h"
#include "menu/BioInputSource.h"

class BioMenu;
class BioMenuButton;
class BioMenuScene;
struct Music;

// The items of the settings screens (volume, display mode, resolution) and
// the page that lays them out on an arc. Volume changes apply at once; a
// display change is stored with a one-shot flag that brings the player
// back to the same screen, and the game restarts itself to apply it.

// Makes one item of an options page at a place (window diagonals); the
// index is the item's place in the list.
using OptionItemFactory = std::function<void(BioMenuScene* scene, BioMenu* menu, const cocos2d::Vec2& position, int index)>;

// A page opened by `opener`: the title, `decorations` bits of floating
// debris, the items on an arc (at most six) and a back button.
BioMenu* buildOptionsMenu(BioMenuScene* scene, BioMenuButton* opener, std::string title, int decorations,
                          const std::list<OptionItemFactory>& items);

// Sound effects: each press goes one level up, 3 wraps round to 0.
void addSfxVolumeItem(BioMenuScene* scene, BioMenu* menu, const cocos2d::Vec2& position, int index);
// Music, likewise; switching it on from 0 starts `music` when one is given.
void addMusicVolumeItem(BioMenuScene* scene, BioMenu* menu, const cocos2d::Vec2& position, Music* music);
// Fullscreen or windowed, named after the mode a press switches to.
void addFullscreenToggle(BioMenuScene* scene, BioMenu* menu, const cocos2d::Vec2& position, int index);

// The resolution page: 640 x 480, 800 x 600 and 1024 x 768, those the
// screen has room for; the window's present size is marked.
BioMenu* buildResolutionMenu(BioMenuScene* scene, BioMenuButton* opener);
// The same for a display with `room` for a window's drawing area (zero:
// unknown, room for all). When no listed size fits, the page shows the size
// the window opened at instead, and says why.
BioMenu* buildResolutionMenu(BioMenuScene* scene, BioMenuButton* opener, const cocos2d::Size& room);
// One resolution choice; the current one (`current`: the stored choice, or
// what it opened as on this screen) is marked and stays out of the picking.
void addResolutionChoice(int choice, int current, BioMenuScene* scene, BioMenu* menu, const cocos2d::Vec2& position,
                         int index);
// "800 x 600" for index 1 (the window sizes of resolutionForIndex).
std::string resolutionText(const int& index);

// ---- what the items do when pressed ----
void cycleSfxLevel(BioMenuButton* button, BioInputSource source);
void cycleMusicLevel(Music* music, BioMenuButton* button, BioInputSource source);
// Stores the other mode, asks for the settings screen after the restart,
// and restarts.
void toggleFullscreen(BioMenuButton* button, BioInputSource source);
// Nothing for the stored resolution; otherwise stores `index`, asks for the
// resolution screen after the restart, and restarts.
void applyResolution(int choice, int current, int index, BioMenuButton* button, BioInputSource source);
// 1 while the window is fullscreen, else 0.
int isFullscreen();
// "Windowed" in fullscreen, "Fullscreen" in a window.
void refreshFullscreenLabel(BioMenuButton* button);
