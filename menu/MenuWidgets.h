#pragma once

#include <functional>
#include <list>
#include <string>

#include "Geometry.h"

namespace cocos2d {
class Node;
class SpriteExt;
}

class BioMenu;
class BioMenuItem;
class BioMenuObject;
class BioMenuScene;
struct Gfx;

// Small building blocks several screens share. Sizes and places are in
// window diagonals unless said otherwise; what they make belongs to the
// menus, items and nodes they are given.

// The yes/no question over the current page, fading in as an overlay: the
// question (written into the string it is handed each time the page's
// nodes are made) above "No" and "Yes". A button answers, then steps back
// with the device that pressed it. Filed with the scene, not shown.
BioMenu* makeYesNoMenu(BioMenuScene* scene, std::function<void(std::string&)> question,
                       std::function<void(bool)> onAnswer);

// A notice over the current page, fading in as an overlay: the text in the
// middle of the window, wrapped (and made smaller when one of its lines,
// a path say, can't be wrapped to fit), above an "OK" button. While it is
// up, the page beneath shows nothing but its rings. OK, or a step back,
// closes it. Filed with the scene, not shown.
BioMenu* makeNoticeMenu(BioMenuScene* scene, std::string text);
// The notice's button (window diagonals), the room its caption takes
// below it and the gap kept around the text; the text's width (of the
// window's) and size (menu text size factor).
constexpr float noticeButtonSize = 0.12f;
constexpr float noticeCaptionRoom = 0.05f;
constexpr float noticeGap = 0.03f;
constexpr float noticeTextWidth = 0.8f;
constexpr float noticeTextSize = 1.4f;

// Fills `host` with a plasma counter: a plate whose diagonal is `size`,
// the plasma icon and the amount in green beside it, centred on the host.
// In a window too small to read the amount at that size, the amount and
// the icon grow to the smallest size of menu text (smallestMenuFontSize),
// and the plate as far as needed to hold them. The amount is outlined as
// menu text of its size is.
void buildCounter(cocos2d::Node* host, int count, float size, float textFactor);
// The size (points) of the plate of a counter buildCounter makes of `size`
// and `textFactor` in the window open now, whatever its amount.
cocos2d::Size counterPlateSize(float size, float textFactor);
// Shows a new amount in a counter that buildCounter made, keeping it centred.
void setCounterValue(cocos2d::Node* host, int value);

// Lays a still violet burst of `size` over the item while isOpen() is
// false; it fades away when the item's page is shown again open. Picking
// passes over it. Nothing is added when isOpen() is true already.
void addLockMarker(BioMenuItem* item, float size, std::function<bool()> isOpen);

// Turns the node for ever, one turn per |secondsPerTurn| (clockwise when
// positive); 0 stops it where it stands. Any other action is stopped.
void spinForever(cocos2d::Node* node, float secondsPerTurn);

// The image stretched (keeping its proportions) from one menu place to
// another, centred between them. Autoreleased, no parent.
cocos2d::SpriteExt* makeLinkSprite(const Gfx& image, cocos2d::Vec2 from, cocos2d::Vec2 to);

// `count` bits of debris floating, pulsing and swinging slowly, spread
// evenly along the middle line of `area`, each of its own random size and
// path. The new items, in order; none for a count of 0 or less.
std::list<BioMenuItem*> addFloatingDecorations(BioMenuScene* scene, BioMenu* menu, cocos2d::Rect area, int count);

// A heading that ends at the element's place (an onCreate body).
void addTitleLabel(const std::string& text, BioMenuObject* object);
