// The game's look: ringed buttons with icons, themed items and pages.

#include "MenuFixture.h"

#include <string>

#include "Director.h"
#include "Label.h"
#include "Node.h"
#include "Sprite.h"
#include "TextureCache.h"
#include "menu/TessivarButtonBuilder.h"
#include "menu/TessivarItemBuilder.h"
#include "menu/TessivarMenuBuilder.h"
#include "menu/TessivarStyle.h"
#include "resources/Images.h"

using cocos2d::Node;
using cocos2d::Size;

class ThemedBuilderTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        scene = runMenuScene();
        menu = TessivarMenuBuilder(scene).build(nullptr);
    }
    cocos2d::Texture2D* texture(const Gfx& image)
    {
        return director()->getTextureCache()->addImage(image.getName());
    }

    BioMenuScene* scene = nullptr;
    BioMenu* menu = nullptr;
};

TEST_F(ThemedBuilderTest, APlainButtonHasTheRingedBackgroundAndNoIcon)
{
    BioMenuButton* b = TessivarButtonBuilder(scene).setText("Play").addTo(menu);
    EXPECT_FLOAT_EQ(b->size, 0.12f);
    EXPECT_FLOAT_EQ(b->labelOffset, -0.03f);
    Node* node = b->getNode();
    ASSERT_NE(b->background, nullptr);
    EXPECT_EQ(b->background->getParent(), node);
    EXPECT_EQ(b->background->getTag(), 1337);
    const auto& layers = b->background->getChildren();
    ASSERT_EQ(layers.size(), 4u);
    const int tags[] = {Node::INVALID_TAG, 2911, 2912, 2913};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(layers[i]->getTag(), tags[i]);
        EXPECT_EQ(layers[i]->getLocalZOrder(), static_cast<int>(i) + 1);
        EXPECT_EQ(layers[i]->getContentSize(), Size(96, 96)); // 0.12 of 800 points
    }
    EXPECT_FALSE(layers[1]->isVisible());
    EXPECT_EQ(node->getChildByTag(14), nullptr);
    // The caption overlaps the ring by 0.03 of the button.
    ASSERT_NE(b->label, nullptr);
    EXPECT_NEAR(b->label->getPositionY(), 0.03f * 96.0f, 1e-4f);

    // A background given through the builder is kept.
    Node* own = Node::create();
    BioMenuButton* custom = TessivarButtonBuilder(scene).setBackground(own).addTo(menu);
    EXPECT_EQ(custom->background, own);
}

TEST_F(ThemedBuilderTest, IconsStandInTheMiddleAndSeveralTakeTurns)
{
    BioMenuButton* single = TessivarButtonBuilder(scene).setIcon(GFX_MENU_EXIT).addTo(menu);
    Node* icons = single->getNode()->getChildByTag(14);
    ASSERT_NE(icons, nullptr);
    ASSERT_EQ(icons->getChildrenCount(), 1u);
    EXPECT_EQ(icons->getChildren()[0]->getContentSize(), Size(38.4f, 38.4f)); // 0.4 of the button
    EXPECT_EQ(icons->getPosition(), cocos2d::Vec2(48, 48));
    EXPECT_TRUE(single->frames.empty());

    TessivarButtonBuilder two(scene);
    two.icons = {GFX_MENU_EXIT.getName(), GFX_MENU_ACCEPT.getName()};
    BioMenuButton* both = two.addTo(menu);
    Node* pair = both->getNode()->getChildByTag(14);
    ASSERT_EQ(pair->getChildrenCount(), 2u);
    EXPECT_TRUE(pair->getChildren()[0]->isVisible());
    EXPECT_FALSE(pair->getChildren()[1]->isVisible());
    for (int i = 0; i < 12; ++i)
        both->update(0.1f);
    EXPECT_FALSE(pair->getChildren()[0]->isVisible());
    EXPECT_TRUE(pair->getChildren()[1]->isVisible());

    // Replacing the icon works on a single icon only.
    TessivarButtonBuilder::replaceIcon(single, GFX_MENU_ACCEPT, 0.5f);
    auto* icon = static_cast<cocos2d::Sprite*>(icons->getChildren()[0]);
    EXPECT_EQ(icon->getTexture(), texture(GFX_MENU_ACCEPT));
    EXPECT_EQ(icon->getContentSize(), Size(48, 48));
    auto* first = static_cast<cocos2d::Sprite*>(pair->getChildren()[0]);
    cocos2d::Texture2D* before = first->getTexture();
    TessivarButtonBuilder::replaceIcon(both, GFX_MENU_LOGO, 0.5f);
    EXPECT_EQ(first->getTexture(), before);
}

