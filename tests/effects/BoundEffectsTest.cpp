// Effects bound to a game object and effects driven by an engine action.

#include <gtest/gtest.h>

#include "ActionInterval.h"
#include "EffectsFixture.h"
#include "Sprite.h"
#include "effects/ActionDrivenEffect.h"
#include "effects/GameObjectEffect.h"

namespace {

// Counts its finishes and cleanups.
class BoundProbe : public GameObjectEffect {
public:
    BoundProbe(GameDirector* director, GameObject* target) : GameObjectEffect(director, target) {}
    void finish() override
    {
        ++finishes;
        GameObjectEffect::finish();
    }
    void cleanup() override
    {
        ++cleanups;
        GameObjectEffect::cleanup();
    }
    int finishes = 0;
    int cleanups = 0;
};

// Runs a fade of the given length on a sprite in the world layer.
class FadeProbe : public ActionDrivenEffect {
public:
    FadeProbe(GameDirector* director, float seconds) : ActionDrivenEffect(director)
    {
        sprite = cocos2d::Sprite::create();
        director->getWorldLayer()->addChild(sprite);
        if (seconds >= 0.0f) {
            auto* fade = cocos2d::FadeOut::create(seconds);
            sprite->runAction(fade);
            setAction(fade);
        }
    }
    void cleanup() override { sprite->removeFromParentAndCleanup(true); }
    cocos2d::Sprite* sprite;
};

using BoundEffectsTest = EffectsFixture;

TEST_F(BoundEffectsTest, DestroyedTargetFinishesItsEffectsInTheSameStep)
{
    EffectTarget* drone = makeTarget({1, 1});
    const int droneId = static_cast<int>(drone->getId());
    const int a = effects()->create<BoundProbe>(drone);
    const int b = effects()->create<BoundProbe>(drone);
    auto first = effect<BoundProbe>(a);
    auto second = effect<BoundProbe>(b);
    ASSERT_TRUE(drone->hasActionListener(first->getTargetListener()));
    const int before = drone->getReferenceCount();

    ASSERT_TRUE(objects()->destroyObject(droneId));
    EXPECT_EQ(first->finishes, 1);
    EXPECT_EQ(second->finishes, 1);
    EXPECT_EQ(objects()->getObject(droneId), nullptr);
    // The effects still hold the object until their cleanup.
    EXPECT_EQ(drone->getReferenceCount(), before - 2);
    EXPECT_EQ(first->getTarget(), drone);

    effects()->update(0.0f);
    EXPECT_FALSE(effects()->get(a));
    EXPECT_FALSE(effects()->get(b));
    EXPECT_EQ(first->cleanups, 1);
    EXPECT_EQ(second->cleanups, 1);
    EXPECT_EQ(first->getTarget(), nullptr);
}

TEST_F(BoundEffectsTest, FinishedByItsOwnerLeavesNothingOnTheTarget)
{
    EffectTarget* drone = makeTarget({0, 0});
    const int droneId = static_cast<int>(drone->getId());
    const int refsBefore = drone->getReferenceCount();
    const int id = effects()->create<BoundProbe>(drone);
    std::weak_ptr<SpecialEffect> watch = effects()->get(id);
    GameObjectEffect::TargetListener* listener = effect<BoundProbe>(id)->getTargetListener();
    EXPECT_EQ(drone->getReferenceCount(), refsBefore + 1);

    effects()->get(id)->finish();
    effects()->update(0.0f);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(drone->hasActionListener(listener));
    EXPECT_EQ(drone->getReferenceCount(), refsBefore);
    // Later events of the target reach no freed effect.
    EXPECT_TRUE(objects()->destroyObject(droneId));
}

TEST_F(BoundEffectsTest, TargetsTheManagerDoesntKnowOrNoTargetAtAll)
{
    // No target: no listener, and its cleanup does nothing.
    auto unbound = effect<BoundProbe>(effects()->create<BoundProbe>(nullptr));
    EXPECT_EQ(unbound->getTargetListener(), nullptr);

    // An object never filed: kept in memory, never heard of, let go at cleanup.
    EffectTarget::Spec spec;
    auto* stray = new EffectTarget(gameDirector.get(), spec);
    const int id = effects()->create<BoundProbe>(stray);
    EXPECT_FALSE(stray->hasActionListener(effect<BoundProbe>(id)->getTargetListener()));
    EXPECT_EQ(stray->getReferenceCount(), 2);
    effects()->clear();
    EXPECT_EQ(stray->getReferenceCount(), 1);
    EXPECT_EQ(unbound->cleanups, 1);
    stray->release();
}

TEST_F(BoundEffectsTest, AResetClearsObjectsBeforeEffects)
{
    EffectTarget* drone = makeTarget({0, 0});
    drone->retain(); // to look at it afterwards
    auto bound = effect<BoundProbe>(effects()->create<BoundProbe>(drone));
    GameObjectEffect::TargetListener* listener = bound->getTargetListener();
    gameDirector->reset();
    EXPECT_EQ(bound->cleanups, 1);
    EXPECT_EQ(bound->finishes, 0) << "objects go without destroy notifications";
    // The object was no longer filed: nothing was detached, only released.
    EXPECT_TRUE(drone->hasActionListener(listener));
    EXPECT_EQ(drone->getReferenceCount(), 1);
    drone->release();
}

TEST_F(BoundEffectsTest, ActionDrivenEffectsLiveAsLongAsTheirAction)
{
    const int fading = effects()->create<FadeProbe>(0.2f);
    const int idle = effects()->create<FadeProbe>(-1.0f);
    int framesAlive = 0;
    while (effects()->get(fading) && framesAlive < 100) {
        frame(0.05f);
        ++framesAlive;
    }
    // Done after 4 frames of 0.05 s, finished in that frame's effects
    // update, dropped in the next one.
    EXPECT_EQ(framesAlive, 5);
    frames(50, 0.05f);
    EXPECT_TRUE(effects()->get(idle)) << "without an action it never ends by itself";

    // Handing over the action it holds already keeps one reference.
    auto probe = effect<FadeProbe>(idle);
    auto* action = cocos2d::FadeOut::create(1.0f);
    probe->setAction(action);
    const int refs = action->getReferenceCount();
    probe->setAction(action);
    EXPECT_EQ(action->getReferenceCount(), refs);
    probe->setAction(nullptr);
    EXPECT_EQ(action->getReferenceCount(), refs - 1);
}

} // namespace
