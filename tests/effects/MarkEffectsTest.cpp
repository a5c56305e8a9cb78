// Collision and death marks, the death sound, and the bounce of hit objects.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EffectsFixture.h"
#include "Sprite.h"
#include "effects/BounceEffect.h"
#include "effects/CollisionEffect.h"
#include "effects/DeathEffect.h"

namespace {

using MarkEffectsTest = EffectsFixture;

TEST_F(MarkEffectsTest, CollisionMarksTurnAlongTheNormal)
{
    struct Case {
        cocos2d::Vec2 normal;
        float rotation;
    };
    const Case cases[] = {{{0, 1}, 0.0f}, {{1, 0}, 90.0f}, {{-1, 0}, -90.0f}, {{0, -3}, 180.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        auto mark = effect<CollisionEffect>(effects()->create<CollisionEffect>(cocos2d::Vec2(1, 2), c.normal));
        EXPECT_NEAR(std::fabs(mark->getSprite()->getRotation()), std::fabs(c.rotation), 1e-3f);
        if (c.rotation != 180.0f) {
            EXPECT_NEAR(mark->getSprite()->getRotation(), c.rotation, 1e-3f);
        }
    }
}

TEST_F(MarkEffectsTest, MarksGrowAndFadeForTheirRandomLifetime)
{
    struct Case {
        const char* what;
        std::function<int()> make;
        float minLife, maxLife;
        cocos2d::Vec2 scale;
        cocos2d::Size size;
        cocos2d::Color3B colour;
    };
    const std::vector<Case> cases = {
        {"collision", [&] { return effects()->create<CollisionEffect>(cocos2d::Vec2(5, 5), cocos2d::Vec2(0, 1)); },
         0.35f, 0.8f, {8, 6}, {2, -1}, {0, 0, 255}},
        {"death", [&] { return effects()->create<DeathEffect>(cocos2d::Vec2(5, 5), cocos2d::Vec2(1, 0), 3.0f); },
         0.4f, 0.7f, {16, 20}, {1.5f, 3}, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 20; ++i) {
            const int id = c.make();
            auto mark = effect<MarkEffect>(id);
            cocos2d::SpriteExt* sprite = mark->getSprite();
            ASSERT_EQ(sprite->getParent(), layer);
            EXPECT_EQ(sprite->getLocalZOrder(), 15);
            EXPECT_EQ(sprite->getContentSize(), c.size);
            EXPECT_EQ(sprite->getColor(), c.colour);
            EXPECT_GE(mark->getLifetime(), c.minLife);
            EXPECT_LE(mark->getLifetime(), c.maxLife);
            // Run until just past its fade: grown to full size, transparent.
            const float life = mark->getLifetime();
            int count = 0;
            while (effects()->get(id) && count < 100) {
                frame(0.05f);
                ++count;
            }
            // Done in the frame its time is up (finish), dropped in the next.
            EXPECT_GE(count, life / 0.05f + 1.0f - 1e-3f);
            EXPECT_LE(count, life / 0.05f + 2.0f + 1e-3f);
            EXPECT_NEAR(sprite->getScaleX(), c.scale.x, 1e-3f);
            EXPECT_NEAR(sprite->getScaleY(), c.scale.y, 1e-3f);
            EXPECT_EQ(sprite->getOpacity(), 0);
            EXPECT_EQ(sprite->getParent(), nullptr);
        }
    }
}

TEST_F(MarkEffectsTest, CollisionMarksOnAtOnceAreBoundedAndTheNewestStay)
{
    const size_t most = CollisionEffect::kMostOnAtOnce;
    auto marksInLayer = [&] {
        size_t n = 0;
        for (cocos2d::Node* child : layer->getChildren())
            n += child->getLocalZOrder() == 15 ? 1 : 0;
        return n;
    };
    auto make = [&] { return effects()->create<CollisionEffect>(cocos2d::Vec2(1, 2), cocos2d::Vec2(0, 1)); };

    // A crowd pressing together makes far more marks in one step than the
    // screen can take: the oldest give way, the newest stay.
    std::vector<int> ids;
    for (size_t i = 0; i < 3 * most; ++i)
        ids.push_back(make());
    frame();
    EXPECT_EQ(effects()->size(), most);
    EXPECT_EQ(marksInLayer(), most);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(effects()->get(ids[i]) != nullptr, i >= 2 * most) << i;

    // Marks that fade out by themselves make room: a full set made after
    // them pushes none of its own out.
    frames(60);
    EXPECT_EQ(effects()->size(), 0u);
    ids.clear();
    for (size_t i = 0; i < most; ++i)
        ids.push_back(make());
    frame();
    for (int id : ids)
        EXPECT_TRUE(effects()->get(id));

    // A cleared run starts with room for a full set again, and a mark that
    // finished early (its fade cut short) counts as gone.
    effects()->clear();
    EXPECT_EQ(marksInLayer(), 0u);
    const int early = make();
    effects()->get(early)->finish();
    ids.clear();
    for (size_t i = 0; i < most; ++i)
        ids.push_back(make());
    frame();
    EXPECT_FALSE(effects()->get(early));
    for (int id : ids)
        EXPECT_TRUE(effects()->get(id));
    EXPECT_EQ(marksInLayer(), most);
}

TEST_F(MarkEffectsTest, DeathSoundFadesWithTheDistanceToThePlayer)
{
    EffectTarget* player = makeTarget({0, 0});
    gameDirector->setPlayer(player->getId());
    struct Case {
        float distance;
        int level;
        std::vector<std::pair<std::string, float>> heard;
    };
    const Case cases[] = {
        {0, 3, {{"drone_death.mp3", 0.75f}}},
        {150, 3, {{"drone_death.mp3", 0.375f}}},
        {300, 3, {{"drone_death.mp3", 0.0f}}},
        {301, 3, {}},
        {10, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        effectsLevel = c.level;
        const size_t before = played().size();
        effects()->create<DeathEffect>(cocos2d::Vec2(0, c.distance), cocos2d::Vec2(0, 1), 2.0f);
        auto all = played();
        std::vector<std::pair<std::string, float>> now(all.begin() + before, all.end());
        ASSERT_EQ(now.size(), c.heard.size());
        if (!now.empty()) {
            EXPECT_EQ(now[0].first, c.heard[0].first);
            EXPECT_NEAR(now[0].second, c.heard[0].second, 1e-5f);
        }
    }
    // Collision marks are silent.
    const size_t before = played().size();
    effects()->create<CollisionEffect>(cocos2d::Vec2(0, 0), cocos2d::Vec2(0, 1));
    EXPECT_EQ(played().size(), before);
}

TEST_F(MarkEffectsTest, BouncesWobbleDecayAndStretchWhenExtendable)
{
    auto* node = cocos2d::Node::create();
    // A bounce of 1 s with 4 wobbles: the sine peaks 1/16 s in.
    BounceEffect bounce(node, 1.0f, 4.0f, true, 10.0f, 0.2f);
    bounce.update(0.1f);
    EXPECT_EQ(node->getScaleX(), 1.0f) << "idle: nothing changes";

    bounce.trigger(false, true, true, true, 1.0f);
    bounce.update(0.0625f); // phase 0: sin 0
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    bounce.update(0.0625f); // phase 1/16 of a second: w = 1, decay 0.9375
    EXPECT_NEAR(node->getScaleX(), 1.0f - 0.2f * 0.9375f, 1e-4f);
    EXPECT_NEAR(node->getScaleY(), 1.0f + 0.2f * 0.9375f, 1e-4f);
    EXPECT_NEAR(node->getSkewX(), 10.0f * 0.9375f, 1e-3f) << "skew x follows +w";
    EXPECT_EQ(node->getSkewY(), 0.0f);

    // Half-way, another hit stretches it by half a bounce but never beyond one.
    bounce.update(0.375f);
    EXPECT_NEAR(bounce.getRemaining(), 0.5f, 1e-4f);
    bounce.trigger(true, false, false, false, 5.0f);
    EXPECT_NEAR(bounce.getRemaining(), 1.0f, 1e-4f);
    bounce.trigger(true, false, false, false, 5.0f);
    EXPECT_NEAR(bounce.getRemaining(), 1.0f, 1e-4f);
    bounce.update(1.0f);
    EXPECT_FALSE(bounce.isBouncing());

    // Not extendable: a second hit is ignored; skew on y follows -w with the sign set.
    auto* other = cocos2d::Node::create();
    BounceEffect stiff(other, 1.0f, 4.0f, false, 10.0f, 0.2f);
    stiff.trigger(true, true, false, true, 1.0f);
    stiff.update(0.0625f);
    stiff.update(0.0625f);
    EXPECT_NEAR(other->getSkewY(), -10.0f * 0.9375f, 1e-3f);
    EXPECT_NEAR(other->getScaleX(), 1.0f + 0.2f * 0.9375f, 1e-4f) << "scale sign set: the other way";
    EXPECT_EQ(other->getSkewX(), 0.0f);
    stiff.update(0.375f);
    stiff.trigger(false, false, false, false, 1.0f);
    EXPECT_NEAR(stiff.getRemaining(), 0.5f, 1e-4f);

    // Intensity 0: a bounce that shows nothing for its whole length.
    auto* calm = cocos2d::Node::create();
    BounceEffect quiet(calm, 0.5f, 2.0f, false, 10.0f, 0.2f);
    quiet.trigger(false, true, true, true, 0.0f);
    for (int i = 0; i < 10; ++i) {
        quiet.update(0.04f);
        EXPECT_FLOAT_EQ(calm->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(calm->getSkewX(), 0.0f);
    }
    EXPECT_TRUE(quiet.isBouncing());
}

} // namespace
