/*
 * Gives menu buttons their shared look: a background of stacked rings, one or more icons in the
 * middle and default reactions to value and selection changes. The setters only record choices;
 * applyTo hands them to the object, and the icons are made later, when the button's node is
 * created. Icons and rings carry tags by which they can be found again, as replaceIcon does to
 * swap a picture in place.
 */
#include "menu/TessivarButtonBuilder.h"

#include <utility>

#include "Node.h"
#include "ProxyNode.h"
#include "Sprite.h"
#include "app/ScreenUtils.h"
#include "menu/BioMenu.h"
#include "menu/BioMenuScene.h"
#include "menu/TessivarStyle.h"
#include "resources/Images.h"

namespace {

// Adds the icons to a button's node when it is made; several icons take
// turns through the button's frame cycle.
BioMenuObject::Callback makeIconCallback(std::vector<std::string> icons, float iconSize)
{
    // The callback owns its list of names, since it can run after the builder is gone.
    return [icons = std::move(icons), iconSize](BioMenuObject* button) {
        cocos2d::Node* node = button->node;
        cocos2d::Node* container = cocos2d::Node::create();
        container->setCascadeOpacityEnabled(true);
        container->setCascadeColorEnabled(true);
        // A button of size 0.12 with an iconSize of 0.5 gets icons 60 points wide for a diagonal
        // of 1000.
        const float side = button->size * iconSize * windowDiagonal();
        for (const std::string& file : icons) {
            if (cocos2d::SpriteExt* icon = cocos2d::SpriteExt::create(file)) {
                icon->setContentSize(cocos2d::Size(side, side));
                container->addChild(icon);
            }
        }
        container->setTag(menu_tags::buttonIcons);
        container->setPosition(node->getContentSize().width / 2.0f, node->getContentSize().height / 2.0f);
        // Counts the icons that loaded, not the names given; a single one needs no cycle.
        if (container->getChildrenCount() > 1)
            button->setFrameCycle(container->getChildren().toVector());
        node->addChild(container, menu_layer::itemZ);
    };
}

void addRing(cocos2d::Node* background, const Gfx& image, int z, int tag = cocos2d::Node::INVALID_TAG)
{
    if (cocos2d::SpriteExt* sprite = cocos2d::SpriteExt::create(image.getName()))
        background->addChild(sprite, z, tag);
}

} // namespace

TessivarButtonBuilder::TessivarButtonBuilder(BioMenuScene* owner)
    : BioMenuButtonBuilder(owner)
{
    // Set in the constructor, so any setter called afterwards overrides these defaults.
    size = 0.12f;
    labelOffset = -0.03f;
    onValueChanged = ringWobble;
    onSelectionChanged = selectionHighlight;
}

void TessivarButtonBuilder::applyTo(BioMenuObject* object)
{
    BioMenuButtonBuilder::applyTo(object);
    // The base class goes first, so a background already set on the object is kept and the rings
    // are only the fallback.
    if (!object->background)
        object->setBackground(makeBackground());
    if (!icons.empty())
        object->addOnCreate(makeIconCallback(icons, iconSize));
}

TessivarButtonBuilder& TessivarButtonBuilder::setIcon(const Gfx& image)
{
    icons = {image.getName()};
    return *this;
}

TessivarButtonBuilder& TessivarButtonBuilder::setStateIcons(std::map<const Gfx*, int> stateIcons,
                                                            std::function<int()> state)
{
    // These icons come from an onCreate callback, not from `icons`, but under the same tag.
    setOnCreate(makeStateIconCallback(stateIconsOf(stateIcons), std::move(state), menu_tags::buttonIcons, 0.5f));
    return *this;
}

TessivarButtonBuilder& TessivarButtonBuilder::makeBackButton()
{
    // The handler copies the scene pointer rather than capturing the builder, which is often a
    // temporary.
    BioMenuScene* owner = scene;
    setText("Back");
    setIcon(GFX_MENU_BACK_BUTTON);
    setOnPress([owner](BioMenuButton* button, BioInputSource source) { owner->goBack(button, source, nullptr); });
    return *this;
}

cocos2d::Node* TessivarButtonBuilder::makeBackground()
{
    cocos2d::ProxyNode* background = cocos2d::ProxyNode::create();
    background->setCascadeOpacityEnabled(true);
    addRing(background, GFX_MENU_BUTTON_FILL, 1);
    addRing(background, GFX_MENU_BUTTON_HIGHLIGHT, 2, menu_tags::highlight);
    // Hidden until something shows it by its tag; addRing adds nothing if the image is missing,
    // hence the check.
    if (cocos2d::Node* highlight = background->getChildByTag(menu_tags::highlight))
        highlight->setVisible(false);
    addRing(background, GFX_MENU_BUTTON_BACKGROUND_OUTER, 3, menu_tags::outerRing);
    addRing(background, GFX_MENU_BUTTON_BACKGROUND_INNER, 4, menu_tags::innerRing);
    return background;
}

void TessivarButtonBuilder::replaceIcon(BioMenuObject* element, const Gfx& image, float iconSize)
{
    cocos2d::Node* container = element->hasNode() ? element->node->getChildByTag(menu_tags::buttonIcons) : nullptr;
    // Works only for a button with exactly one icon; with several, or before the node exists, it
    // quietly does nothing.
    if (!container || container->getChildrenCount() != 1)
        return;
    auto* icon = dynamic_cast<cocos2d::Sprite*>(container->getChildren().front());
    if (!icon)
        return;
    const float side = element->size * iconSize * windowDiagonal();
    icon->setTexture(image.getName());
    // Setting a texture by name resets the sprite to the image's own size, so the icon's size has
    // to be set after it.
    icon->setContentSize(cocos2d::Size(side, side));
}
