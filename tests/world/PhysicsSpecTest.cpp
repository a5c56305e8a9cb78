#include <gtest/gtest.h>

#include "world/PhysicsGameObject.h"

TEST(PhysicsSpec, DefaultsDescribeADynamicBodyWithNothingYet)
{
    PhysicsGameObject::Spec spec;
    EXPECT_EQ(spec.zOrder, 40);
    EXPECT_TRUE(spec.name.empty());
    EXPECT_TRUE(spec.enabled);
    EXPECT_EQ(spec.controllerSpec, nullptr);
    EXPECT_TRUE(spec.dynamic);
    EXPECT_FALSE(spec.debugOutline);
    EXPECT_TRUE(spec.fixtures.empty());
    EXPECT_TRUE(spec.texture.empty());
    EXPECT_EQ(spec.bounds, cocos2d::Rect());
    EXPECT_EQ(spec.create(nullptr), 0);
    EXPECT_EQ(spec.createSpawned(nullptr, 3), 0);

    PhysicsGameObject::Spec placed(cocos2d::Vec2(3, 4));
    EXPECT_EQ(placed.position, cocos2d::Vec2(3, 4));
    EXPECT_TRUE(placed.dynamic);
}
