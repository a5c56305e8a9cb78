#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "menu/BioMenuButton.h"

struct Gfx;

// The game's buttons: round, made of layered ring images that wobble while
// idle, a highlight that sways while selected, and optional icons (several
// take turns). A fresh builder makes buttons of 0.12 of the diagonal whose
// caption overlaps the ring a little.
class TessivarButtonBuilder : public BioMenuButtonBuilder {
public:
    explicit TessivarButtonBuilder(BioMenuScene* owner);
    ~TessivarButtonBuilder() override = default;

    BIO_MENU_BUTTON_BUILDER_CHAIN(TessivarButtonBuilder)
    // Gives the button the ring background unless it has one, and its icons.
    void applyTo(BioMenuObject* object) override;

    TessivarButtonBuilder& setIcon(const Gfx& image);
    // One icon per state value; the one for state() is shown when the
    // button's node is made. Replaces any onCreate set before.
    TessivarButtonBuilder& setStateIcons(std::map<const Gfx*, int> stateIcons, std::function<int()> state);
    // "Back" with the back icon, going back one page when pressed.
    TessivarButtonBuilder& makeBackButton();

    // Fill, highlight (hidden), outer and inner ring, autoreleased.
    static cocos2d::Node* makeBackground();
    // Swaps the single icon of a built button; a button with no icon or
    // with several (taking turns) is left alone.
    static void replaceIcon(BioMenuObject* element, const Gfx& image, float iconSize);

    // Side of each icon, in button sizes.
    float iconSize = 0.4f;
    // The icons' image files, in the order they take turns.
    std::vector<std::string> icons;
};
