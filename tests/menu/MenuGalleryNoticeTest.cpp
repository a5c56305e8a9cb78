// The gallery's toast and popup, driven headless as a player would.

#include "MenuFixture.h"

#include <string>

#include "Label.h"
#include "MenuGallery.h"

class MenuGalleryNoticeTest : public MenuFixture {
protected:
    static BioMenuButton* buttonNamed(BioMenu* menu, const std::string& text)
    {
        for (BioMenuItem* item : menu->items)
            if (auto* b = dynamic_cast<BioMenuButton*>(item); b && b->text == text)
                return b;
        return nullptr;
    }
    void click(BioMenuButton* b)
    {
        sendMouse(SDL_MOUSEMOTION, centreOf(b));
        sendMouse(SDL_MOUSEBUTTONDOWN, centreOf(b));
        sendMouse(SDL_MOUSEBUTTONUP, centreOf(b));
    }
    // The text of the toast on the menu root, or "" without one.
    static std::string toastText(showcase::MenuGalleryScene* gallery)
    {
        BioNotification* toast = gallery->notifications->current;
        if (!toast || toast->node->getParent() != gallery->rootNode)
            return "";
        // The text stands in the toast, or in its padded box.
        for (cocos2d::Node* part : toast->node->getChildren()) {
            if (auto* label = dynamic_cast<cocos2d::Label*>(part))
                return label->getString();
            for (cocos2d::Node* inner : part->getChildren())
                if (auto* label = dynamic_cast<cocos2d::Label*>(inner))
                    return label->getString();
        }
        return "";
    }
};

TEST_F(MenuGalleryNoticeTest, ToastSlidesInAndThePopupReportsWhatClosedIt)
{
    showcase::MenuGalleryScene* gallery = showcase::MenuGalleryScene::create();
    runScene(gallery);
    ASSERT_NE(gallery->notifications, nullptr);

    BioMenuButton* toastButton = buttonNamed(gallery->mainPage, "TOAST");
    ASSERT_NE(toastButton, nullptr);
    click(toastButton);
    advance(2);
    EXPECT_EQ(toastText(gallery), "A toast, sliding in from below");
    advance(200);
    EXPECT_EQ(gallery->notifications->current, nullptr);

    BioMenuButton* popupButton = buttonNamed(gallery->mainPage, "POPUP");
    ASSERT_NE(popupButton, nullptr);
    click(popupButton);
    ASSERT_NE(gallery->popup, nullptr);
    advance(30);
    EXPECT_EQ(gallery->popup->getStateId(), BioMenuPopupStateId::Shown);
    // The popup takes the keys: Escape closes it, not the gallery.
    tapKey(SDL_SCANCODE_ESCAPE);
    advance(30);
    EXPECT_EQ(gallery->popup->getStateId(), BioMenuPopupStateId::Hidden);
    EXPECT_EQ(gallery->getTopMenu(), gallery->mainPage);
    advance(2);
    EXPECT_EQ(toastText(gallery), "Popup closed by the keyboard");
}
