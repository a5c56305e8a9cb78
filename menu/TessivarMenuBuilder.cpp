#include "menu/TessivarMenuBuilder.h"

#include "ProxyNode.h"
#include "Sprite.h"
#include "menu/BioMenuButton.h"
#include "menu/TessivarStyle.h"
#include "resources/Images.h"

TessivarMenuBuilder::TessivarMenuBuilder(BioMenuScene* owner)
    : BioMenuBuilder(owner)
{
    size = 1.2f;
    background = makeBackground();
    transitionDuration = 0.1f;
    onTransition = fadeTransition;
    onValueChanged = ringWobble;
}

BioMenu* TessivarMenuBuilder::build(BioMenuButton* opener)
{
    BioMenu* menu = BioMenuBuilder::build(opener);
    if (opener) {
        opener->transitionDuration = transitionDuration;
        opener->onTransition = fadeTransition;
    }
    return menu;
}

cocos2d::Node* TessivarMenuBuilder::makeBackground()
{
    cocos2d::ProxyNode* background = cocos2d::ProxyNode::create();
    if (cocos2d::SpriteExt* outer = cocos2d::SpriteExt::create(GFX_MENU_BACKGROUND_OUTER.getName()))
        background->addChild(outer, 2, menu_tags::outerRing);
    if (cocos2d::SpriteExt* inner = cocos2d::SpriteExt::create(GFX_MENU_BACKGROUND_INNER.getName()))
        background->addChild(inner, 3, menu_tags::innerRing);
    return background;
}
