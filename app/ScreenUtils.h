#pragma once

#include <string>

#include "Geometry.h"

namespace cocos2d {
class Director;
}

// Small helpers the menus and screens share. Menus lay themselves out in
// units of the window diagonal, so they look the same at every window size.

// Letters a to z become A to Z; every other byte stays as it is.
std::string toUpper(std::string text);

// The box the menus are laid out in, in points: the whole window up to
// 16:9, the 16:9 box in its middle when the window is wider.
cocos2d::Size layoutBox();

// The length of the window's diagonal in points: the unit of every menu
// size and position. A window wider than 16:9 counts by the diagonal of
// the 16:9 box inside it, so the menus fit its height.
float windowDiagonal();

// A position given as fractions of the window, in window-diagonal units.
cocos2d::Vec2 fractionToDiagonalUnits(const cocos2d::Vec2& fraction);
// A size in points, in window-diagonal units.
cocos2d::Size pointsToDiagonalUnits(const cocos2d::Size& size);

// Pops the running scene and shows the one below through a cross-fade of
// the given duration; popping the last scene ends the director.
void popSceneWithCrossFade(cocos2d::Director* director, float duration);
