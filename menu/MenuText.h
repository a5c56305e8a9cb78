#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Geometry.h"
#include "Types.h"

namespace cocos2d {
class Label;
}

// Text and placement helpers every menu screen shares.

// A menu text: the menu font in the menu colours, its size 0.02 of the
// window diagonal times sizeFactor (never under smallestMenuFontSize),
// outlined (and spaced) as menuOutlineWidth says for that size. LEFT and
// RIGHT anchor the label at the middle of its left or right end, CENTER at
// its centre. A non-zero box wraps the text. Autoreleased, no parent; null
// (unstyled) when the font can't be opened.
cocos2d::Label* makeLabel(std::string text, float sizeFactor,
                          cocos2d::TextHAlignment alignment = cocos2d::TextHAlignment::CENTER,
                          const cocos2d::Size& dimensions = cocos2d::Size::ZERO);

// No menu text is made smaller than this (points) in the window open now:
// 16 in a 640 x 480 window, where capitals stand 11 pixels high and lower
// case 8, rising to 18.5 at 800 x 600 (capitals 13, lower case 9), so the
// larger of the small windows reads a little larger too; larger windows'
// text is large enough of itself.
float smallestMenuFontSize();

// The outline (whole pixels) of menu text drawn `drawnSize` points high. An
// outline eats into the holes of the letters from every side, and the
// font's are small: the eye of an "e" stands about a tenth of the size
// high. A twentieth of what the size has over 10 points keeps every hole
// (e, a, o, g, 0) open by a few pixels: text under 30 points has none, and
// the largest titles keep at most a pixel less than a twentieth of their
// size.
int menuOutlineWidth(float drawnSize);

// Shrinks a menu text to the scale `fit` works out for it (at most 1;
// `fit` may move it too). Drawn smaller, the text takes the outline (and
// the spacing) menuOutlineWidth gives its new size, and `fit` works it out
// again for the slimmer text.
void shrinkMenuText(cocos2d::Label* label, const std::function<float(cocos2d::Label*)>& fit);

// The offset at an angle (degrees, counter-clockwise from +x) and radius:
// how screens place items on rings and arcs.
cocos2d::Vec2 polarOffset(float degrees, float radius);

// "800 x 600": the text of a screen resolution.
std::string sizeText(const int& width, const int& height);

// A counted amount as the menus show it: "9999+" above 9999.
std::string countText(int value);

// Up to six places on a ring for the items of an options page, appended to
// `out`: three on the full radius 40 degrees apart from baseAngle + 20,
// one close to the centre, two at 0.7 of the radius on either side.
void ringSlotOffsets(std::vector<cocos2d::Vec2>& out, int count, float baseAngle, float radius);

// Where to put the centre of a box of `size` points whose centre should sit
// at `anchor` (fractions of the window), kept inside the window with a
// margin (fractions of the window) on each side: a box that would stick
// out is pushed back in, one too large for the window is centred on it.
// `offset` (points) is added last, to land in the host node's space.
cocos2d::Vec2 placeInWindow(const cocos2d::Vec2& anchor, const cocos2d::Size& size, const cocos2d::Size& margin,
                            const cocos2d::Vec2& offset);

// A box kept clear of a corner box of the window's top (both in window
// diagonals from the window's middle) by `gap`, for something floating
// `drift` each way: a box beside the corner or below it stays; one that
// reaches under it comes down until it clears it, or, where `foot` (the
// lowest it may reach) is in the way, shrinks about its middle, keeping its
// proportions, to fit between the two. An empty corner keeps every box.
cocos2d::Rect keepClearOfCorner(cocos2d::Rect box, const cocos2d::Rect& corner, float foot, float gap, float drift);
