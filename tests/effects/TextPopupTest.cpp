// Text popups: swell, rise and fade within 1.5 s, then go.

#include <gtest/gtest.h>

#include "EffectsFixture.h"
#include "Label.h"
#include "effects/SpecialEffectsManager.h"
#include "effects/TextPopup.h"

#include <cstdint>
#include <vector>

namespace {

using TextPopupTest = EffectsFixture;

TEST_F(TextPopupTest, ItSwellsRisesAndFadesThenGoes)
{
    for (const char* text : {"+250", ""}) {
        SCOPED_TRACE(text);
        const int id = effects()->create<TextPopup>(cocos2d::Vec2(3, 4), std::string(text),
                                                    cocos2d::Color4B(149, 47, 92, 255),
                                                    cocos2d::Color4B(101, 15, 44, 255));
        auto popup = effect<TextPopup>(id);
        cocos2d::Label* label = popup->getLabel();
        ASSERT_NE(label, nullptr) << "the font is in the data tree";
        EXPECT_EQ(label->getString(), text);
        EXPECT_EQ(label->getParent(), layer);
        EXPECT_EQ(label->getLocalZOrder(), 13);
        EXPECT_EQ(label->getOpacity(), 0);
        EXPECT_FLOAT_EQ(label->getScale(), 0.01f);

        frames(6, 0.05f); // 0.3 s: the peak
        EXPECT_NEAR(label->getOpacity(), 196, 1);
        EXPECT_NEAR(label->getScale(), 0.05f, 1e-4f);
        EXPECT_NEAR(label->getPositionY(), 4.0f + 12.0f * 0.2f, 1e-3f);

        frames(24, 0.05f); // 1.5 s: the drift is over
        EXPECT_EQ(label->getOpacity(), 0);
        EXPECT_NEAR(label->getScale(), 0.075f, 1e-4f);
        EXPECT_NEAR(label->getPositionY(), 16.0f, 1e-3f);
        EXPECT_NEAR(label->getPositionX(), 3.0f, 1e-4f);
        // Removal was asked for in that update; the next one drops it.
        EXPECT_TRUE(effects()->get(id));
        frame(0.05f);
        EXPECT_FALSE(effects()->get(id));
        EXPECT_EQ(label->getParent(), nullptr);
    }
}

// Past the bound, show() builds nothing; a popup made straight through the
// manager all the same pushes out the oldest, which leaves the world at once.
TEST_F(TextPopupTest, PastTheBoundNoneIsBuiltAndOnePushedOutLeavesAtOnce)
{
    const cocos2d::Color4B text(149, 47, 92, 255), outline(101, 15, 44, 255);
    auto popupsInWorld = [&] {
        size_t found = 0;
        for (cocos2d::Node* child : layer->getChildren())
            found += dynamic_cast<cocos2d::Label*>(child) != nullptr;
        return found;
    };
    std::vector<int> ids;
    for (size_t i = 0; i < TextPopup::kMostOnAtOnce; ++i) {
        ids.push_back(TextPopup::show(effects(), cocos2d::Vec2(1, 1), "+1", text, outline));
        ASSERT_NE(ids.back(), 0);
    }
    const size_t before = popupsInWorld();
    const uint32_t nextId = SpecialEffect::nextId();
    EXPECT_EQ(TextPopup::show(effects(), cocos2d::Vec2(1, 1), "+2", text, outline), 0);
    EXPECT_EQ(SpecialEffect::nextId(), nextId) << "nothing was built";
    EXPECT_EQ(popupsInWorld(), before);
    EXPECT_EQ(TextPopup::show(nullptr, cocos2d::Vec2(1, 1), "+2", text, outline), 0);

    cocos2d::Label* oldest = effect<TextPopup>(ids.front())->getLabel();
    effects()->create<TextPopup>(cocos2d::Vec2(1, 1), std::string("+3"), text, outline);
    EXPECT_EQ(oldest->getParent(), nullptr) << "the pushed-out popup is gone from the world";
    EXPECT_EQ(popupsInWorld(), before);
    frame(0.05f);
    EXPECT_FALSE(effects()->get(ids.front()));

    // Once the drift is over they all go, and popups show again.
    frames(32, 0.05f);
    EXPECT_EQ(popupsInWorld(), 0u);
    EXPECT_NE(TextPopup::show(effects(), cocos2d::Vec2(1, 1), "+4", text, outline), 0);
}

} // namespace
