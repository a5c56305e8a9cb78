// Frame animations on a sprite: which frame shows when, loops, restoring
// the sprite's own picture; driven by the action manager or by hand.
#include "EngineFixture.h"

#include "ActionManager.h"
#include "Animation.h"
#include "Sprite.h"
#include "SpriteFrame.h"
#include "Texture2D.h"

using namespace cocos2d;

namespace {

class AnimateTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        const std::vector<unsigned char> pixels(8 * 2 * 4, 255);
        texture = Texture2D::createWithRGBAData(pixels.data(), 8, 2);
        ASSERT_NE(texture, nullptr);
        // Three frames of 1, 2 and 1 units: 0.1 s, 0.2 s, 0.1 s.
        animation = Animation::create({AnimationFrame::create(frame(0), 1.0f), AnimationFrame::create(frame(1), 2.0f),
                                       AnimationFrame::create(frame(2), 1.0f)},
                                      0.1f);
        ASSERT_NE(animation, nullptr);
    }

    SpriteFrame* frame(int i) { return SpriteFrame::createWithTexture(texture, Rect(float(i * 2), 0, 2, 2)); }
    static int shownFrame(const Sprite* sprite) { return int(sprite->getTextureRect().origin.x) / 2; }

    Texture2D* texture = nullptr;
    Animation* animation = nullptr;
};

TEST_F(AnimateTest, FrameDueAtEachProgress)
{
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    auto* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);

    // Driven by hand, as a toast's icon is: any progress, in any order.
    Sprite* sprite = Sprite::create();
    animate->startWithTarget(sprite);
    struct Step {
        float t;
        int frame;
    };
    for (Step step : {Step{0.0f, 0}, Step{0.2f, 0}, Step{0.3f, 1}, Step{0.7f, 1}, Step{0.8f, 2}, Step{1.0f, 2},
                      Step{0.1f, 0}}) {
        animate->update(step.t);
        EXPECT_EQ(shownFrame(sprite), step.frame) << "at t = " << step.t;
        EXPECT_EQ(animate->getCurrentFrameIndex(), step.frame);
    }
    // The sprite takes the size of the frame's rectangle.
    EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
}

TEST_F(AnimateTest, LoopsAndRestoringTheOriginalPictureWhenRunByTheManager)
{
    animation->setLoops(2);
    animation->setRestoreOriginalFrame(true);
    auto* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.8f);

    Sprite* sprite = Sprite::createWithTexture(texture, Rect(6, 0, 2, 2));
    auto* manager = new ActionManager();
    manager->addAction(animate, sprite, false);
    manager->update(0.15f);
    EXPECT_EQ(shownFrame(sprite), 1);
    manager->update(0.3f); // 0.05 s into the second loop
    EXPECT_EQ(shownFrame(sprite), 0);
    manager->update(0.3f);
    EXPECT_EQ(shownFrame(sprite), 2);
    manager->update(0.1f); // the end: the sprite's own picture comes back
    EXPECT_EQ(shownFrame(sprite), 3);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(sprite), 0u);
    manager->release();
}

TEST_F(AnimateTest, FramesThatCannotBeMadeAreSkipped)
{
    Animation* built = Animation::createWithSpriteFrames({frame(0), nullptr, frame(1)}, 0.25f);
    built->addSpriteFrameWithFile("no_such_image.webp");
    built->addSpriteFrame(nullptr);
    EXPECT_EQ(built->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(built->getDuration(), 0.5f);

    // An animation without frames runs its time and changes nothing.
    Sprite* sprite = Sprite::createWithTexture(texture, Rect(4, 0, 2, 2));
    auto* empty = Animate::create(Animation::create());
    empty->startWithTarget(sprite);
    empty->update(0.5f);
    EXPECT_EQ(shownFrame(sprite), 2);
}

} // namespace
