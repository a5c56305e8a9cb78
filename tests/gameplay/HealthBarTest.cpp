// The row of health pips over a real run: one pip per starting point, and
// each change of health played as a chain of pip animations that ends with
// one pip per started point.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "gameplay/HealthBarLayer.h"
#include "gameplay/HudController.h"

namespace {

class HealthBarTest : public GameplayFixture {
protected:
    HealthBarLayer* bar()
    {
        if (!scene)
            scene = startRun(makeArena());
        return scene->getDirector().getHud()->getHealthBar();
    }
    // Frames until the chain has run out; the seconds it took.
    float settle(float limit = 10.0f)
    {
        float t = 0.0f;
        while (bar()->isAnimating() && t < limit) {
            advance(1, 1.0f / 120.0f);
            t += 1.0f / 120.0f;
        }
        return t;
    }
    // Starts from `health`, settled.
    void startFrom(float health)
    {
        bar()->setHealth(health);
        settle();
    }
    HealthPointNode* last() { return bar()->getPips().empty() ? nullptr : bar()->getPips().back(); }

    TessivarScene* scene = nullptr;
};

TEST_F(HealthBarTest, ThePlayersStartingHealthIsARowOfFullPips)
{
    const int points = std::unique_ptr<Player::Spec>(makePlayerSpec())->health;
    const std::vector<HealthPointNode*>& pips = bar()->getPips();
    ASSERT_EQ(static_cast<int>(pips.size()), points);
    EXPECT_FLOAT_EQ(bar()->getHealth(), static_cast<float>(points));
    // A zig-zag row hanging below the bar's corner: odd pips lower and mirrored.
    const float height = 0.032f * std::hypot(320.0f, 180.0f);
    for (int i = 0; i < points; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pips[i]->getParent(), bar());
        EXPECT_NEAR(pips[i]->getContentSize().height, height, 0.01f);
        EXPECT_NEAR(pips[i]->getPositionX(), (0.45f * i + 0.5f) * pips[i]->getContentSize().width, 0.01f);
        EXPECT_NEAR(pips[i]->getPositionY(), (i % 2 ? -0.65f : -0.5f) * height, 0.01f);
        EXPECT_FLOAT_EQ(pips[i]->getScaleY(), i % 2 ? -1.0f : 1.0f);
        EXPECT_EQ(pips[i]->getOpacity(), 160);
    }
    // The bar sits in the HUD's top-left corner, a unit in from each edge.
    const float unit = std::hypot(320.0f, 180.0f) * 0.005f;
    EXPECT_NEAR(bar()->getPositionX(), unit, 1e-3f);
    EXPECT_NEAR(bar()->getPositionY(), 180.0f - unit, 1e-3f);
}

