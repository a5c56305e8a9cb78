// Menu text and placement: label sizes follow the window and stay
// readable, letters stay open, ring places, counted amounts and windows'
// edges.

#include "MenuFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Director.h"
#include "GLView.h"
#include "Label.h"
#include "LetterInk.h"
#include "Scene.h"
#include "menu/MenuText.h"
#include "menu/TessivarStyle.h"

using cocos2d::Size;
using cocos2d::TextHAlignment;
using cocos2d::Vec2;

class MenuTextTest : public MenuFixture {
protected:
    // Opens a window of another size for what follows.
    void useWindow(float width, float height)
    {
        auto* view = cocos2d::GLViewImpl::createWithRect("menu test", cocos2d::Rect(0, 0, width, height));
        ASSERT_NE(view, nullptr);
        director()->setOpenGLView(view);
        ASSERT_EQ(director()->getWinSize(), Size(width, height));
    }
    // The label drawn in black, alone in the middle of the window, as its
    // ink (the label keeps its size, outline and spacing).
    LetterInk drawn(cocos2d::Label* label)
    {
        label->setTextColor(cocos2d::Color4B(0, 0, 0, 255));
        label->enableOutline(cocos2d::Color4B(0, 0, 0, 255), label->getOutlineSize());
        label->setPosition(Vec2(director()->getWinSize()) / 2.0f);
        cocos2d::Scene* scene = cocos2d::Scene::create();
        scene->addChild(label);
        runScene(scene);
        std::vector<uint8_t> frames[2];
        int width = 0, height = 0;
        for (int k = 0; k < 2; ++k) {
            director()->setClearColor(k == 0 ? cocos2d::Color4B(255, 255, 255, 255) : cocos2d::Color4B(0, 0, 0, 255));
            advance(1, 0.0f);
            EXPECT_TRUE(director()->readFrame(frames[k], width, height));
        }
        director()->setClearColor(cocos2d::Color4B(0, 0, 0, 255));
        return inkOf(frames[0], frames[1], width, height);
    }
    // The height of the ink of `letter` made as menu text of `factor`.
    int letterHeight(const char* letter, float factor)
    {
        cocos2d::Label* label = makeLabel(letter, factor);
        EXPECT_NE(label, nullptr);
        return label ? inkHeight(drawn(label)) : 0;
    }
};

// Text follows the window's diagonal and the size a screen asks for; in a
// small window what would be too small to read is raised to a readable
// size: capitals 11 pixels high and lower case 8 at 640 x 480, a little
// more at 800 x 600.
TEST_F(MenuTextTest, TextFollowsTheWindowAndStaysReadableInSmallOnes)
{
    // Proportional to the window and to the factor, in large windows.
    useWindow(1280, 720);
    cocos2d::Label* before = makeLabel("Survival", 1.6f);
    ASSERT_NE(before, nullptr);
    useWindow(2560, 1440);
    cocos2d::Label* twice = makeLabel("Survival", 1.6f);
    cocos2d::Label* half = makeLabel("Survival", 0.8f);
    ASSERT_TRUE(twice && half);
    EXPECT_FLOAT_EQ(twice->getFontSize(), 2.0f * before->getFontSize());
    EXPECT_FLOAT_EQ(half->getFontSize(), 0.5f * twice->getFontSize());

    // The smallest texts of a small window: as high as they need to be.
    struct Letters {
        int capitals = 0, lowerCase = 0; // the ink of an H and an x, in pixels
    };
    Letters small[2];
    const Size windows[] = {{640, 480}, {800, 600}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(testing::Message() << windows[i].width << " x " << windows[i].height);
        useWindow(windows[i].width, windows[i].height);
        cocos2d::Label* caption = makeLabel("Exit", 0.8f);
        cocos2d::Label* smaller = makeLabel("Exit", 0.5f);
        ASSERT_TRUE(caption && smaller);
        EXPECT_FLOAT_EQ(smaller->getFontSize(), caption->getFontSize()) << "raised to the same readable size";
        small[i] = {letterHeight("H", 0.5f), letterHeight("x", 0.5f)};
        EXPECT_GE(small[i].capitals, 11);
        EXPECT_GE(small[i].lowerCase, 8);
    }
    EXPECT_GT(small[1].capitals, small[0].capitals) << "800 x 600 reads larger than 640 x 480";
    EXPECT_GT(small[1].lowerCase, small[0].lowerCase);
}

