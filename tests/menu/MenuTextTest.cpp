// Menu text and placement: label sizes follow the window, ring places,
// counted amounts and windows' edges.

#include "MenuFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Director.h"
#include "GLView.h"
#include "Label.h"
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
};

// Sizes follow the window's diagonal down to a readable size; text under
// 20 points goes without an outline (a twentieth of its size is under a
// pixel there, and a whole pixel filled its letters in).
TEST_F(MenuTextTest, LabelsFollowTheWindowDiagonalDownToAReadableSize)
{
    struct Row {
        float width, height, factor;
        float fontSize;
        int outline;
    };
    const Row rows[] = {
        {640, 480, 1.0f, 16.0f, 0},   // 0.8 truncates to 0
        {640, 480, 0.8f, 16.0f, 0},   // a button caption, raised from 12.8
        {800, 600, 0.8f, 16.0f, 0},   // a button caption
        {1024, 768, 0.8f, 20.48f, 1}, // a button caption
        {1024, 768, 1.6f, 40.96f, 2}, // 2.048 truncated
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " " + std::to_string(row.factor));
        useWindow(row.width, row.height);
        cocos2d::Label* label = makeLabel("Survival", row.factor);
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getFontSize(), row.fontSize);
        EXPECT_EQ(label->getOutlineSize(), row.outline);
        EXPECT_FLOAT_EQ(label->getAdditionalKerning(), static_cast<float>(row.outline));
        EXPECT_EQ(label->getTextColor(), menuTextColor);
        EXPECT_EQ(label->getOutlineColor(), menuOutlineColor);
    }
}

// A text shrunk to fit its place under 20 points loses its outline and its
// spacing (and is fitted again, slimmer); fitted again where it needs no
// shrinking, it has them back.
TEST_F(MenuTextTest, AShrunkTextLosesItsOutlineUnderTwentyPoints)
{
    useWindow(1024, 768);
    cocos2d::Label* label = makeLabel("Increases range of the shockwave effect", 0.8f);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getOutlineSize(), 1);
    const float outlined = label->getContentSize().width;
    std::vector<float> widths;
    // Room for 0.95 of the outlined text.
    auto fit = [&](cocos2d::Label* text) {
        widths.push_back(text->getContentSize().width);
        return 0.95f * outlined / text->getContentSize().width;
    };
    shrinkMenuText(label, fit);
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_LT(widths[1], widths[0]);
    EXPECT_EQ(label->getOutlineSize(), 0);
    EXPECT_FLOAT_EQ(label->getAdditionalKerning(), 0.0f);
    EXPECT_FLOAT_EQ(label->getScale(), std::min(1.0f, 0.95f * outlined / widths[1]));
    EXPECT_EQ(label->getOutlineColor(), menuOutlineColor);

    widths.clear();
    shrinkMenuText(label, [&](cocos2d::Label*) {
        widths.push_back(0.0f);
        return 1.5f;
    });
    EXPECT_EQ(widths.size(), 1u);
    EXPECT_EQ(label->getOutlineSize(), 1);
    EXPECT_FLOAT_EQ(label->getAdditionalKerning(), 1.0f);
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
