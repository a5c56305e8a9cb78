#pragma once

#include <cstddef>
#include <string>

#include "Types.h"
#include "Vec2.h"
#include "effects/SpecialEffect.h"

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
    // frame; past this many the oldest popup (the most faded) gives way to
    // the new one, so the texts never pile up into gigabytes and seconds of
    // drawing. The points themselves are counted all the same.
    static constexpr size_t kMostOnAtOnce = 32;

    TextPopup(GameDirector* director, const cocos2d::Vec2& position, const std::string& text,
              cocos2d::Color4B textColour, cocos2d::Color4B outlineColour);
    ~TextPopup() override;

    // Asks to go once the drift is over.
    void update(float dt) override;
    void start() override;
    void cleanup() override;
    // Gone from view at once (a popup pushed out by newer ones is never
    // drawn again), and from the scene at the next effects update.
    void finish() override;

    // Null when the font could not be opened.
    cocos2d::Label* getLabel() const { return label; }
    // What rises and fades: the label, or an empty node without the font.
    cocos2d::Node* getNode() const { return node; }

private:
    cocos2d::Label* label = nullptr;       // the text, when the font opened
    cocos2d::Node* node = nullptr;         // retained
    cocos2d::MoveBy* moveAction = nullptr; // retained; its end is the popup's
};
