/*
 * Shows a short text in the world layer for 1.5 s and reports its coming and going to the cap on
 * popups. show checks the cap and has the manager build the popup; the constructor sets up the
 * node and its actions, and start, called once the popup is filed, enters it in the cap. update
 * asks the manager to remove the popup when the move is done, and cleanup then takes the node out
 * and tells the cap.
 */
#include "effects/TextPopup.h"

#include "ActionInterval.h"
#include "Label.h"
#include "effects/SpecialEffectsManager.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"

namespace {
// The fade and the scaling each take kSwell and then the rest of kDrift, 0.3 + 1.2 s, so they end
// together with the move.
constexpr float kDrift = 1.5f;
constexpr float kSwell = 0.3f;
// Popups sit just below the effects' marks.
constexpr int kZOrder = 13;
} // namespace

int TextPopup::show(SpecialEffectsManager* effects, const cocos2d::Vec2& position, const std::string& text,
                    cocos2d::Color4B textColour, cocos2d::Color4B outlineColour)
{
    if (!effects || effects->capOf<TextPopup>(kMostOnAtOnce).live() >= kMostOnAtOnce)
        return 0;
    return effects->create<TextPopup>(position, text, textColour, outlineColour);
}

TextPopup::TextPopup(GameDirector* director, const cocos2d::Vec2& position, const std::string& text,
                     cocos2d::Color4B textColour, cocos2d::Color4B outlineColour)
    : SpecialEffect(director)
{
    // Laid out large and shown at a few hundredths of that: the world layer
    // works in small units.
    label = cocos2d::Label::createWithTTF(text, "Asap-Bold.ttf", 52.0f, cocos2d::Size(100.0f, 64.0f),
                                          cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::TOP);
    if (label) {
        label->setTextColor(textColour);
        label->enableOutline(outlineColour, 5);
        label->setAdditionalKerning(5.0f);
        node = label;
    } else {
        // Without the font the popup shows nothing but still runs its course.
        node = cocos2d::Node::create();
    }
    node->setPosition(position);
    node->retain();

    moveAction = cocos2d::MoveBy::create(kDrift, cocos2d::Vec2(0.0f, 12.0f));
    // Retained because update still asks it isDone after the action manager has dropped it.
    moveAction->retain();
    node->runAction(moveAction);

    node->setOpacity(0);
    node->runAction(cocos2d::Sequence::create(cocos2d::FadeTo::create(kSwell, 196),
                                               cocos2d::FadeTo::create(kDrift - kSwell, 0)));
    node->setScale(0.01f);
    node->runAction(cocos2d::Sequence::create(cocos2d::ScaleTo::create(kSwell, 0.05f),
                                               cocos2d::ScaleTo::create(kDrift - kSwell, 0.075f)));
    if (GameWorldLayer* layer = director ? director->getWorldLayer() : nullptr)
        layer->addChild(node, kZOrder);
}

TextPopup::~TextPopup()
{
    cocos2d::safeRelease(moveAction);
    cocos2d::safeRelease(node);
}

void TextPopup::update(float)
{
    if (moveAction->isDone()) {
        if (SpecialEffectsManager* manager = director ? director->getEffectsManager() : nullptr)
            manager->remove(static_cast<int>(id));
    }
}

void TextPopup::start()
{
    if (SpecialEffectsManager* manager = director ? director->getEffectsManager() : nullptr)
        manager->capOf<TextPopup>(kMostOnAtOnce).admit(*manager, static_cast<int>(id));
}

void TextPopup::finish()
{
    leaveScene();
    SpecialEffect::finish();
}

void TextPopup::cleanup()
{
    leaveScene();
    // When the whole manager is cleared, its caps go before the cleanups run, so capOf makes a
    // fresh one here and leave changes nothing.
    if (SpecialEffectsManager* manager = director ? director->getEffectsManager() : nullptr)
        manager->capOf<TextPopup>(kMostOnAtOnce).leave(static_cast<int>(id));
}

void TextPopup::leaveScene()
{
    // After finish the node has no parent, so the cleanup that follows does nothing here; our own
    // reference keeps the node alive until the destructor.
    if (node->getParent())
        node->getParent()->removeChild(node, true);
}
