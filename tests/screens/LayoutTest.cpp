// Text measured with the font we ship, drawn headless: every text box keeps
// clear of the art and the buttons around it (the level card, the booster
// cells, the questions over a page, the main menu's logo, the toasts), and
// every menu screen stays inside the window at every shape it can have.

#include "RunScreensFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Label.h"
#include "LetterInk.h"
#include "Scale9Sprite.h"
#include "Sprite.h"
#include "app/BoosterSlot.h"
#include "app/ScoreRecords.h"
#include "app/ScreenUtils.h"
#include "app/SettingsStore.h"
#include "gameplay/ControlScheme.h"
#include "gameplay/HudController.h"
#include "menu/BioMenu.h"
#include "menu/MenuText.h"
#include "resources/Images.h"
#include "resources/Levels.h"
#include "resources/Popups.h"
#include "screens/BacteriaMenuSection.h"
#include "screens/SaveNotices.h"
#include "screens/ScreenFlow.h"
#include "screens/SplashScreenScene.h"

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

class LayoutTest : public RunScreensFixture {
protected:
    void TearDown() override
    {
        selectedLevel = nullptr;
        RunScreensFixture::TearDown();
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
        if (cocos2d::Node* found = item->node->getChildByTag(BacteriaMenuSection::levelThumbnailTag))
            thumbnail = found;
        if (cocos2d::Node* found = item->node->getChildByTag(BacteriaMenuSection::levelTitleTag))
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
                for (int tag : {BacteriaMenuSection::boosterNameTag, BacteriaMenuSection::boosterDescriptionTag})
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

// ---- every window shape the game can open ----

// Windowed, the settings offer these sizes; full screen takes the desktop's,
// so any shape can come, down to the small-screen fallback.
struct WindowShape {
    const char* name;
    int width;
    int height;
    bool fullscreen;
};

const WindowShape windowShapes[] = {
    {"Window640x480", 640, 480, false},        {"Window800x600", 800, 600, false},
    {"Window1024x768", 1024, 768, false},      {"Full5to4_1280x1024", 1280, 1024, true},
    {"Full4to3_1024x768", 1024, 768, true},    {"Full16to10_1280x800", 1280, 800, true},
    {"Full16to9_1280x720", 1280, 720, true},   {"Full16to9_1920x1080", 1920, 1080, true},
    {"Full21to9_2560x1080", 2560, 1080, true}, {"Full21to9_3440x1440", 3440, 1440, true},
    {"Full24to10_3840x1600", 3840, 1600, true}, {"FullSmall_584x438", 584, 438, true},
};

// Failures and the test log name the shape, not its bytes.
void PrintTo(const WindowShape& shape, std::ostream* out)
{
    *out << shape.name;
}

// The screen boxes of what is drawn under a node: each visible node with a
// size, the node itself included.
void collectDrawnBoxes(const cocos2d::Node* node, std::vector<std::pair<const cocos2d::Node*, Rect>>& boxes)
{
    if (!node->isVisible())
        return;
    const cocos2d::Size size = node->getContentSize();
    if (size.width > 0.0f && size.height > 0.0f)
        boxes.emplace_back(node, screenBox(node));
    for (const cocos2d::Node* child : node->getChildren())
        collectDrawnBoxes(child, boxes);
}

Rect widened(const Rect& r, float by)
{
    return Rect(r.origin.x - by, r.origin.y - by, r.size.width + 2 * by, r.size.height + 2 * by);
}

// How an item moves over a minute and a half of its animation: where it is
// at each moment (points), the farthest it gets from its place, the
// largest it grows. It is left at rest (the start of its animation).
struct Motion {
    std::vector<Vec2> track;
    float reach = 0.0f;
    float largestScale = 1.0f;
};

Motion motionOf(BioMenuItem* item)
{
    Motion motion;
    if (!item->hasNode())
        return motion;
    motion.largestScale = item->node->getScale();
    if (!item->animation)
        return motion;
    item->animation(item, 0.0f, 0.0f);
    const Vec2 rest = item->node->getPosition();
    for (float t = 0.0f; t < 90.0f; t += 0.05f) {
        item->animation(item, 0.0f, t);
        const Vec2 at = item->node->getPosition();
        motion.track.push_back(at);
        motion.reach = std::max({motion.reach, std::fabs(at.x - rest.x), std::fabs(at.y - rest.y)});
        motion.largestScale = std::max(motion.largestScale, item->node->getScale());
    }
    item->animation(item, 0.0f, 0.0f);
    return motion;
}

// How much nearer two items can come than they stand at rest: nothing for
// items that float together (one wobble moves them alike), else each one's
// reach towards the other.
float closing(const Motion& a, const Motion& b)
{
    if (a.track.size() == b.track.size() && !a.track.empty()) {
        const Vec2 apart = a.track.front() - b.track.front();
        bool together = true;
        for (size_t i = 0; i < a.track.size() && together; ++i)
            together = (a.track[i] - b.track[i] - apart).length() < 0.01f;
        if (together)
            return 0.0f;
    }
    return a.reach + b.reach;
}

class WindowShapeLayoutTest : public LayoutTest, public ::testing::WithParamInterface<WindowShape> {
protected:
    cocos2d::Size windowSize() const override
    {
        return cocos2d::Size(static_cast<float>(GetParam().width), static_cast<float>(GetParam().height));
    }
    void SetUp() override
    {
        LayoutTest::SetUp();
        SettingsStore::setBool("fullscreen_enabled", GetParam().fullscreen);
        SettingsStore::setInt("plasma_count", 99999);
    }

    // Draws only `target` (and what it holds) for one frame, every item of
    // `page` at the start of its animation, over a colour the menus never
    // use, and returns the screen points (y up) where it drew. With
    // `covering` above 0, only where its ink covers at least that share of
    // the pixel, told by drawing it over two opposite colours (solidInk:
    // its nearly opaque ink, without its faint or see-through parts).
    static constexpr float solidInk = 1.0f - 16.0f / 255.0f;
    std::vector<Vec2> drawnPoints(cocos2d::Node* target, BioMenu* page, float covering = 0.0f)
    {
        std::vector<cocos2d::Node*> hidden;
        for (cocos2d::Node* node = target; node->getParent(); node = node->getParent())
            for (cocos2d::Node* sibling : node->getParent()->getChildren())
                if (sibling != node && sibling->isVisible()) {
                    sibling->setVisible(false);
                    hidden.push_back(sibling);
                }
        const cocos2d::Color4B keys[] = {cocos2d::Color4B(0, 0, 255, 255), cocos2d::Color4B(255, 255, 0, 255)};
        std::vector<uint8_t> frames[2];
        int width = 0, height = 0;
        for (int k = 0; k < (covering > 0.0f ? 2 : 1); ++k) {
            for (BioMenuItem* item : page->items)
                item->elapsed = 0.0f;
            director()->setClearColor(keys[k]);
            advance(1, 0.0f);
            EXPECT_TRUE(director()->readFrame(frames[k], width, height));
        }
        director()->setClearColor(cocos2d::Color4B(0, 0, 0, 255));
        for (cocos2d::Node* node : hidden)
            node->setVisible(true);
        std::vector<Vec2> points;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t at = (size_t(height - 1 - y) * width + x) * 4;
                const uint8_t* p = &frames[0][at];
                bool drawn = p[0] > 24 || p[1] > 24 || p[2] < 231;
                if (covering > 0.0f) {
                    // What shows of the two colours through the ink.
                    const uint8_t* q = &frames[1][at];
                    const int through = std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
                    drawn = 1.0f - through / 255.0f >= covering;
                }
                if (drawn)
                    points.emplace_back(x + 0.5f, y + 0.5f);
            }
        return points;
    }
    // The box of the ink of `target` as drawn now, in its own space.
    Rect ownInkBox(cocos2d::Node* target, BioMenu* page)
    {
        const std::vector<Vec2> points = drawnPoints(target, page);
        EXPECT_FALSE(points.empty());
        if (points.empty())
            return Rect(Vec2::ZERO, target->getContentSize());
        Rect box(points.front(), cocos2d::Size::ZERO);
        for (const Vec2& p : points)
            box.merge(Rect(p, cocos2d::Size::ZERO));
        return target->getWorldToNodeTransform().apply(widened(box, 0.5f));
    }
    // Every item of the page with how it moves; each is left at rest.
    static std::map<BioMenuItem*, Motion> motions(BioMenu* page)
    {
        std::map<BioMenuItem*, Motion> found;
        for (BioMenuItem* item : page->items)
            found[item] = motionOf(item);
        return found;
    }
    // Every item at rest, grown as far as it breathes.
    static void poseAtLargest(BioMenu* page, const std::map<BioMenuItem*, Motion>& motion)
    {
        for (BioMenuItem* item : page->items)
            if (item->hasNode()) {
                if (item->animation)
                    item->animation(item, 0.0f, 0.0f);
                item->node->setScale(motion.at(item).largestScale);
            }
    }
    // Every drawn part of the node (and what it holds) lies inside the
    // window's edges, the part's box widened by `reach` each way.
    void expectInsideTheWindow(const cocos2d::Node* node, float reach, const std::string& what, int& parts)
    {
        const cocos2d::Size window = director()->getWinSize();
        std::vector<std::pair<const cocos2d::Node*, Rect>> drawn;
        collectDrawnBoxes(node, drawn);
        for (const auto& [part, box] : drawn) {
            ++parts;
            const Rect r = widened(box, reach);
            EXPECT_TRUE(r.getMinX() >= 0.0f && r.getMinY() >= 0.0f && r.getMaxX() <= window.width &&
                        r.getMaxY() <= window.height)
                << what << ": " << firstText(const_cast<cocos2d::Node*>(part)) << " " << describe(box)
                << " floating " << reach << " each way, in a window of " << window.width << " x " << window.height;
        }
    }
    // Every item of the page and every caption on it, wherever it floats
    // and as large as it grows, lies inside the window.
    void expectPageInsideTheWindow(BioMenu* page, const std::string& what)
    {
        ASSERT_NE(page, nullptr) << what;
        const std::map<BioMenuItem*, Motion> motion = motions(page);
        std::map<BioMenuItem*, float> scales;
        for (BioMenuItem* item : page->items)
            if (item->hasNode())
                scales[item] = item->node->getScale();
        poseAtLargest(page, motion);
        int parts = 0;
        for (BioMenuItem* item : page->items) {
            if (!item->hasNode() || !shown(item->node))
                continue;
            // A plain item's own node only marks its place: what it holds counts.
            if (dynamic_cast<BioMenuButton*>(item))
                expectInsideTheWindow(item->node, motion.at(item).reach, what, parts);
            else
                for (const cocos2d::Node* child : item->node->getChildren())
                    expectInsideTheWindow(child, motion.at(item).reach, what, parts);
        }
        EXPECT_GT(parts, 0) << what;
        for (const auto& [item, scale] : scales)
            item->node->setScale(scale);
    }
    // As settle, in long frames: only where the pages come to rest counts.
    void rest(BioMenuScene* scene)
    {
        for (int i = 0; i < 100 && scene->getStateId() != BioMenuStateId::Idle; ++i)
            advance(1, 0.1f);
        advance(2);
    }
    // Opens the page over the stack, checks it and goes back to `below`.
    void expectOpenedPageInsideTheWindow(BioMenuScene* scene, BioMenu* page, BioMenuObject* opener,
                                         const std::string& what)
    {
        ASSERT_NE(page, nullptr) << what;
        scene->showMenu(page, opener, false, BioInputSource::None);
        rest(scene);
        ASSERT_EQ(scene->getTopMenu(), page) << what;
        expectPageInsideTheWindow(page, what);
        scene->goBack(nullptr, BioInputSource::None, nullptr);
        rest(scene);
    }
    // The booster page of slot one, then of the special slot (unlocked
    // first), each at rest, handed to `check` and closed again.
    void onEachBoosterPage(DesktopMainMenuScene* menu, const std::function<void(BioMenu*, const std::string&)>& check)
    {
        BacteriaMenuSection* shop = menu->bacteriaSection;
        BOOSTER_SLOT_SPECIAL.unlock();
        for (int slot : {0, 2}) {
            const std::string what = "boosters of slot " + std::to_string(slot);
            SCOPED_TRACE(what);
            click(shop->slotButtons[slot]);
            rest(menu);
            ASSERT_EQ(menu->getTopMenu(), shop->boosterPage);
            check(shop->boosterPage, what);
            menu->goBack(nullptr, BioInputSource::None, nullptr);
            rest(menu);
        }
    }
    // The item whose node holds `node`.
    static BioMenuItem* itemHolding(BioMenu* page, const cocos2d::Node* node)
    {
        for (BioMenuItem* item : page->items)
            for (const cocos2d::Node* n = node; n; n = n->getParent())
                if (item->hasNode() && n == item->node)
                    return item;
        return nullptr;
    }
};

// The level card of every level of every world: its title and its best
// score clear the thumbnail, the trophy, the microbes and every other item
// of the page, wherever they float.
TEST_P(WindowShapeLayoutTest, EveryLevelTitleClearsTheShopCard)
{
    DesktopMainMenuScene* menu = runMainMenu();
    openShopFor(menu, &LEVEL_BASICS, nullptr, BioInputSource::Mouse);
    settle(menu);
    BacteriaMenuSection* shop = menu->bacteriaSection;
    BioMenu* page = shop->bacteriaPage;
    ASSERT_EQ(menu->getTopMenu(), page);
    BioMenuItem* titleItem = nullptr;
    for (BioMenuItem* item : page->items)
        if (item->hasNode() && item->node->getChildByTag(BacteriaMenuSection::levelTitleTag))
            titleItem = item;
    ASSERT_NE(titleItem, nullptr);
    auto* title = static_cast<cocos2d::Label*>(titleItem->node->getChildByTag(BacteriaMenuSection::levelTitleTag));
    BioMenuItem* scoreItem = itemHolding(page, shop->bestScoreLabel);
    ASSERT_NE(scoreItem, nullptr);
    const std::map<BioMenuItem*, Motion> motion = motions(page);

    int levels = 0;
    for (const auto& [mode, worlds] : menu->modeWorlds)
        for (World* world : worlds)
            for (Level* level : world->getLevels()) {
                SCOPED_TRACE(level->getTitle());
                ++levels;
                // A gold best with all the digits a record can hold (a
                // save file may say anything): the widest score row.
                ScoreRecords::ensureLoaded(false, level->getStorageKey());
                ScoreRecords::submitIfHigher(std::numeric_limits<int32_t>::max(), level->getStorageKey());
                selectedLevel = level;
                page->notifyShown();
                shop->showBestScore();
                ASSERT_EQ(title->getString(), toUpper(level->getTitle()));
                ASSERT_TRUE(shop->bestScoreLabel->isVisible());
                ASSERT_TRUE(shop->trophySprite->isVisible());
                // The texts and the trophy count by their ink (a letter's tail
                // may reach into the trophy's empty corner).
                const std::pair<cocos2d::Node*, BioMenuItem*> inked[] = {
                    {title, titleItem}, {shop->bestScoreLabel, scoreItem}, {shop->trophySprite, nullptr}};
                std::vector<Rect> inks;
                for (const auto& [node, owner] : inked)
                    inks.push_back(ownInkBox(node, page));
                poseAtLargest(page, motion);
                auto inkNow = [&](size_t i) { return inked[i].first->getNodeToWorldTransform().apply(inks[i]); };
                for (size_t i = 0; i < 2; ++i) {
                    const auto& [text, owner] = inked[i];
                    const std::string name = static_cast<cocos2d::Label*>(text)->getString();
                    const Rect ink = inkNow(i);
                    for (BioMenuItem* item : page->items) {
                        if (item == owner || !item->hasNode())
                            continue;
                        const float margin = closing(motion.at(owner), motion.at(item));
                        std::vector<std::pair<const cocos2d::Node*, Rect>> parts;
                        collectDrawnBoxes(item->node, parts);
                        for (const auto& [part, box] : parts) {
                            // A plain item's own node only marks its place.
                            if (part == item->node && !dynamic_cast<BioMenuButton*>(item))
                                continue;
                            Rect drawn = box;
                            for (size_t j = 0; j < inks.size(); ++j)
                                if (part == inked[j].first)
                                    drawn = inkNow(j);
                            EXPECT_FALSE(overlap(widened(ink, margin), drawn))
                                << name << " " << describe(ink) << " (coming " << margin << " nearer) over "
                                << describe(drawn);
                        }
                    }
                }
            }
    EXPECT_EQ(levels, 22);
}

// The main menu's logo floats, sways and leans. Over its whole range (the
// float can take it anywhere in its hexagon, the lean and sway repeat each
// minute), its solid ink (the lettering, the microbe, the drone; its pale
// cell is meant to lie under the ring) stays off the four ring buttons and
// their captions, wherever they float.
TEST_P(WindowShapeLayoutTest, TheLogosWholeWobbleClearsTheRingButtonsAndCaptions)
{
    DesktopMainMenuScene* menu = runMainMenu();
    BioMenu* page = menu->mainMenu;
    BioMenuItem* logo = page->items.front();
    ASSERT_TRUE(logo->hasNode());
    auto* sprite = dynamic_cast<cocos2d::SpriteExt*>(logo->node->getChildren().front());
    ASSERT_NE(sprite, nullptr);
    const std::map<BioMenuItem*, Motion> motion = motions(page);
    const float d = windowDiagonal();

    // The ring buttons: round, and their captions by ink.
    struct Obstacle {
        std::string name;
        Vec2 centre;    // a disc, when radius > 0
        float radius = 0.0f;
        Rect box;       // else a box
        float reach = 0.0f; // how far it floats
    };
    std::vector<Obstacle> obstacles;
    for (BioMenuItem* item : page->items) {
        auto* button = dynamic_cast<BioMenuButton*>(item);
        if (!button || !button->label)
            continue;
        const Rect box = screenBox(button->node);
        obstacles.push_back({button->text, Vec2(box.getMidX(), box.getMidY()), 0.5f * box.size.width, Rect(),
                             motion.at(item).reach});
        const Rect ink = button->label->getNodeToWorldTransform().apply(ownInkBox(button->label, page));
        obstacles.push_back({button->text + " caption", Vec2::ZERO, 0.0f, ink, motion.at(item).reach});
    }
    ASSERT_EQ(obstacles.size(), 8u);

    // The logo's outline, in its own space, as drawn at the start.
    std::vector<Vec2> outline;
    {
        const std::vector<Vec2> points = drawnPoints(sprite, page, solidInk);
        ASSERT_FALSE(points.empty());
        std::set<std::pair<int, int>> lit;
        for (const Vec2& p : points)
            lit.emplace(int(p.x), int(p.y));
        const cocos2d::AffineTransform toLogo = sprite->getWorldToNodeTransform();
        for (const auto& [x, y] : lit)
            if (!lit.count({x + 1, y}) || !lit.count({x - 1, y}) || !lit.count({x, y + 1}) || !lit.count({x, y - 1}))
                outline.push_back(toLogo.apply(Vec2(x + 0.5f, y + 0.5f)));
    }

    logo->animation(logo, 0.0f, 0.0f);
    const Vec2 rest = logo->node->getPosition();
    const float logoReach = motion.at(logo).reach;
    // The corners of a float's reach: both of a pair of floats share one
    // slow swing and each adds its own, so they cover this hexagon.
    const Vec2 hexagon[] = {{0, 0}, {1, 1}, {1, 0}, {0, -1}, {-1, -1}, {-1, 0}, {0, 1},
                            {1, 0.5f}, {0.5f, -0.5f}, {-0.5f, -1}, {-1, -0.5f}, {-0.5f, 0.5f}, {0.5f, 1}};
    std::map<std::string, float> deepest;
    for (float t = 0.0f; t < 60.0f; t += 0.25f) {
        logo->animation(logo, 0.0f, t);
        for (const Obstacle& obstacle : obstacles)
            for (const Vec2& corner : hexagon) {
                logo->node->setPosition(rest + corner * (logoReach + obstacle.reach));
                const cocos2d::AffineTransform toScreen = sprite->getNodeToWorldTransform();
                for (const Vec2& local : outline) {
                    const Vec2 p = toScreen.apply(local);
                    float depth = 0.0f;
                    if (obstacle.radius > 0.0f)
                        depth = obstacle.radius - p.distance(obstacle.centre);
                    else if (obstacle.box.containsPoint(p))
                        depth = std::min({p.x - obstacle.box.getMinX(), obstacle.box.getMaxX() - p.x,
                                          p.y - obstacle.box.getMinY(), obstacle.box.getMaxY() - p.y});
                    if (depth > 0.0f)
                        deepest[obstacle.name] = std::max(deepest[obstacle.name], depth / d);
                }
            }
    }
    for (const auto& [name, depth] : deepest)
        ADD_FAILURE() << "the logo reaches " << depth << " of the diagonal into " << name;
}

// The plasma counter keeps the window's top-right corner over the pages it
// shows on (the Survival arenas, the shop, the booster pages laid over it
// and the questions whether to buy): nothing of them reaches under it,
// wherever it floats.
TEST_P(WindowShapeLayoutTest, ThePlasmaCounterClearsThePagesItShowsOver)
{
    DesktopMainMenuScene* menu = runMainMenu();
    ASSERT_NE(menu->plasmaCounter, nullptr);
    BacteriaMenuSection* shop = menu->bacteriaSection;
    BOOSTER_SLOT_SPECIAL.unlock();
    auto openShop = [&] {
        openShopFor(menu, &LEVEL_VETATI, nullptr, BioInputSource::Mouse);
        rest(menu);
    };
    struct Case {
        const char* page;
        std::function<BioMenu*()> open;
    };
    const Case cases[] = {
        {"Survival",
         [&] {
             menu->showMenu(menu->survivalArenaMenu, nullptr, false, BioInputSource::None);
             return menu->survivalArenaMenu;
         }},
        {"buying an arena",
         [&] {
             menu->showMenu(menu->survivalArenaMenu, nullptr, false, BioInputSource::None);
             rest(menu);
             menu->pickArena(nullptr, BioInputSource::Mouse, MainMenuScene::survivalMode, &WORLD_SOLUMERI,
                             &LEVEL_GLORAT);
             return menu->unlockMenu;
         }},
        {"shop",
         [&] {
             openShopFor(menu, &LEVEL_VETATI, nullptr, BioInputSource::Mouse);
             return shop->bacteriaPage;
         }},
        {"boosters of slot 0",
         [&] {
             openShop();
             click(shop->slotButtons[0]);
             return shop->boosterPage;
         }},
        {"boosters of the special slot",
         [&] {
             openShop();
             click(shop->slotButtons[2]);
             return shop->boosterPage;
         }},
        {"buying a slot",
         [&] {
             openShop();
             click(shop->slotButtons[1]);
             return shop->unlockPopup;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        BioMenu* page = c.open();
        rest(menu);
        advance(2, 0.1f); // the counter pops up once the page is open
        ASSERT_EQ(menu->getTopMenu(), page);
        ASSERT_TRUE(menu->plasmaCounter->isVisible());
        ASSERT_FLOAT_EQ(menu->plasmaCounter->getScale(), 1.0f);
        std::vector<std::pair<const cocos2d::Node*, Rect>> counter;
        collectDrawnBoxes(menu->plasmaCounter, counter);
        ASSERT_FALSE(counter.empty());
        const std::map<BioMenuItem*, Motion> motion = motions(page);
        poseAtLargest(page, motion);
        int parts = 0;
        for (BioMenuItem* item : page->items) {
            if (!item->hasNode())
                continue;
            std::vector<std::pair<const cocos2d::Node*, Rect>> drawn;
            collectDrawnBoxes(item->node, drawn);
            for (const auto& [part, box] : drawn) {
                if (part == item->node && !dynamic_cast<BioMenuButton*>(item))
                    continue;
                ++parts;
                for (const auto& [counterPart, counterBox] : counter)
                    EXPECT_FALSE(overlap(widened(box, motion.at(item).reach), counterBox))
                        << describe(box) << " under the counter's " << describe(counterBox);
            }
        }
        EXPECT_GT(parts, 10);
        while (menu->menuStack.size() > 1) {
            menu->goBack(nullptr, BioInputSource::None, nullptr);
            rest(menu);
        }
    }
}

// The booster page over the shop, for a slot of two levels and for the
// special slot: the four cells stand apart and inside the window, in the
// middle of the room the plasma counter leaves them, each buy button and
// its price tag inside its own cell's frame, the two buttons of a cell
// apart, and the dimmed backdrop over the whole window.
TEST_P(WindowShapeLayoutTest, TheBoosterCellsStandApartWithTheirPricesInside)
{
    DesktopMainMenuScene* menu = runMainMenu();
    openShopFor(menu, &LEVEL_VETATI, nullptr, BioInputSource::Mouse);
    rest(menu);
    const cocos2d::Size window = director()->getWinSize();
    const Rect windowBox(Vec2::ZERO, window);
    onEachBoosterPage(menu, [&](BioMenu* page, const std::string& what) {
        const cocos2d::Node* backdrop = page->node->getChildByTag(menu_layer::backgroundTag);
        ASSERT_NE(backdrop, nullptr);
        const Rect dimmed = screenBox(backdrop);
        EXPECT_TRUE(dimmed.getMinX() <= 0.0f && dimmed.getMinY() <= 0.0f && dimmed.getMaxX() >= window.width &&
                    dimmed.getMaxY() >= window.height)
            << "the backdrop " << describe(dimmed);

        // Each cell's frame, less its border (a thirty-fifth of its height).
        std::vector<Rect> cells;
        Rect grid;
        for (BioMenuItem* item : page->items)
            if (item->hasNode() && item->node->getChildByTag(BacteriaMenuSection::boosterNameTag)) {
                const Rect frame = screenBox(item->node->getChildren().front());
                grid = cells.empty() ? frame : grid.unionWithRect(frame);
                const float border = frame.size.height / 35.0f;
                cells.push_back(Rect(frame.origin.x + border, frame.origin.y + border,
                                     frame.size.width - 2 * border, frame.size.height - 2 * border));
                EXPECT_TRUE(windowBox.containsPoint(frame.origin) &&
                            windowBox.containsPoint(Vec2(frame.getMaxX(), frame.getMaxY())))
                    << "a cell " << describe(frame) << " in a window of " << describe(windowBox);
            }
        ASSERT_EQ(cells.size(), 4u);
        for (size_t i = 0; i < cells.size(); ++i)
            for (size_t j = i + 1; j < cells.size(); ++j)
                EXPECT_FALSE(overlap(cells[i], cells[j])) << describe(cells[i]) << " over " << describe(cells[j]);

        // The grid stands in the middle of the room the counter leaves it:
        // as far from the left edge of the menus' box as from the counter
        // beside it, or, below the counter, from the box's right edge.
        advance(2, 0.1f); // the counter, fully shown
        ASSERT_TRUE(menu->plasmaCounter->isVisible());
        ASSERT_FLOAT_EQ(menu->plasmaCounter->getScale(), 1.0f);
        const Rect counter = screenBox(menu->plasmaCounter->getChildren().front());
        const float boxLeft = 0.5f * (window.width - layoutBox().width);
        float roomRight = window.width - boxLeft;
        if (grid.getMaxY() > counter.getMinY())
            roomRight = std::min(roomRight, counter.getMinX());
        EXPECT_NEAR(grid.getMinX() - boxLeft, roomRight - grid.getMaxX(), 3.0f)
            << "the grid " << describe(grid) << " beside the counter " << describe(counter);

        // Each buy button with its price tag, in the cell it stands in.
        std::map<size_t, std::vector<Rect>> buttonsOfCell;
        for (BioMenuItem* item : page->items) {
            auto* button = dynamic_cast<BioMenuButton*>(item);
            if (!button || !button->hasNode() || !shown(button->node))
                continue;
            const Rect box = screenBox(button->node);
            const Vec2 middle(box.getMidX(), box.getMidY());
            size_t cell = 0;
            while (cell < cells.size() && !cells[cell].containsPoint(middle))
                ++cell;
            ASSERT_LT(cell, cells.size()) << "a button " << describe(box) << " outside every cell";
            std::vector<Rect> parts = {box};
            if (const cocos2d::Node* price = button->node->getChildByTag(BacteriaMenuSection::priceCounterTag);
                price && shown(price)) {
                std::vector<std::pair<const cocos2d::Node*, Rect>> drawn;
                collectDrawnBoxes(price, drawn);
                EXPECT_FALSE(drawn.empty());
                for (const auto& [part, partBox] : drawn)
                    parts.push_back(partBox);
            }
            Rect whole = box;
            for (const Rect& part : parts) {
                whole.merge(part);
                EXPECT_TRUE(cells[cell].containsPoint(part.origin) &&
                            cells[cell].containsPoint(Vec2(part.getMaxX(), part.getMaxY())))
                    << "a button or its price " << describe(part) << " out of its cell " << describe(cells[cell]);
            }
            buttonsOfCell[cell].push_back(whole);
        }
        size_t buttons = 0;
        for (const auto& [cell, boxes] : buttonsOfCell) {
            buttons += boxes.size();
            for (size_t i = 0; i < boxes.size(); ++i)
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(overlap(widened(boxes[i], 0.5f), boxes[j]))
                        << "two buttons of a cell touch: " << describe(boxes[i]) << " and " << describe(boxes[j]);
        }
        EXPECT_EQ(buttons, what == "boosters of slot 2" ? 4u : 7u);
    });
}

// Every text of the main menu's pages (captions, headings, the resolution
// page's sizes, the level card, the boosters' names and descriptions, a
// question) and every price the menus show (digits on a plate: the locked
// levels of the Survival worlds, the locked slots of the shop, the
// boosters), at every window shape: drawn like it, each of e, a, o, g and
// 0 keeps its hole open (an outline eats into the holes from every side);
// every price's digits stand 11 pixels high or more, and from 640 x 480 up
// the smallest text's capitals too, its lower case 8; the plates of
// different buttons keep apart.
TEST_P(WindowShapeLayoutTest, EveryPriceAndTextOfTheMenusIsReadable)
{
    DesktopMainMenuScene* menu = runMainMenu();
    BacteriaMenuSection* shop = menu->bacteriaSection;
    ScoreRecords::ensureLoaded(false, LEVEL_VETATI.getStorageKey());
    ScoreRecords::submitIfHigher(98765, LEVEL_VETATI.getStorageKey()); // the card shows a best score
    // The height of a price's digits (rows their ink half covers), less its outline.
    constexpr float smallestDigits = 11.0f;
    // The heights of the ink of the smallest text's capitals and lower
    // case, less its outline.
    constexpr float smallestCapitals = 11.0f;
    constexpr float smallestLowerCase = 8.0f;
    float digits = std::numeric_limits<float>::max();
    std::string leastDigits;
    int prices = 0;
    // Every text as drawn: what it says, on which page, its font size and
    // outline, and its size on the screen (points).
    struct Text {
        std::string text, page;
        float fontSize;
        int outline;
        float drawn;
        bool price;
    };
    std::vector<Text> texts;
    // `letters` made and drawn like the text (its size, outline and scale),
    // in black alone on the screen: their ink, around them.
    auto drawnLikeIt = [&](const Text& text, const std::string& letters, BioMenu* page) {
        LetterInk ink;
        cocos2d::Label* probe = cocos2d::Label::createWithTTF(letters, "Asap-Bold.ttf", text.fontSize);
        if (!probe)
            return ink;
        probe->setTextColor(cocos2d::Color4B(0, 0, 0, 255));
        probe->enableOutline(cocos2d::Color4B(0, 0, 0, 255), text.outline);
        probe->setScale(text.drawn / text.fontSize);
        probe->setPosition(Vec2(director()->getWinSize()) / 2.0f);
        std::vector<std::pair<cocos2d::Node*, bool>> others;
        for (cocos2d::Node* node : menu->getChildren()) {
            others.emplace_back(node, node->isVisible());
            node->setVisible(false);
        }
        menu->addChild(probe, 1000);
        std::vector<uint8_t> frames[2];
        int width = 0, height = 0;
        for (int k = 0; k < 2; ++k) {
            director()->setClearColor(k ? cocos2d::Color4B(0, 0, 0, 255) : cocos2d::Color4B(255, 255, 255, 255));
            for (BioMenuItem* item : page->items)
                item->elapsed = 0.0f;
            advance(1, 0.0f);
            EXPECT_TRUE(director()->readFrame(frames[k], width, height));
        }
        // Only the probe's box, and a few pixels around it.
        const Rect box = widened(screenBox(probe), 4.0f);
        probe->removeFromParent();
        director()->setClearColor(cocos2d::Color4B(0, 0, 0, 255));
        for (const auto& [node, visible] : others)
            node->setVisible(visible);
        const int x0 = std::max(0, int(box.getMinX())), x1 = std::min(width, int(box.getMaxX()) + 1);
        const int y0 = std::max(0, height - int(box.getMaxY()) - 1), y1 = std::min(height, height - int(box.getMinY()));
        if (x1 <= x0 || y1 <= y0)
            return ink;
        std::vector<uint8_t> crops[2];
        for (int k = 0; k < 2; ++k)
            for (int y = y0; y < y1; ++y)
                crops[k].insert(crops[k].end(), frames[k].begin() + (size_t(y) * width + x0) * 4,
                                frames[k].begin() + (size_t(y) * width + x1) * 4);
        return inkOf(crops[0], crops[1], x1 - x0, y1 - y0);
    };
    auto measure = [&](BioMenu* page, const std::string& what) {
        // The plates of different buttons keep apart (in every window the
        // settings offer, not on a display smaller still).
        std::vector<std::pair<const BioMenuItem*, Rect>> plates;
        for (BioMenuItem* item : page->items) {
            if (!item->hasNode() || !shown(item->node))
                continue;
            std::vector<cocos2d::Node*> todo = {item->node};
            while (!todo.empty()) {
                cocos2d::Node* node = todo.back();
                todo.pop_back();
                if (!node->isVisible())
                    continue;
                auto textOf = [&](cocos2d::Label* label, bool price) {
                    return Text{label->getString(), what, label->getFontSize(), label->getOutlineSize(),
                                label->getFontSize() * screenBox(label).size.height / label->getContentSize().height,
                                price};
                };
                if (node->getTag() != BacteriaMenuSection::priceCounterTag &&
                    node->getTag() != DesktopMainMenuScene::priceTag) {
                    if (auto* label = dynamic_cast<cocos2d::Label*>(node); label && !label->getString().empty())
                        texts.push_back(textOf(label, false));
                    for (cocos2d::Node* child : node->getChildren())
                        todo.push_back(child);
                    continue;
                }
                // A price: the plate, and the amount beside the icon.
                if (node->getChildrenCount() < 2)
                    continue;
                cocos2d::Node* row = node->getChildren().at(1);
                auto* number = row->getChildrenCount() >= 2 ? dynamic_cast<cocos2d::Label*>(row->getChildren().at(1))
                                                            : nullptr;
                ASSERT_NE(number, nullptr) << what;
                ++prices;
                texts.push_back(textOf(number, true));
                const Rect plate = screenBox(node->getChildren().at(0));
                for (const auto& [other, otherPlate] : plates)
                    EXPECT_TRUE(other == item || !overlap(plate, otherPlate) || GetParam().width < 640)
                        << what << ": the price " << number->getString() << " " << describe(plate) << " over "
                        << describe(otherPlate);
                plates.emplace_back(item, plate);
                const std::vector<Vec2> ink = drawnPoints(number, page, 0.5f);
                ASSERT_FALSE(ink.empty()) << what << " " << number->getString();
                float low = ink.front().y, high = ink.front().y;
                for (const Vec2& p : ink) {
                    low = std::min(low, p.y);
                    high = std::max(high, p.y);
                }
                const float scale = screenBox(number).size.height / number->getContentSize().height;
                const float height = std::round(high - low + 1.0f - 2.0f * number->getOutlineSize() * scale);
                if (height < digits) {
                    digits = height;
                    leastDigits = what + " " + number->getString();
                }
            }
        }
    };
    auto openAndMeasure = [&](BioMenu* page, BioMenuObject* opener, const std::string& what) {
        menu->showMenu(page, opener, false, BioInputSource::None);
        rest(menu);
        ASSERT_EQ(menu->getTopMenu(), page);
        measure(page, what);
    };

    measure(menu->mainMenu, "main menu");
    openAndMeasure(menu->settingsMenu, menu->settingsOpener, "settings");
    if (menu->resolutionMenu)
        openAndMeasure(menu->resolutionMenu, menu->resolutionItem, "resolution");
    while (menu->menuStack.size() > 1) {
        menu->goBack(nullptr, BioInputSource::None, nullptr);
        rest(menu);
    }
    openAndMeasure(menu->survivalArenaMenu, nullptr, "Survival worlds");
    openShopFor(menu, &LEVEL_VETATI, nullptr, BioInputSource::Mouse);
    rest(menu);
    measure(shop->bacteriaPage, "shop");
    onEachBoosterPage(menu, measure);
    click(shop->slotButtons[1]);
    rest(menu);
    ASSERT_EQ(menu->getTopMenu(), shop->unlockPopup);
    measure(shop->unlockPopup, "buying a slot");

    EXPECT_GE(prices, 12);
    RecordProperty("smallest_digits", std::to_string(digits));
    EXPECT_GE(digits, smallestDigits) << leastDigits;

    // The holes of the letters, once for each way a text is drawn.
    std::set<std::tuple<float, int, long>> looked;
    for (const Text& text : texts) {
        if (!looked.emplace(text.fontSize, text.outline, std::lround(text.drawn * 10.0f)).second)
            continue;
        const std::vector<int> holes = openHolesPerLetter(drawnLikeIt(text, "e a o g 0", shop->unlockPopup));
        ASSERT_EQ(holes.size(), 5u) << text.text;
        for (size_t i = 0; i < holes.size(); ++i)
            EXPECT_GE(holes[i], 1) << text.page << ": \"" << text.text << "\" of " << text.drawn
                                   << " points, outlined " << text.outline << ", fills the holes of its "
                                   << "eaog0"[i];
    }

    // The smallest text: the captions, the sizes, the descriptions and the
    // question among the texts; its capitals and lower case as drawn.
    std::set<std::string> pages;
    const Text* least = nullptr;
    for (const Text& text : texts) {
        pages.insert(text.page);
        if (!text.price && (!least || text.drawn < least->drawn))
            least = &text;
    }
    ASSERT_NE(least, nullptr);
    EXPECT_EQ(pages.size(), menu->resolutionMenu ? 8u : 7u);
    const float outline = 2.0f * least->outline * least->drawn / least->fontSize;
    const float capitals = float(inkHeight(drawnLikeIt(*least, "H", shop->unlockPopup))) - outline;
    const float lowerCase = float(inkHeight(drawnLikeIt(*least, "x", shop->unlockPopup))) - outline;
    RecordProperty("smallest_text", std::to_string(least->drawn));
    RecordProperty("smallest_capitals", std::to_string(capitals));
    RecordProperty("smallest_lower_case", std::to_string(lowerCase));
    if (GetParam().width >= 640) {
        EXPECT_GE(capitals, smallestCapitals)
            << least->page << ": \"" << least->text << "\" of " << least->drawn << " points";
        EXPECT_GE(lowerCase, smallestLowerCase)
            << least->page << ": \"" << least->text << "\" of " << least->drawn << " points";
    }
}

// On every world page at every shape, the price tag of a level still to buy
// (and the amount on it) reaches no other level's button nor its tag.
TEST_P(WindowShapeLayoutTest, ThePriceTagsOfTheWorldPagesClearTheOtherLevels)
{
    DesktopMainMenuScene* menu = runMainMenu();
    for (const auto& [mode, worlds] : menu->modeWorlds) {
        BioMenu* page = mode == MainMenuScene::survivalMode ? menu->survivalArenaMenu : menu->infectArenaMenu;
        menu->showMenu(page, nullptr, false, BioInputSource::None);
        rest(menu);
        ASSERT_EQ(menu->getTopMenu(), page);
        for (World* world : worlds) {
            SCOPED_TRACE(world->getName());
            struct Place {
                std::string level;
                Rect button;
                std::vector<Rect> tag; // the plate, the icon and the amount
            };
            std::vector<Place> places;
            for (Level* level : world->getLevels()) {
                BioMenuObject* button = menu->findLevelButton(level);
                ASSERT_NE(button, nullptr) << level->getTitle();
                ASSERT_TRUE(button->hasNode());
                Place place{level->getTitle(), screenBox(button->node), {}};
                if (cocos2d::Node* tag = button->node->getChildByTag(DesktopMainMenuScene::priceTag); tag && shown(tag)) {
                    std::vector<std::pair<const cocos2d::Node*, Rect>> drawn;
                    collectDrawnBoxes(tag, drawn);
                    for (const auto& [part, box] : drawn)
                        place.tag.push_back(box);
                }
                places.push_back(place);
            }
            int tags = 0;
            for (const Place& place : places) {
                tags += !place.tag.empty();
                for (const Rect& part : place.tag)
                    for (const Place& other : places) {
                        if (&other == &place)
                            continue;
                        EXPECT_FALSE(overlap(part, other.button))
                            << place.level << "'s tag " << describe(part) << " over " << other.level << "'s button "
                            << describe(other.button);
                        for (const Rect& otherPart : other.tag)
                            EXPECT_FALSE(overlap(part, otherPart))
                                << place.level << "'s tag " << describe(part) << " over " << other.level << "'s tag "
                                << describe(otherPart);
                    }
            }
            if (mode == MainMenuScene::survivalMode) {
                EXPECT_GT(tags, 2);
            }
        }
        menu->goBack(nullptr, BioInputSource::None, nullptr);
        rest(menu);
    }
}

// Every menu screen the game shows, at every window shape: each item and
// each caption of its pages lies inside the window's edges, wherever it
// floats (a wide window must not push the rings and captions past the top
// and the foot of the screen).
TEST_P(WindowShapeLayoutTest, EveryItemAndCaptionOfEveryMenuScreenLiesInsideTheWindow)
{
    BOOSTER_SLOT_SPECIAL.unlock();
    // The widest title, as written in capitals, is the widest text of a
    // level card, a pause page and a results page.
    Level* longest = nullptr;

    // The splash, as the game starts, then the main menu it opens.
    SplashScreenScene::run();
    advance(1, 0.0f);
    {
        cocos2d::Scene* splash = director()->getRunningScene();
        ASSERT_NE(dynamic_cast<SplashScreenScene*>(splash), nullptr);
        int parts = 0;
        for (const cocos2d::Node* child : splash->getChildren())
            expectInsideTheWindow(child, 0.0f, "splash", parts);
        EXPECT_GT(parts, 1);
    }
    DesktopMainMenuScene* menu = nullptr;
    for (int i = 0; i < 600 && !menu; ++i) {
        advance(1);
        menu = dynamic_cast<DesktopMainMenuScene*>(director()->getRunningScene());
    }
    ASSERT_NE(menu, nullptr) << "the splash opens the main menu";
    rest(menu);
    float widest = 0.0f;
    for (const auto& [mode, modeWorlds] : menu->modeWorlds)
        for (World* world : modeWorlds)
            for (Level* level : world->getLevels())
                if (cocos2d::Label* title =
                        makeLabel(toUpper(level->getTitle()), 1.0f, cocos2d::TextHAlignment::CENTER, cocos2d::Size::ZERO);
                    title && title->getContentSize().width > widest) {
                    widest = title->getContentSize().width;
                    longest = level;
                }
    ASSERT_NE(longest, nullptr);
    SCOPED_TRACE("the longest title: " + longest->getTitle());

    ASSERT_EQ(menu->getTopMenu(), menu->mainMenu);
    expectPageInsideTheWindow(menu->mainMenu, "main menu");
    expectOpenedPageInsideTheWindow(menu, menu->settingsMenu, menu->settingsOpener, "settings");
    if (menu->resolutionMenu) {
        menu->showMenu(menu->settingsMenu, menu->settingsOpener, false, BioInputSource::None);
        rest(menu);
        expectOpenedPageInsideTheWindow(menu, menu->resolutionMenu, menu->resolutionItem, "resolution");
        menu->goBack(nullptr, BioInputSource::None, nullptr);
        rest(menu);
    }
    expectOpenedPageInsideTheWindow(menu, menu->infectArenaMenu, nullptr, "Infect worlds");
    expectOpenedPageInsideTheWindow(menu, menu->survivalArenaMenu, nullptr, "Survival worlds");

    // The question whether to buy a Survival arena.
    for (World* world : menu->modeWorlds[MainMenuScene::survivalMode])
        for (Level* level : world->getLevels())
            if (!menu->unlockMenu && !level->isUnlocked() && level->unlockRequirement > 0) {
                menu->showMenu(menu->survivalArenaMenu, nullptr, false, BioInputSource::None);
                rest(menu);
                menu->pickArena(nullptr, BioInputSource::Mouse, MainMenuScene::survivalMode, world, level);
                rest(menu);
                ASSERT_EQ(menu->getTopMenu(), menu->unlockMenu);
                expectPageInsideTheWindow(menu->unlockMenu, "buying an arena");
                while (menu->menuStack.size() > 1) {
                    menu->goBack(nullptr, BioInputSource::None, nullptr);
                    rest(menu);
                }
            }
    EXPECT_NE(menu->unlockMenu, nullptr);

    // The shop: the card of the longest title with the widest best score,
    // the booster pages of a plain and the special slot, the question
    // whether to buy a slot.
    ScoreRecords::ensureLoaded(false, longest->getStorageKey());
    ScoreRecords::submitIfHigher(std::numeric_limits<int32_t>::max(), longest->getStorageKey());
    BacteriaMenuSection* shop = menu->bacteriaSection;
    openShopFor(menu, longest, nullptr, BioInputSource::Mouse);
    rest(menu);
    ASSERT_EQ(menu->getTopMenu(), shop->bacteriaPage);
    expectPageInsideTheWindow(shop->bacteriaPage, "shop");
    onEachBoosterPage(menu, [this](BioMenu* page, const std::string& what) { expectPageInsideTheWindow(page, what); });
    click(shop->slotButtons[1]);
    rest(menu);
    ASSERT_EQ(menu->getTopMenu(), shop->unlockPopup);
    expectPageInsideTheWindow(shop->unlockPopup, "buying a slot");

    // A run of that level: its pause menu with the volumes page, then its
    // results, won with a new best.
    TessivarScene* run = startRun(longest);
    PauseMenuScene* pause = pauseRun(run);
    ASSERT_NE(pause, nullptr);
    rest(pause);
    BioMenu* pausePage = pause->getTopMenu();
    expectPageInsideTheWindow(pausePage, "pause");
    BioMenuButton* volumes = buttonTitled(pausePage, "SETTINGS");
    ASSERT_NE(volumes, nullptr);
    click(volumes);
    rest(pause);
    ASSERT_NE(pause->getTopMenu(), pausePage);
    expectPageInsideTheWindow(pause->getTopMenu(), "pause settings");
    pause->goBack(nullptr, BioInputSource::None, nullptr);
    rest(pause);
    pause->resume(BioInputSource::Keyboard);
    advance(30);
    ASSERT_EQ(director()->getRunningScene(), run);
    GameOverScene* results = endRun(run, true, 1000000000, 50.0f);
    ASSERT_NE(results, nullptr);
    rest(results);
    expectPageInsideTheWindow(results->getTopMenu(), "results");
}

// Calls fn for every label under the node, the node included.
void eachLabelUnder(cocos2d::Node* node, const std::function<void(cocos2d::Label*)>& fn)
{
    if (auto* label = dynamic_cast<cocos2d::Label*>(node))
        fn(label);
    for (cocos2d::Node* child : node->getChildren())
        eachLabelUnder(child, fn);
}

// The save folder fails while the player sets the volume: the notice that
// says so comes up over the Settings page with nothing of that page drawn
// under its text or its button, lies inside the window with its text no
// smaller than any menu text, and once read leaves the page as it was.
TEST_P(WindowShapeLayoutTest, TheSaveNoticeClearsTheSettingsLabels)
{
    DesktopMainMenuScene* menu = runMainMenu();
    BioMenu* settings = menu->settingsMenu;
    menu->showMenu(settings, menu->settingsOpener, false, BioInputSource::None);
    rest(menu);
    ASSERT_EQ(menu->getTopMenu(), settings);
    std::vector<cocos2d::Label*> labels;
    for (BioMenuItem* item : settings->items)
        if (item->hasNode())
            eachLabelUnder(item->node, [&labels](cocos2d::Label* label) { labels.push_back(label); });
    ASSERT_GE(labels.size(), 4u) << "the title and the captions";

    // From now on nothing can be written.
    std::ofstream(profile + "/not-a-folder") << "x";
    setenv("TESSIVAR_WRITABLE_PATH", (profile + "/not-a-folder/saves").c_str(), 1);
    cocos2d::UserDefault::destroyInstance();
    click(buttonTitled(settings, "SFX"));
    for (int i = 0; i < 5 && !shownSaveNotice(menu); ++i)
        rest(menu);
    BioMenu* notice = shownSaveNotice(menu);
    ASSERT_NE(notice, nullptr);
    rest(menu);
    ASSERT_EQ(menu->getTopMenu(), notice);

    expectPageInsideTheWindow(notice, "save notice");
    const std::map<BioMenuItem*, Motion> motion = motions(notice);
    std::vector<std::pair<Rect, std::string>> parts;
    for (BioMenuItem* item : notice->items) {
        std::vector<std::pair<const cocos2d::Node*, Rect>> drawn;
        collectDrawnBoxes(item->node, drawn);
        for (const auto& [part, box] : drawn)
            parts.emplace_back(widened(box, motion.at(item).reach), firstText(const_cast<cocos2d::Node*>(part)));
    }
    cocos2d::Label* text = nullptr;
    eachLabelUnder(notice->items.front()->node, [&text](cocos2d::Label* label) { text = label; });
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->getString().find("can't be written"), std::string::npos) << text->getString();
    EXPECT_GE(text->getFontSize() * text->getScale(), smallestMenuFontSize() - 0.01f);
    // Its text clears its own button.
    const Rect textBox = widened(screenBox(text), motion.at(notice->items.front()).reach);
    for (BioMenuItem* item : notice->items)
        if (auto* button = dynamic_cast<BioMenuButton*>(item)) {
            std::vector<std::pair<const cocos2d::Node*, Rect>> drawn;
            collectDrawnBoxes(button->node, drawn);
            for (const auto& [part, box] : drawn)
                EXPECT_FALSE(overlap(textBox, widened(box, motion.at(item).reach)))
                    << describe(textBox) << " over the button's " << describe(box);
        }
    // Nothing of the Settings page is drawn under it.
    for (BioMenuItem* item : settings->items) {
        if (!item->hasNode())
            continue;
        std::vector<std::pair<const cocos2d::Node*, Rect>> drawn;
        collectDrawnBoxes(item->node, drawn);
        for (const auto& [part, box] : drawn) {
            if (!shown(part))
                continue;
            for (const auto& [noticeBox, what] : parts)
                EXPECT_FALSE(overlap(box, noticeBox))
                    << firstText(const_cast<cocos2d::Node*>(part)) << " " << describe(box) << " under the notice's "
                    << what << " " << describe(noticeBox);
        }
    }

    // Read, it leaves the page with every label back.
    click(buttonTitled(notice, "OK"));
    rest(menu);
    EXPECT_EQ(menu->getTopMenu(), settings);
    for (cocos2d::Label* label : labels)
        EXPECT_TRUE(shown(label)) << label->getString();
}

// In a run, every toast (each tutorial text, each device hint, with their
// icons) stands clear of the pause button in the bottom-left corner, and
// inside the window, at every window shape.
TEST_P(WindowShapeLayoutTest, EveryToastOfARunClearsThePauseButton)
{
    TessivarScene* run = startRun(&LEVEL_BASICS);
    run->getDirector().setState(GameState::PLAYING, true);
    advance(1);
    HudController* hud = run->getDirector().getHud();
    ASSERT_NE(hud, nullptr);
    BioNotificationManager* toasts = hud->getNotifications();
    ASSERT_NE(toasts, nullptr);
    const cocos2d::Node* pauseButton = run->getChildByTag(TessivarScene::kPauseButtonTag);
    ASSERT_NE(pauseButton, nullptr);
    const Rect pause = screenBox(pauseButton);

    // Frames of a tenth of a second until `done`, at most `limit`.
    auto until = [&](const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i)
            advance(1, 0.1f);
        return done();
    };
    // Each toast alone: it is put up, measured where it stands, sent away.
    auto expectClear = [&](const std::string& what, const std::function<void()>& show) {
        SCOPED_TRACE(what);
        toasts->clear();
        ASSERT_TRUE(until([&] { return toasts->current == nullptr; }, 100));
        show();
        ASSERT_TRUE(until([&] { return toasts->current != nullptr; }, 10));
        // The toast's own node only marks its place: what it holds is drawn.
        std::vector<std::pair<const cocos2d::Node*, Rect>> drawn;
        int parts = 0;
        for (const cocos2d::Node* child : toasts->current->node->getChildren()) {
            collectDrawnBoxes(child, drawn);
            expectInsideTheWindow(child, 0.0f, what, parts);
        }
        ASSERT_FALSE(drawn.empty());
        for (const auto& [part, box] : drawn)
            EXPECT_FALSE(overlap(box, pause)) << firstText(toasts->current->node) << ": " << describe(box)
                                              << " over the pause button " << describe(pause);
        hud->finishShownNotification();
    };
    for (const auto& [key, popup] : tutorialPopups)
        expectClear(key, [&, popup = popup] { hud->showPopup(popup, nullptr, nullptr, true); });
    for (int scheme : {ControlSchemeId::MOUSE, ControlSchemeId::KEYBOARD, ControlSchemeId::GAMEPAD}) {
        expectClear("offer of scheme " + std::to_string(scheme), [&] { hud->onSchemeAvailable(scheme); });
        expectClear("confirmation of scheme " + std::to_string(scheme), [&] { hud->onSchemeActivated(scheme); });
    }
    EXPECT_EQ(run->getDirector().getState(), GameState::PLAYING) << "the toasts were shown in play";
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowShapeLayoutTest, ::testing::ValuesIn(windowShapes),
                         [](const ::testing::TestParamInfo<WindowShape>& info) { return std::string(info.param.name); });

} // namespace
