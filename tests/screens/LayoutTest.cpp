// Text measured with the font we ship, drawn headless: every text box keeps
// clear of the art and the buttons around it (the level card, the booster
// cells, the questions over a page, the main menu's logo, the toasts).

#include "ScreensFixture.h"

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Label.h"
#include "Scale9Sprite.h"
#include "Sprite.h"
#include "app/BoosterSlot.h"
#include "app/ScoreRecords.h"
#include "app/ScreenUtils.h"
#include "app/SettingsStore.h"
#include "menu/BioMenu.h"
#include "resources/Images.h"
#include "resources/Levels.h"
#include "screens/BacteriaMenuSection.h"
#include "screens/ScreenFlow.h"

namespace {

using cocos2d::Rect;
using cocos2d::Vec2;

// A node's box on the screen.
Rect screenBox(const cocos2d::Node* node)
{
    return node->getNodeToWorldTransform().apply(Rect(Vec2::ZERO, node->getContentSize()));
}

// Whether the node is drawn: it and every parent visible.
bool shown(const cocos2d::Node* node)
{
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

std::string describe(const Rect& r)
{
    return "(" + std::to_string(r.origin.x) + ", " + std::to_string(r.origin.y) + " " +
           std::to_string(r.size.width) + " x " + std::to_string(r.size.height) + ")";
}

// Strictly overlapping (touching edges do not count).
bool overlap(const Rect& a, const Rect& b)
{
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

class LayoutTest : public ScreensFixture {
protected:
    void TearDown() override
    {
        selectedLevel = nullptr;
        ScreensFixture::TearDown();
    }
    void expectApart(const cocos2d::Node* text, const cocos2d::Node* art, const std::string& what)
    {
        ASSERT_NE(text, nullptr) << what;
        ASSERT_NE(art, nullptr) << what;
        const Rect a = screenBox(text), b = screenBox(art);
        EXPECT_FALSE(overlap(a, b)) << what << ": " << describe(a) << " over " << describe(b);
    }
};

// The shop's level card: the thumbnail, its title, the trophy and the
// best score, as they float along together.
TEST_F(LayoutTest, TheLevelCardsTextsClearTheThumbnailAndTheTrophy)
{
    ScoreRecords::ensureLoaded(false, LEVEL_VETATI.getStorageKey());
    ScoreRecords::submitIfHigher(98765, LEVEL_VETATI.getStorageKey()); // gold
    DesktopMainMenuScene* menu = runMainMenu();
    openShopFor(menu, &LEVEL_VETATI, nullptr, BioInputSource::Mouse);
    settle(menu);
    BacteriaMenuSection* shop = menu->bacteriaSection;
    cocos2d::Node* thumbnail = nullptr;
    cocos2d::Node* title = nullptr;
    for (BioMenuItem* item : shop->bacteriaPage->items) {
        if (!item->hasNode())
            continue;
        if (cocos2d::Node* found = item->node->getChildByTag(226))
            thumbnail = found;
        if (cocos2d::Node* found = item->node->getChildByTag(225))
            title = found;
    }
    ASSERT_TRUE(shop->trophySprite->isVisible());
    ASSERT_TRUE(shop->bestScoreLabel->isVisible());
    for (int second = 0; second < 10; ++second) {
        SCOPED_TRACE(second);
        expectApart(title, thumbnail, "the title");
        expectApart(shop->bestScoreLabel, shop->trophySprite, "the best score");
        expectApart(shop->bestScoreLabel, thumbnail, "the best score");
        expectApart(shop->trophySprite, thumbnail, "the trophy");
        advance(60);
    }
}

// Two lines of a booster's description, in the narrow cells of a full
// screen and the wider ones of a window, for the two-level slots and the
// special slot.
TEST_F(LayoutTest, BoosterDescriptionsClearTheBuyButtons)
{
    SettingsStore::setInt("plasma_count", 5000);
    BOOSTER_SLOT_SPECIAL.unlock();
    for (bool fullscreen : {true, false}) {
        SettingsStore::setBool("fullscreen_enabled", fullscreen);
        DesktopMainMenuScene* menu = runMainMenu(); // the cells are laid out for the window mode
        BacteriaMenuSection* shop = menu->bacteriaSection;
        openShopFor(menu, &LEVEL_VETATI, nullptr, BioInputSource::Mouse);
        settle(menu);
        for (int slot : {0, 2}) {
            SCOPED_TRACE(std::string(fullscreen ? "full screen" : "window") + ", slot " + std::to_string(slot));
            click(shop->slotButtons[slot]);
            settle(menu);
            ASSERT_EQ(menu->getTopMenu(), shop->boosterPage);
            std::vector<cocos2d::Node*> texts, buttons;
            for (BioMenuItem* item : shop->boosterPage->items) {
                if (dynamic_cast<BioMenuButton*>(item)) {
                    if (shown(item->node))
                        buttons.push_back(item->node);
                    continue;
                }
                for (int tag : {777, 778})
                    if (cocos2d::Node* text = item->node->getChildByTag(tag); text && shown(text))
                        texts.push_back(text);
            }
            ASSERT_EQ(texts.size(), 8u);
            ASSERT_GE(buttons.size(), 4u);
            for (cocos2d::Node* text : texts)
                for (cocos2d::Node* button : buttons)
                    expectApart(text, button, static_cast<cocos2d::Label*>(text)->getString());
            menu->goBack(nullptr, BioInputSource::None, nullptr);
            settle(menu);
        }
    }
}

// The question pages are drawn over the page that asks; its captions
// (Back and Start stand right where No and Yes are) step aside meanwhile.
TEST_F(LayoutTest, AQuestionShowsNoCaptionOfThePageBeneathUnderItsAnswers)
{
    SettingsStore::setInt("plasma_count", 5000);
    DesktopMainMenuScene* menu = runMainMenu();
    BacteriaMenuSection* shop = menu->bacteriaSection;
    struct Case {
        const char* what;
        std::function<BioMenu*()> ask;
    };
    const Case cases[] = {
        {"buying an arena",
         [&] {
             menu->showMenu(menu->survivalArenaMenu, nullptr, false, BioInputSource::None);
             menu->pickArena(nullptr, BioInputSource::Mouse, MainMenuScene::survivalMode, &WORLD_SOLUMERI,
                             &LEVEL_GLORAT);
             return menu->unlockMenu;
         }},
        {"buying a slot",
         [&] {
             openShopFor(menu, &LEVEL_VETATI, nullptr, BioInputSource::Mouse);
             settle(menu);
             click(shop->slotButtons[1]);
             return shop->unlockPopup;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BioMenu* question = c.ask();
        settle(menu);
        ASSERT_EQ(menu->getTopMenu(), question);
        ASSERT_GE(menu->menuStack.size(), 2u);
        BioMenu* asking = *std::next(menu->menuStack.rbegin());
        std::vector<cocos2d::Node*> answers, beneath;
        for (BioMenu* page : {question, asking})
            for (BioMenuItem* item : page->items)
                if (auto* button = dynamic_cast<BioMenuButton*>(item); button && button->label)
                    (page == question ? answers : beneath).push_back(button->label);
        ASSERT_EQ(answers.size(), 2u);
        ASSERT_FALSE(beneath.empty());
        for (cocos2d::Node* answer : answers)
            for (cocos2d::Node* caption : beneath)
                if (shown(caption))
                    expectApart(caption, answer, static_cast<cocos2d::Label*>(caption)->getString());

        // Answered, the page beneath has its captions again.
        click(buttonTitled(question, "NO"));
        settle(menu);
        for (cocos2d::Node* caption : beneath)
            EXPECT_TRUE(shown(caption)) << static_cast<cocos2d::Label*>(caption)->getString();
        while (menu->menuStack.size() > 1) {
            menu->goBack(nullptr, BioInputSource::None, nullptr);
            settle(menu);
        }
    }
}

// The logo floats, sways and leans over a minute; drawn alone, it leaves
// every caption of the ring around it untouched at every moment.
TEST_F(LayoutTest, TheMainMenuLogoNeverReachesTheCaptionsAroundIt)
{
    DesktopMainMenuScene* menu = runMainMenu();
    BioMenuItem* logo = menu->mainMenu->items.front();
    ASSERT_TRUE(logo->hasNode());
    ASSERT_NE(dynamic_cast<cocos2d::SpriteExt*>(logo->node->getChildren().front()), nullptr);

    // The captions' boxes, widened by how far their buttons float.
    const float drift = 0.01f * windowDiagonal();
    std::vector<std::pair<std::string, Rect>> captions;
    for (BioMenuItem* item : menu->mainMenu->items)
        if (auto* button = dynamic_cast<BioMenuButton*>(item); button && button->label) {
            Rect box = screenBox(button->label);
            box = Rect(box.origin.x - drift, box.origin.y - drift, box.size.width + 2 * drift,
                       box.size.height + 2 * drift);
            captions.emplace_back(button->label->getString(), box);
        }
    ASSERT_EQ(captions.size(), 4u);

    // Only the logo is drawn, over black.
    for (cocos2d::Node* child : menu->getChildren())
        if (child != menu->rootNode)
            child->setVisible(false);
    for (BioMenuItem* item : menu->mainMenu->items)
        if (item != logo)
            item->node->setVisible(false);

    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    for (float t = 0.0f; t < 60.0f; t += 0.5f) {
        logo->animation(logo, 0.0f, t);
        ASSERT_TRUE(director()->readFrame(rgba, width, height));
        for (const auto& [text, box] : captions) {
            int touched = 0;
            for (int y = std::max(0, int(box.getMinY())); y < std::min(height, int(box.getMaxY()) + 1); ++y)
                for (int x = std::max(0, int(box.getMinX())); x < std::min(width, int(box.getMaxX()) + 1); ++x) {
                    const uint8_t* p = &rgba[(size_t(height - 1 - y) * width + x) * 4];
                    touched += p[0] + p[1] + p[2] > 30;
                }
            EXPECT_EQ(touched, 0) << text << " at " << t << " s";
        }
    }
}

// The toasts' text ends before the frame's border (its inner line lies 18
// of the frame image's pixels in, and the frame's ends keep their size).
TEST_F(LayoutTest, ToastTextStaysInsideTheFrame)
{
    DesktopMainMenuScene* menu = runMainMenu();
    struct Case {
        std::string text;
        const Gfx* icon;
    };
    const Case cases[] = {
        {" Level unlocked", &LEVEL_GLORAT.thumbnail},
        {" Not enough plasma!", &GFX_PLASMA_CORE},
        {"Not enough plasma to unlock this level.", &GFX_PLASMA_CORE},
        {" Gamepad connected.", &GFX_NOTIFICATION_JOYPAD},
        {"Text alone", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        menu->showNotification(c.text, c.icon);
        advance(40);
        BioNotification* toast = menu->notificationManager->current;
        ASSERT_NE(toast, nullptr);
        cocos2d::Node* frame = nullptr;
        cocos2d::Label* label = nullptr;
        std::vector<cocos2d::Node*> todo = {toast->node};
        while (!todo.empty()) {
            cocos2d::Node* node = todo.back();
            todo.pop_back();
            if (dynamic_cast<cocos2d::ui::Scale9Sprite*>(node))
                frame = node;
            if (auto* found = dynamic_cast<cocos2d::Label*>(node))
                label = found;
            for (cocos2d::Node* child : node->getChildren())
                todo.push_back(child);
        }
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->getString(), c.text);
        const Rect outer = screenBox(frame);
        const float border = 18.0f;
        const Rect inner(outer.origin.x + border, outer.origin.y, outer.size.width - 2 * border, outer.size.height);
        const Rect text = screenBox(label);
        EXPECT_GE(text.getMinX(), inner.getMinX()) << describe(text) << " in " << describe(outer);
        EXPECT_LE(text.getMaxX(), inner.getMaxX()) << describe(text) << " in " << describe(outer);
        advance(200);
    }
}

} // namespace
