// Text popups: swell, rise and fade within 1.5 s, then go.

#include <gtest/gtest.h>

#include "EffectsFixture.h"
#include "Label.h"
#include "effects/TextPopup.h"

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

} // namespace
