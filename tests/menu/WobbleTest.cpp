// The menus' idle drift: where it starts, how far it goes, and that each
// call draws its own path from the shared random source.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "menu/Wobble.h"

namespace {

TEST(RandomWobbleTest, StartsAtTheOriginAndStaysWithinItsSize)
{
    std::srand(7);
    for (int path = 0; path < 20; ++path) {
        auto wobble = makeRandomWobble(1.0f, 3.0f);
        EXPECT_EQ(wobble(0.0f), cocos2d::Vec2(0, 0));
        for (float t = 0.0f; t < 30.0f; t += 0.05f) {
            const cocos2d::Vec2 p = wobble(t);
            ASSERT_LE(std::fabs(p.x), 1.0f + 1e-6f);
            ASSERT_LE(std::fabs(p.y), 1.0f + 1e-6f);
        }
    }
}

TEST(RandomWobbleTest, EachCallDrawsANewPath)
{
    std::srand(11);
    auto first = makeRandomWobble(2.0f, 4.0f);
    auto second = makeRandomWobble(2.0f, 4.0f);
    int differing = 0;
    for (float t = 0.3f; t < 8.0f; t += 0.7f)
        differing += first(t) != second(t);
    EXPECT_GT(differing, 0);

    // The shared random source steers it: the same seed gives the same path.
    std::srand(11);
    auto again = makeRandomWobble(2.0f, 4.0f);
    EXPECT_EQ(again(1.3f), first(1.3f));
}

} // namespace