// Drawn at any size the menus use in any window, the holes of the letters
// stay open (an outline eats into them from every side); text large enough
// to carry one keeps its outline.
TEST_F(MenuTextTest, LettersKeepTheirHolesOpenAndLargeTextItsOutline)
{
    const Size windows[] = {{640, 480}, {800, 600}, {1024, 768}, {1920, 1080}, {2560, 1440}};
    const float factors[] = {0.8f, 1.0f, 1.2f, 1.35f, 1.6f, 4.32f};
    for (const Size& window : windows) {
        useWindow(window.width, window.height);
        for (float factor : factors) {
            cocos2d::Label* label = makeLabel("e a o g 0", factor);
            ASSERT_NE(label, nullptr);
            SCOPED_TRACE(testing::Message() << window.width << " x " << window.height << ", " << label->getFontSize()
                                            << " points, outline " << label->getOutlineSize());
            if (label->getFontSize() >= 40.0f) {
                EXPECT_GE(label->getOutlineSize(), 1) << "large text is outlined";
            }
            EXPECT_FLOAT_EQ(label->getAdditionalKerning(), float(label->getOutlineSize()));
            const std::vector<int> holes = openHolesPerLetter(drawn(label));
            ASSERT_EQ(holes.size(), 5u);
            for (size_t i = 0; i < holes.size(); ++i)
                EXPECT_GE(holes[i], 1) << "the " << "eaog0"[i] << " is filled in";
        }
    }
}

// A text shrunk to fit its place takes the outline of the size it is drawn
// at, with its spacing (and is fitted again, slimmer); fitted again where
// it needs no shrinking, it has its own back.
TEST_F(MenuTextTest, AShrunkTextTakesTheOutlineOfItsDrawnSize)
{
    useWindow(1920, 1080);
    cocos2d::Label* label = makeLabel("Increases range of the shockwave effect", 0.8f);
    ASSERT_NE(label, nullptr);
    const int own = label->getOutlineSize();
    ASSERT_GE(own, 1);
    const float outlined = label->getContentSize().width;
    std::vector<float> widths;
    // Room for 0.75 of the outlined text.
    auto fit = [&](cocos2d::Label* text) {
        widths.push_back(text->getContentSize().width);
        return 0.75f * outlined / text->getContentSize().width;
    };
    shrinkMenuText(label, fit);
    ASSERT_GE(widths.size(), 2u);
    EXPECT_LT(widths.back(), widths.front());
    EXPECT_LT(label->getOutlineSize(), own);
    EXPECT_EQ(label->getOutlineSize(), menuOutlineWidth(label->getFontSize() * label->getScale()));
    EXPECT_FLOAT_EQ(label->getAdditionalKerning(), float(label->getOutlineSize()));
    EXPECT_FLOAT_EQ(label->getScale(), std::min(1.0f, 0.75f * outlined / widths.back()));
    EXPECT_EQ(label->getOutlineColor(), menuOutlineColor);

    widths.clear();
    shrinkMenuText(label, [&](cocos2d::Label*) {
        widths.push_back(0.0f);
        return 1.5f;
    });
    EXPECT_EQ(widths.size(), 1u);
    EXPECT_EQ(label->getOutlineSize(), own);
    EXPECT_FLOAT_EQ(label->getAdditionalKerning(), float(own));
    EXPECT_FLOAT_EQ(label->getScale(), 1.0f);
}

TEST_F(MenuTextTest, AlignmentChoosesWhichPointOfTheTextIsPlaced)
{
    cocos2d::Label* centre = makeLabel("Yes", 1.0f, TextHAlignment::CENTER);
    cocos2d::Label* left = makeLabel("Yes", 1.0f, TextHAlignment::LEFT);
    cocos2d::Label* right = makeLabel("Yes", 1.0f, TextHAlignment::RIGHT);
    ASSERT_TRUE(centre && left && right);
    EXPECT_EQ(centre->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(left->getAnchorPoint(), Vec2::ANCHOR_MIDDLE_LEFT);
    EXPECT_EQ(right->getAnchorPoint(), Vec2::ANCHOR_MIDDLE_RIGHT);

    // A box wraps long texts inside it.
    cocos2d::Label* boxed = makeLabel("Unlock this level for plasma now?", 1.6f, TextHAlignment::CENTER, Size(120, 200));
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->getContentSize(), Size(120, 200));
    EXPECT_GT(boxed->getStringNumLines(), 1);
}

TEST_F(MenuTextTest, MissingFontGivesNoLabel)
{
    cocos2d::FileUtils::destroyInstance(); // no search paths: no font
    EXPECT_EQ(makeLabel("Play", 1.0f), nullptr);
}

