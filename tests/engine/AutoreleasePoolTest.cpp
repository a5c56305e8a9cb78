#include <gtest/gtest.h>

#include "Node.h"
#include "Ref.h"

#include <cstdlib>

// Objects still waiting in the base pool when the program ends are not
// leaks: the pool outlives the static destructors, after which the leak
// checker looks (and would fail the exit status).
TEST(AutoreleasePoolDeathTest, PendingObjectsAtExitAreNoLeaks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            cocos2d::Node::create();
            cocos2d::AutoreleasePool::push();
            cocos2d::Node::create();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