TEST_F(ThemedBuilderTest, StateIconsShowTheCurrentStateOnly)
{
    const std::map<const Gfx*, int> icons = {
        {&GFX_MENU_EXIT, 0}, {&GFX_MENU_ACCEPT, 1}, {&GFX_MENU_CONTINUE, 2}};
    BioMenuButton* b = TessivarButtonBuilder(scene).setStateIcons(icons, [] { return 2; }).addTo(menu);
    Node* container = b->getNode()->getChildByTag(14);
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->getChildrenCount(), 3u);
    for (int value = 0; value < 3; ++value) {
        Node* sprite = container->getChildByTag(value);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->isVisible(), value == 2);
        EXPECT_EQ(sprite->getContentSize(), Size(48, 48)); // half the button
    }

    BioMenuItem* item = TessivarItemBuilder(scene).setSize(0.1f).setStateIcons(icons, [] { return 0; }).addTo(menu);
    Node* itemIcons = item->getNode()->getChildByTag(15);
    ASSERT_NE(itemIcons, nullptr);
    EXPECT_TRUE(itemIcons->getChildByTag(0)->isVisible());
    EXPECT_NEAR(itemIcons->getChildByTag(0)->getContentSize().width, 64.0f, 1e-3f); // 0.8 of the item
}

TEST_F(ThemedBuilderTest, TheBackButtonGoesBackOnePage)
{
    BioMenuButton* opener = TessivarButtonBuilder(scene).addTo(menu);
    BioMenu* inner = TessivarMenuBuilder(scene).build(opener);
    BioMenuButton* back = TessivarButtonBuilder(scene).makeBackButton().setPosition(0.0f, -0.3f).addTo(inner);
    EXPECT_EQ(back->text, "BACK");
    scene->showMenu(menu, nullptr, false, BioInputSource::None);
    scene->showMenu(inner, opener, false, BioInputSource::None);
    ASSERT_EQ(scene->menuStack.size(), 2u);
    ASSERT_NE(back->getNode()->getChildByTag(14), nullptr);

    back->press(BioInputSource::Keyboard);
    EXPECT_EQ(scene->getStateId(), BioMenuStateId::ZoomOut);
    advance(60);
    EXPECT_EQ(scene->getStateId(), BioMenuStateId::Idle);
    EXPECT_EQ(scene->menuStack.size(), 1u);
}

TEST_F(ThemedBuilderTest, RingsWobbleAtRestAndTheHighlightSwaysWhileSelected)
{
    BioMenuButton* b = TessivarButtonBuilder(scene).addTo(menu);
    scene->showMenu(menu, nullptr, false, BioInputSource::None);
    ringWobble(b, 0.0f);
    Node* outer = b->background->getChildByTag(2912);
    Node* inner = b->background->getChildByTag(2913);
    EXPECT_FLOAT_EQ(outer->getScale(), 1.01f);
    EXPECT_FLOAT_EQ(inner->getScale(), 0.99f);
    for (Node* ring : {outer, inner}) {
        EXPECT_FLOAT_EQ(ring->getSkewX(), 0.0f);
        EXPECT_FLOAT_EQ(ring->getSkewY(), 1.2f);
    }
    // The button's clock drives it every frame.
    advance(5);
    EXPECT_NE(outer->getScale(), 1.01f);
    // A page background has two rings only: it stays still.
    ringWobble(menu, 0.3f);
    EXPECT_FLOAT_EQ(menu->background->getChildByTag(2912)->getScale(), 1.0f);

    Node* highlight = b->background->getChildByTag(2911);
    scene->select(b, false);
    EXPECT_TRUE(highlight->isVisible());
    EXPECT_EQ(highlight->getNumberOfRunningActions(), 2u); // fade in, sway
    scene->select(nullptr, false);
    scene->select(b, false);
    scene->select(nullptr, false);
    EXPECT_EQ(highlight->getNumberOfRunningActions(), 1u); // the last fade out only
    advance(30);
    EXPECT_FALSE(highlight->isVisible());
    EXPECT_EQ(highlight->getNumberOfRunningActions(), 0u);
}

TEST_F(ThemedBuilderTest, OpeningAPageFadesTheOpenersIconAndCaptionButNotItsRing)
{
    BioMenuButton* opener = TessivarButtonBuilder(scene).setIcon(GFX_MENU_INFECT).setText("Infect").addTo(menu);
    BioMenu* inner = TessivarMenuBuilder(scene).build(opener);
    BioMenuItem* item = TessivarItemBuilder(scene).addTo(inner);
    EXPECT_FLOAT_EQ(opener->transitionDuration, 0.1f);
    scene->showMenu(menu, nullptr, false, BioInputSource::None);

    opener->press(BioInputSource::Mouse);
    ASSERT_EQ(scene->getStateId(), BioMenuStateId::OpenerOut);
    scene->stateMachine.update(0.05f); // half-way out
    EXPECT_NEAR(opener->node->getChildByTag(14)->getOpacity(), 127, 1);
    EXPECT_NEAR(opener->label->getOpacity(), 127, 1);
    EXPECT_EQ(opener->background->getOpacity(), 255);

    scene->stateMachine.update(0.06f);
    ASSERT_EQ(scene->getStateId(), BioMenuStateId::MenuIn);
    EXPECT_FALSE(opener->node->isVisible());
    EXPECT_EQ(item->node->getOpacity(), 0);
    scene->stateMachine.update(0.05f);
    EXPECT_NEAR(item->node->getOpacity(), 127, 1);
    EXPECT_EQ(inner->background->getOpacity(), 255);

    advance(60);
    EXPECT_EQ(scene->getStateId(), BioMenuStateId::Idle);
    EXPECT_EQ(item->node->getOpacity(), 255);
}