TEST_F(MenuTextTest, PolarOffsetsTurnCounterClockwiseFromTheRight)
{
    EXPECT_EQ(polarOffset(0.0f, 0.3f), Vec2(0.3f, 0.0f));
    const Vec2 up = polarOffset(90.0f, 0.3f);
    EXPECT_NEAR(up.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(up.y, 0.3f);
    const Vec2 down = polarOffset(270.0f, 0.22f);
    EXPECT_NEAR(down.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(down.y, -0.22f);
    const Vec2 belowRight = polarOffset(-20.0f, 0.1f);
    EXPECT_GT(belowRight.x, 0.0f);
    EXPECT_LT(belowRight.y, 0.0f);
    const Vec2 wrapped = polarOffset(405.0f, 0.1f);
    EXPECT_NEAR(wrapped.x, polarOffset(45.0f, 0.1f).x, 1e-6f);
    EXPECT_NEAR(wrapped.y, polarOffset(45.0f, 0.1f).y, 1e-6f);
}

TEST_F(MenuTextTest, CountedAmountsAndResolutions)
{
    EXPECT_EQ(countText(9999), "9999");
    EXPECT_EQ(countText(10000), "9999+");
    EXPECT_EQ(countText(0), "0");
    EXPECT_EQ(countText(-25), "-25");
    EXPECT_EQ(sizeText(800, 600), "800 x 600");
    EXPECT_EQ(sizeText(1024, 768), "1024 x 768");
}

TEST_F(MenuTextTest, RingSlotsGiveAtMostSixPlaces)
{
    std::vector<Vec2> out{Vec2(9, 9)}; // appended to, not replaced
    ringSlotOffsets(out, 2, 300.0f, 0.22f);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(out[1].x, 0.169f, 1e-3f);
    EXPECT_NEAR(out[1].y, -0.141f, 1e-3f);
    EXPECT_NEAR(out[2].x, 0.22f, 1e-5f);
    EXPECT_NEAR(out[2].y, 0.0f, 1e-5f);

    std::vector<Vec2> all;
    ringSlotOffsets(all, 9, 300.0f, 0.22f);
    ASSERT_EQ(all.size(), 6u);
    const float expected[][2] = {{320, 0.22f}, {0, 0.22f}, {40, 0.22f}, {0, 0.066f}, {280, 0.154f}, {80, 0.154f}};
    for (size_t i = 0; i < all.size(); ++i) {
        const Vec2 want = polarOffset(expected[i][0], expected[i][1]);
        EXPECT_NEAR(all[i].x, want.x, 1e-5f) << i;
        EXPECT_NEAR(all[i].y, want.y, 1e-5f) << i;
    }

    std::vector<Vec2> none;
    ringSlotOffsets(none, 0, 0.0f, 1.0f);
    ringSlotOffsets(none, -3, 0.0f, 1.0f);
    EXPECT_TRUE(none.empty());
}

TEST_F(MenuTextTest, BoxesArePlacedInsideTheWindowWithTheirMargins)
{
    // 640 x 480 window; margins of 2 % (12.8 and 9.6 points).
    const Size margin(0.02f, 0.02f);
    struct Row {
        const char* what;
        Vec2 anchor;
        Size box;
        Vec2 expected;
    };
    const Row rows[] = {
        {"bottom middle rests on the lower edge", Vec2(0.5f, 0.0f), Size(100, 40), Vec2(320, 9.6f + 20)},
        {"top right is pushed into the corner", Vec2(1.0f, 1.0f), Size(100, 40), Vec2(640 - 12.8f - 50, 480 - 9.6f - 20)},
        {"inside already: stays", Vec2(0.5f, 0.5f), Size(100, 40), Vec2(320, 240)},
        {"wider than the window: centred across", Vec2(0.1f, 0.5f), Size(700, 40), Vec2(320, 240)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Vec2 at = placeInWindow(row.anchor, row.box, margin, Vec2::ZERO);
        EXPECT_NEAR(at.x, row.expected.x, 1e-3f);
        EXPECT_NEAR(at.y, row.expected.y, 1e-3f);
    }
    // The offset moves the result into the host's space.
    const Vec2 hosted = placeInWindow(Vec2(0.5f, 0.0f), Size(100, 40), margin, Vec2(-320, -240));
    EXPECT_NEAR(hosted.x, 0.0f, 1e-3f);
    EXPECT_NEAR(hosted.y, 9.6f + 20 - 240, 1e-3f);
}
