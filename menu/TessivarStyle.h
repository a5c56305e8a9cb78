#pragma once

#include <map>

#include "Types.h"
#include "menu/BioMenuItem.h"

struct Gfx;

// The game's look for its menus, shared by every screen.

// Every menu text, and the labels styled by hand like it.
inline constexpr cocos2d::Color4B menuTextColor{149, 47, 92, 255};
inline constexpr cocos2d::Color4B menuOutlineColor{101, 15, 44, 255};
// Plasma amounts and gains.
inline constexpr cocos2d::Color4B greenTextColor{0, 194, 0, 255};
inline constexpr cocos2d::Color4B greenOutlineColor{57, 180, 57, 255};

// A slow float around the item's place (amplitude 0.005, period 10 s),
// drawn once for the whole game.
extern const BioMenuItem::Animation defaultFloatingAnimation;
// That float plus a five-second pulse between scale 1.00 and 1.04: the
// items of the shop and the settings screens.
extern const BioMenuItem::Animation defaultItemAnimation;

// The fullscreen item's icon: what pressing it switches to.
extern const std::map<bool, const Gfx*> fullscreenIcons;
