#include "menu/BioMenu.h"

#include "Node.h"
#include "app/ScreenUtils.h"
#include "menu/BioMenuItem.h"

BioMenu::~BioMenu()
{
    for (BioMenuItem* item : items)
        delete item;
    items.clear();
}

void BioMenu::destroyNode()
{
    for (BioMenuItem* item : items)
        item->destroyNode();
    BioMenuObject::destroyNode();
}

void BioMenu::update(float dt)
{
    BioMenuObject::update(dt);
    for (BioMenuItem* item : items)
        item->update(dt);
}

BioMenu* BioMenu::setEnabled(bool flag)
{
    for (BioMenuItem* item : items)
        item->setEnabled(flag);
    BioMenuObject::setEnabled(flag);
    return this;
}

cocos2d::Node* BioMenu::createNode()
{
    cocos2d::Node* page = cocos2d::Node::create();
    page->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
    if (background) {
        const float side = size * windowDiagonal();
        background->setContentSize(cocos2d::Size(side, side));
        background->setTag(menu_layer::backgroundTag);
        page->addChild(background, menu_layer::backgroundZ);
        // The value callback dresses the new background.
        setValue(value);
    }
    for (BioMenuItem* item : items) {
        page->addChild(item->getNode(), menu_layer::itemZ);
        item->update(0.0f);
    }
    return page;
}

void BioMenu::notifyShown()
{
    if (onShow)
        onShow(this);
    for (BioMenuItem* item : items) {
        if (item->onShow)
            item->onShow(item);
    }
}
