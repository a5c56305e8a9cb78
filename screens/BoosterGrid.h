#pragma once

#include <functional>

#include "Geometry.h"

// Where the booster page's four cells stand and how large they are, worked
// out from the room the window gives them; the page makes its nodes from
// it. Places are in window diagonals from the window's middle, like every
// menu place; lengths in points where said.

// The least room between a cell's description and its buy buttons.
constexpr float boosterCellTextGap = 0.005f;

// The room the cells are laid out in.
struct BoosterGridRoom {
    cocos2d::Size window;  // points
    cocos2d::Size box;     // the 16:9 box the menus are laid out in (points)
    cocos2d::Rect counter; // the plasma counter's plate; empty when there is none
    float counterGap = 0.0f; // room kept around the counter and at the window's foot
    float cellAspect = 0.0f; // a cell frame's height over its width, as drawn
    bool fullscreen = true;
    // The tallest a booster's name and description stand together (points)
    // in a cell `cellWidth` points wide, their text factor `textFactor`.
    std::function<float(float cellWidth, float textFactor)> tallestTexts;
};

struct BoosterGrid {
    // The text factor of the cells' names and descriptions.
    float textFactor = 1.0f;
    // A cell's frame, in points: its width, and its height with `grow`, how
    // much it was stretched so that two lines of description fit above the
    // buy buttons.
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    float grow = 0.0f;
    // The cells' middles: 0 and 1 the upper row, left to right, 2 and 3 the
    // lower one.
    cocos2d::Vec2 cells[4];
    // A buy button's size, and where the left one, the one in the middle (a
    // cell of one offer) and the right one stand from their cell's middle.
    float buttonSize = 0.0f;
    cocos2d::Vec2 leftButton, middleButton, rightButton;
    // In points from a cell's middle: where its name stands (the foot of
    // the name) and the highest its name may rise inside the frame, and
    // the top of its buy buttons.
    float nameAt = 0.0f;
    float textCeiling = 0.0f;
    float buttonsTop = 0.0f;
};

// Two by two cells filling the room beside the plasma counter (narrower
// ones with more room between them in full screen, where windows are
// wide); where the counter's corner reaches into them (a 4:3 window) they
// come down below it together, or, where the window is too short for that,
// grow smaller. The cells grow taller where a booster's texts would not
// fit, into the room between the rows. The grid stands in the middle of
// the room the counter leaves it: of the whole box below the counter where
// the window is tall enough for it there, else of the box beside it.
BoosterGrid layOutBoosterGrid(const BoosterGridRoom& room);
