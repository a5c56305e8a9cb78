#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Types.h"
#include "menu/BioMenuItem.h"

class BioMenuButton;

struct Gfx;

// The game's look for its menus, shared by every screen.

// Every menu text, and the labels styled by hand like it.
inline constexpr cocos2d::Color4B menuTextColor{149, 47, 92, 255};
inline constexpr cocos2d::Color4B menuOutlineColor{101, 15, 44, 255};
// Plasma amounts and gains.
inline constexpr cocos2d::Color4B greenTextColor{0, 194, 0, 255};
inline constexpr cocos2d::Color4B greenOutlineColor{57, 180, 57, 255};

// How far the default float takes an item off its place each way (window
// diagonals), and the largest the default pulse makes it: layouts leave
// that much room.
inline constexpr float defaultItemFloat = 0.005f;
inline constexpr float defaultItemLargestScale = 1.04f;
// A slow float around the item's place (amplitude 0.005, period 10 s),
// drawn once for the whole game: every item using it moves alike.
extern const BioMenuItem::Animation defaultFloatingAnimation;
// That float plus a five-second pulse between scale 1.00 and 1.04: the
// items of the shop and the settings screens.
extern const BioMenuItem::Animation defaultItemAnimation;

// The fullscreen item's icon: what pressing it switches to.
extern const std::map<bool, const Gfx*> fullscreenIcons;

// Node tags of the themed elements, which the screens look up too.
namespace menu_tags {
constexpr int highlight = 2911;  // a button background's selection highlight
constexpr int outerRing = 2912;  // outer ring of a button or page background
constexpr int innerRing = 2913;  // inner ring
constexpr int buttonIcons = 14;  // icon container inside a button
constexpr int itemIcons = 15;    // state-icon container inside a themed item
} // namespace menu_tags

// The idle wobble (a value callback): the two rings of a button background
// breathe in opposite phase and skew slowly, driven by the button's clock.
// Pages, whose background has two children only, stay still.
void ringWobble(BioMenuObject* element, float value);
// The selection highlight (a selection callback): fades in at a random
// angle and sways while selected, fades out and hides when not.
void selectionHighlight(BioMenuButton* button, bool selected);
// The fade transition: a page fades its items, an opener button every part
// but its background.
void fadeTransition(BioMenuObject* element, float progress);

// Images with the state value each stands for, in the order they are added.
using StateIcons = std::vector<std::pair<std::string, int>>;
StateIcons stateIconsOf(const std::map<const Gfx*, int>& icons);
// Fills an element's node with a container (tagged `containerTag`) of square
// state icons of side `sideFactor` times the element's size, each tagged
// with its state value and visible only when that is the current state.
BioMenuObject::Callback makeStateIconCallback(StateIcons icons, std::function<int()> state, int containerTag,
                                              float sideFactor);