TEST_F(HealthBarTest, PipsFollowEveryChangeOfHealth)
{
    struct Case {
        const char* name;
        float from, to;
        int pips;          // at the end
        float lastFill;    // of the last pip
        float lastScale;   // |scale| of the last pip
        bool newLastPip;   // the last pip was not in the row before
    };
    const std::vector<Case> cases = {
        {"a hit from whole health", 3.0f, 2.0f, 2, 1.0f, 1.0f, false},
        {"a hit with plasma on top", 3.5f, 2.5f, 3, 0.5f, 0.5f, true},
        {"an extra point from plasma", 2.0f, 3.0f, 3, 1.0f, 1.0f, true},
        {"plasma within one pip", 2.2f, 2.9f, 3, 0.9f, 0.75f, false},
        {"half a point lost", 3.0f, 2.5f, 3, 0.5f, 0.5f, false},
        {"nearly whole counts as full", 2.5f, 2.9999f, 3, 0.9999f, 0.9999f, false},
        {"a fall of four points", 5.0f, 1.0f, 1, 1.0f, 1.0f, false},
        {"a fall of three points and a half", 3.5f, 0.5f, 1, 0.5f, 0.5f, true},
        {"a rise of three points", 1.0f, 4.0f, 4, 1.0f, 1.0f, true},
        {"the last point lost", 1.0f, 0.0f, 0, 0.0f, 0.0f, false},
        {"a fall with no pip left", 0.0f, -1.0f, 0, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startFrom(c.from);
        const std::vector<HealthPointNode*> before = bar()->getPips();
        // Kept alive through the case, so a new pip can't take an old one's address.
        struct Hold {
            std::vector<HealthPointNode*> pips;
            ~Hold()
            {
                for (HealthPointNode* pip : pips)
                    pip->release();
            }
        } hold{before};
        for (HealthPointNode* pip : before)
            pip->retain();
        bar()->setHealth(c.to);
        settle();
        ASSERT_EQ(static_cast<int>(bar()->getPips().size()), c.pips);
        EXPECT_FLOAT_EQ(bar()->getHealth(), c.to);
        if (c.pips == 0)
            continue;
        EXPECT_NEAR(last()->getFill(), c.lastFill, 1e-4f);
        EXPECT_NEAR(std::fabs(last()->getScaleY()), c.lastScale, 1e-4f);
        EXPECT_EQ(std::find(before.begin(), before.end(), last()) == before.end(), c.newLastPip);
        // Every pip but the last is full, and every pip is on the bar.
        for (HealthPointNode* pip : bar()->getPips()) {
            EXPECT_EQ(pip->getParent(), bar());
            if (pip != last()) {
                EXPECT_FLOAT_EQ(std::fabs(pip->getScaleX()), 1.0f);
            }
        }
    }
}

TEST_F(HealthBarTest, AHitWithPlasmaOnTopTakesTwoPipsThenBringsBackTheHalf)
{
    startFrom(3.5f);
    ASSERT_EQ(bar()->getPips().size(), 4u);
    bar()->setHealth(2.5f);
    // The partial pip is off the row at once and fades for 0.3 s.
    EXPECT_EQ(bar()->getPips().size(), 3u);
    advance(20, 1.0f / 60.0f);
    EXPECT_EQ(bar()->getPips().size(), 2u) << "then the last full one";
    advance(20, 1.0f / 60.0f);
    ASSERT_EQ(bar()->getPips().size(), 3u) << "then a half pip comes back";
    EXPECT_FLOAT_EQ(last()->getFill(), 0.5f);
    EXPECT_FLOAT_EQ(last()->getScaleY(), 0.5f);
    EXPECT_FALSE(bar()->isAnimating());
}

TEST_F(HealthBarTest, GrowingWithinAPipBumpsItAndAFullPipChimes)
{
    startFrom(2.2f);
    bar()->setHealth(2.9f);
    float peak = 0.0f;
    while (bar()->isAnimating()) {
        advance(1, 1.0f / 240.0f);
        peak = std::max(peak, std::fabs(last()->getScaleY()));
    }
    EXPECT_NEAR(peak, 1.2f * 0.75f, 0.01f);
    EXPECT_FLOAT_EQ(std::fabs(last()->getScaleY()), 0.75f);
    EXPECT_EQ(countPlayed("extra_health.mp3"), 0);

    // Filling it up: the flourish with its sound.
    bar()->setHealth(3.0f);
    settle();
    EXPECT_EQ(countPlayed("extra_health.mp3"), 1);
    EXPECT_FLOAT_EQ(std::fabs(last()->getScaleY()), 1.0f);
    EXPECT_EQ(last()->getOpacity(), 160);

    // The same value again starts nothing.
    bar()->setHealth(3.0f);
    EXPECT_FALSE(bar()->isAnimating());
}

TEST_F(HealthBarTest, FillsShowInThirds)
{
    bar();
    HealthPointNode* even = bar()->getPips()[0];
    HealthPointNode* odd = bar()->getPips()[1];
    struct Case {
        float fill, scale;
        int opacity;
    };
    const std::vector<Case> cases = {
        {0.0f, 0.25f, 64},   {0.2f, 0.25f, 121}, {1.0f / 3.0f, 0.5f, 64}, {0.5f, 0.5f, 112},
        {0.7f, 0.75f, 73},   {0.9999f, 0.9999f, 160}, {1.0f, 1.0f, 160}, {-0.5f, 0.25f, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        EXPECT_NEAR(even->scaleForFill(c.fill).x, c.scale, 1e-5f);
        EXPECT_NEAR(odd->scaleForFill(c.fill).y, -c.scale, 1e-5f);
        if (c.fill >= 0.0f) {
            EXPECT_NEAR(HealthPointNode::opacityForFill(c.fill), c.opacity, 1);
        }
    }
}

} // namespace
