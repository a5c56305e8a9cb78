#pragma once

#include <cstddef>
#include <string>

#include "Types.h"
#include "Vec2.h"
#include "effects/SpecialEffect.h"

class SpecialEffectsManager;

namespace cocos2d {
class Label;
class MoveBy;
class Node;
}

// A short text in the world, such as points just scored, that swells,
// drifts upwards and fades within 1.5 s.
class TextPopup : public SpecialEffect {
public:
    // The most popups on at once. A script can score a hundred times a
    // frame; past this many no popup is made until one of those on has
    // gone, so the texts never pile up into gigabytes and seconds of
    // drawing, and nothing is built only to be thrown away. The points
    // themselves are counted all the same.
    static constexpr size_t kMostOnAtOnce = 32;

    // Makes a popup through the effects manager while fewer than
    // kMostOnAtOnce are on; its id, or 0 when none was made.
    static int show(SpecialEffectsManager* effects, const cocos2d::Vec2& position, const std::string& text,
                    cocos2d::Color4B textColour, cocos2d::Color4B outlineColour);

    TextPopup(GameDirector* director, const cocos2d::Vec2& position, const std::string& text,
              cocos2d::Color4B textColour, cocos2d::Color4B outlineColour);
    ~TextPopup() override;

    // Asks to go once the drift is over.
    void update(float dt) override;
    // Made past the bound all the same (straight through the manager), the
    // popup pushes out the oldest one on.
    void start() override;
    void cleanup() override;
    // Out of the scene at once (a popup pushed out by a newer one is never
    // drawn again); the effect itself goes at the next effects update.
    void finish() override;

    // Null when the font could not be opened.
    cocos2d::Label* getLabel() const { return label; }
    // What rises and fades: the label, or an empty node without the font.
    cocos2d::Node* getNode() const { return node; }

private:
    // Takes the node out of the world layer (and stops its actions).
    void leaveScene();

    cocos2d::Label* label = nullptr;       // the text, when the font opened
    cocos2d::Node* node = nullptr;         // retained
    cocos2d::MoveBy* moveAction = nullptr; // retained; its end is the popup's
};
