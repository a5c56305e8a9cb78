// The showcase's menu gallery, driven headless as a player would.

#include "MenuFixture.h"

#include "MenuGallery.h"

class MenuGalleryTest : public MenuFixture {};

TEST_F(MenuGalleryTest, ZoomsIntoItsSubmenuAndBackAndAsksItsQuestion)
{
    showcase::MenuGalleryScene* gallery = showcase::MenuGalleryScene::create();
    runScene(gallery);
    ASSERT_EQ(gallery->menuStack.size(), 1u);

    tapKey(SDL_SCANCODE_UP); // the outermost button upwards: the submenu's
    tapKey(SDL_SCANCODE_RETURN);
    EXPECT_EQ(gallery->getStateId(), BioMenuStateId::OpenerOut);
    advance(60);
    EXPECT_EQ(gallery->getStateId(), BioMenuStateId::Idle);
    EXPECT_EQ(gallery->getTopMenu(), gallery->subPage);
    EXPECT_NE(gallery->getSelectedButton(), nullptr);

    tapKey(SDL_SCANCODE_ESCAPE);
    advance(60);
    EXPECT_EQ(gallery->getTopMenu(), gallery->mainPage);

    // The question, opened and answered with the mouse.
    BioMenuButton* ask = nullptr;
    for (BioMenuItem* item : gallery->mainPage->items)
        if (auto* b = dynamic_cast<BioMenuButton*>(item); b && b->text == "QUESTION")
            ask = b;
    ASSERT_NE(ask, nullptr);
    sendMouse(SDL_MOUSEMOTION, centreOf(ask));
    sendMouse(SDL_MOUSEBUTTONDOWN, centreOf(ask));
    sendMouse(SDL_MOUSEBUTTONUP, centreOf(ask));
    advance(60);
    ASSERT_EQ(gallery->getTopMenu(), gallery->questionPage);
    BioMenuButton* yes = dynamic_cast<BioMenuButton*>(gallery->questionPage->items.back());
    ASSERT_NE(yes, nullptr);
    sendMouse(SDL_MOUSEMOTION, centreOf(yes));
    sendMouse(SDL_MOUSEBUTTONDOWN, centreOf(yes));
    sendMouse(SDL_MOUSEBUTTONUP, centreOf(yes));
    EXPECT_STREQ(gallery->getLastAnswer(), "yes");
    advance(60);
    EXPECT_EQ(gallery->getTopMenu(), gallery->mainPage);
    EXPECT_FALSE(gallery->questionPage->hasNode());
}
