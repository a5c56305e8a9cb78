// Toasts: how the builder lays out and places them, how the manager plays
// its queue on a host node, and the game's look for them.

#include "MenuFixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Animation.h"
#include "Label.h"
#include "Node.h"
#include "Scale9Sprite.h"
#include "Sprite.h"
#include "menu/BioNotificationBuilder.h"
#include "menu/BioNotificationManager.h"
#include "menu/TessivarNotificationBuilder.h"
#include "resources/Images.h"

using cocos2d::Node;
using cocos2d::Size;
using cocos2d::Vec2;
using StateId = BioNotificationStateId;

namespace {

// A factory of bare nodes of a fixed size.
BioNotificationBuilder::NodeFactory box(float w, float h, float scale = 1.0f)
{
    return [w, h, scale] {
        Node* n = Node::create();
        n->setContentSize(Size(w, h));
        n->setScale(scale);
        return n;
    };
}

} // namespace

class NotificationTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        scene = cocos2d::Scene::create();
        host = Node::create();
        scene->addChild(host);
        runScene(scene);
    }

    // A toast named `name` that writes its phases into the log: "a+1" on
    // entering slide in, "a-1" on leaving it, "a shown", "a gone".
    BioNotification* toast(const std::string& name, float show = 0.5f, float slide = 0.1f, int category = 0)
    {
        BioNotificationBuilder builder;
        builder.setContent(box(100, 40))
            .setShowDuration(show)
            .setSlideDuration(slide)
            .setCategory(category)
            .setSlideAnimation([this, name](Node*, const Vec2&, float p) { lastSlide[name] = p; })
            .setOnStateEnter([this, name](BioNotificationManager*, StateId id) {
                log.push_back(name + "+" + std::to_string(static_cast<int>(id)));
            })
            .setOnStateExit([this, name](BioNotificationManager*, StateId id) {
                log.push_back(name + "-" + std::to_string(static_cast<int>(id)));
            })
            .setOnShown([this, name] { log.push_back(name + " shown"); })
            .setOnRemoved([this, name] { log.push_back(name + " gone"); });
        return builder.build();
    }

    // Frames of 1/100 s until `seconds` have passed.
    void play(float seconds) { advance(static_cast<int>(std::lround(seconds * 100.0f)), 0.01f); }

    // Frames of 1/100 s until the log holds `entry`; the seconds it took,
    // or -1 after `limit` seconds without it.
    float waitFor(const std::string& entry, float limit = 5.0f)
    {
        for (int frame = 1; frame <= static_cast<int>(limit * 100.0f); ++frame) {
            advance(1, 0.01f);
            if (std::find(log.begin(), log.end(), entry) != log.end())
                return static_cast<float>(frame) / 100.0f;
        }
        return -1.0f;
    }

    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    cocos2d::Scene* scene = nullptr;
    Node* host = nullptr;
    std::vector<std::string> log;
    std::map<std::string, float> lastSlide;
};

TEST_F(NotificationTest, IconAndContentTouchSideBySideCentredOnTheRoot)
{
    // 640 x 480: a diagonal of 800 points; spacing 0.01 is 8 points.
    struct Case {
        Vec2 anchor;
        Vec2 contentAt, iconAt;
        Size total;
    } cases[] = {
        // Content 100 x 40 (+8), icon 20 x 20 at scale 2 (40 x 40, +8).
        {Vec2::ANCHOR_MIDDLE_LEFT, Vec2(24, 0), Vec2(-54, 0), Size(156, 48)},
        {Vec2::ANCHOR_MIDDLE_RIGHT, Vec2(-24, 0), Vec2(54, 0), Size(156, 48)},
        {Vec2::ANCHOR_MIDDLE_TOP, Vec2(0, -24), Vec2(0, 24), Size(108, 96)},
    };
    for (const Case& c : cases) {
        BioNotificationBuilder builder;
        builder.setContent(box(100, 40)).setIcon(box(20, 20, 2.0f), c.anchor).setSpacing(Size(0.01f, 0.01f));
        Node* root = builder.layout();
        ASSERT_EQ(root->getChildrenCount(), 2u);
        Node* icon = root->getChildren().at(0);
        Node* content = root->getChildren().at(1);
        EXPECT_NEAR(content->getPosition().x, c.contentAt.x, 1e-3);
        EXPECT_NEAR(content->getPosition().y, c.contentAt.y, 1e-3);
        EXPECT_NEAR(icon->getPosition().x, c.iconAt.x, 1e-3);
        EXPECT_NEAR(icon->getPosition().y, c.iconAt.y, 1e-3);
        EXPECT_EQ(root->getContentSize(), c.total);
        EXPECT_TRUE(root->isCascadeOpacityEnabled());
    }

    // Neither icon nor content: the spacing alone, or the background's own
    // size when that is larger; a background is only ever enlarged.
    BioNotificationBuilder empty;
    empty.setSpacing(Size(0.01f, 0.02f));
    EXPECT_EQ(empty.layout()->getContentSize(), Size(8, 16));
    empty.setBackground(box(30, 10));
    Node* root = empty.layout();
    EXPECT_EQ(root->getContentSize(), Size(30, 16));
    EXPECT_EQ(root->getChildren().at(0)->getContentSize(), Size(30, 16));
}

TEST_F(NotificationTest, FillingPlacesTheToastInsideTheWindowAndReplacesItsNode)
{
    BioNotificationBuilder builder;
    builder.setContent(box(100, 40)).setMargin(Size(0.0f, 0.02f)).setShowDuration(1.5f).setCategory(7);
    std::unique_ptr<BioNotification> n(builder.build());
    // Centred at the bottom, its lower edge 2 % of the window height up.
    EXPECT_NEAR(n->position.x, 320.0f, 1e-3);
    EXPECT_NEAR(n->position.y - 20.0f, 0.02f * 480.0f, 1e-3);
    EXPECT_FLOAT_EQ(n->showDuration, 1.5f);
    EXPECT_EQ(n->category, 7);
    // Without a slide animation it comes and goes at once, whatever was asked.
    builder.setSlideDuration(2.0f);
    builder.applyTo(*n);
    EXPECT_FLOAT_EQ(n->slideDuration, 0.01f);
    n->slideAnimation(n->node, n->position, 0.5f); // installed, doing nothing
    n->iconAnimation(n->node, 0.5f);

    // Into the top-right corner, then moved into the host's coordinates.
    Node* oldNode = n->node;
    oldNode->retain();
    host->addChild(oldNode);
    const unsigned held = oldNode->getReferenceCount();
    builder.setPosition(Vec2::ANCHOR_TOP_RIGHT).setMargin(Size(0.01f, 0.01f)).setOffset(Vec2(-320, -240));
    builder.setSlideAnimation([](Node*, const Vec2&, float) {});
    builder.applyTo(*n);
    EXPECT_NEAR(n->position.x, 640.0f - 6.4f - 50.0f - 320.0f, 1e-3);
    EXPECT_NEAR(n->position.y, 480.0f - 4.8f - 20.0f - 240.0f, 1e-3);
    EXPECT_FLOAT_EQ(n->slideDuration, 2.0f);
    // The old node left its parent and the toast let it go.
    EXPECT_NE(n->node, oldNode);
    EXPECT_EQ(oldNode->getParent(), nullptr);
    EXPECT_EQ(oldNode->getReferenceCount(), held - 2);
    oldNode->release();

    // Wider than the window: centred on it.
    BioNotificationBuilder wide;
    wide.setContent(box(900, 40)).setPosition(Vec2(0.1f, 0.5f));
    std::unique_ptr<BioNotification> w(wide.build());
    EXPECT_NEAR(w->position.x, 320.0f, 1e-3);
}

TEST_F(NotificationTest, ToastsPlayOneAtATimeInPushOrder)
{
    auto manager = std::make_unique<BioNotificationManager>(host, "bionotificationmanager");
    play(0.5f);
    EXPECT_EQ(manager->getStateId(), StateId::Idle);
    EXPECT_EQ(host->getChildrenCount(), 0u);

    manager->push(toast("a"), false, false);
    manager->push(toast("b"), false, false);
    manager->push(toast("c"), false, false);
    EXPECT_EQ(manager->current, nullptr);
    advance(1, 0.01f);
    EXPECT_EQ(manager->getStateId(), StateId::SlideIn);
    ASSERT_NE(manager->current, nullptr);
    EXPECT_EQ(manager->current->node->getParent(), host);
    EXPECT_EQ(manager->current->node->getLocalZOrder(), 1000);
    EXPECT_EQ(manager->current->node->getPosition(), manager->current->position);
    EXPECT_EQ(manager->queue.size(), 2u);

    // Slide in 0.1 s, shown 0.5 s, slide out 0.1 s each; the next starts
    // in the frame the previous one is gone.
    EXPECT_NEAR(waitFor("b+1"), 0.7f, 0.05f);
    EXPECT_EQ(take(), (std::vector<std::string>{"a+1", "a-1", "a+2", "a shown", "a-2", "a+3", "a-3", "a gone",
                                                "b+1"}));
    EXPECT_EQ(host->getChildrenCount(), 1u);
    EXPECT_GT(waitFor("c gone"), 1.35f);
    EXPECT_EQ(manager->getStateId(), StateId::Idle);
    EXPECT_EQ(host->getChildrenCount(), 0u);
    std::vector<std::string> rest = take();
    EXPECT_EQ(std::count(rest.begin(), rest.end(), "c shown"), 1);
    // Slides run 0 to 1 coming in and 1 to 0 going out.
    EXPECT_LE(lastSlide["c"], 0.0f);
}

TEST_F(NotificationTest, UrgentToastsGoFirstAndMayCutTheShownOneShort)
{
    auto manager = std::make_unique<BioNotificationManager>(host, "bionotificationmanager");
    manager->push(toast("x", 5.0f), false, false);
    manager->push(toast("y"), false, false);
    waitFor("x shown");
    ASSERT_EQ(manager->getStateId(), StateId::Shown);

    manager->push(toast("u"), true, true);
    EXPECT_TRUE(manager->skipCurrent);
    advance(1, 0.01f);
    EXPECT_EQ(manager->getStateId(), StateId::SlideOut);
    EXPECT_LT(waitFor("u+1"), 0.15f);
    EXPECT_FALSE(manager->skipCurrent);
    EXPECT_GT(waitFor("y+2"), 0.65f);

    // Without skip the shown one keeps its full time, and an earlier
    // request to cut it short is withdrawn; the last urgent one goes first.
    manager->push(toast("v"), false, false);
    manager->push(toast("w"), true, true);
    manager->push(toast("z"), true, false);
    EXPECT_FALSE(manager->skipCurrent);
    EXPECT_GT(waitFor("y-2"), 0.45f);
    EXPECT_GT(waitFor("z+1"), 0.05f);
    ASSERT_EQ(manager->queue.size(), 2u);
    EXPECT_EQ(manager->queue.front()->category, 0);
    take();
    EXPECT_GT(waitFor("w+1"), 0.65f);
    EXPECT_GT(waitFor("v+1"), 0.65f);

    // Urgent with nothing playing only puts it first.
    auto idle = std::make_unique<BioNotificationManager>(host, "second");
    idle->paused = true;
    idle->push(toast("p"), false, false);
    idle->push(toast("q"), true, true);
    EXPECT_FALSE(idle->skipCurrent);
    EXPECT_EQ(idle->queue.size(), 2u);
}

TEST_F(NotificationTest, EachFinishEarlyFlagEndsItsOwnPhase)
{
    auto manager = std::make_unique<BioNotificationManager>(host, "bionotificationmanager");
    manager->push(toast("a", 0.5f, 0.3f), false, false);
    advance(2, 0.01f);
    ASSERT_EQ(manager->getStateId(), StateId::SlideIn);

    // Out of the slide in at once, standing where it would have arrived;
    // the shown phase keeps its time.
    manager->skipSlideIn = true;
    advance(1, 0.01f);
    EXPECT_EQ(manager->getStateId(), StateId::Shown);
    EXPECT_FLOAT_EQ(lastSlide["a"], 1.0f);
    play(0.3f);
    EXPECT_EQ(manager->getStateId(), StateId::Shown);

    // The shown phase ends on the next frame; both flags clear in idle.
    manager->skipCurrent = true;
    advance(1, 0.01f);
    EXPECT_EQ(manager->getStateId(), StateId::SlideOut);
    play(0.35f);
    EXPECT_EQ(manager->getStateId(), StateId::Idle);
    EXPECT_FALSE(manager->skipCurrent);
    EXPECT_FALSE(manager->skipSlideIn);

    // Both at once during a slide in (how the HUD clears the way for a
    // blocking notice): the toast is on its way out next frame, and its
    // shown phase lasted no time but was still announced.
    take();
    manager->push(toast("b", 5.0f, 0.3f), false, false);
    advance(2, 0.01f);
    manager->skipSlideIn = true;
    manager->skipCurrent = true;
    advance(1, 0.01f);
    EXPECT_EQ(manager->getStateId(), StateId::SlideOut);
    EXPECT_EQ(take(), (std::vector<std::string>{"b+1", "b-1", "b+2", "b shown", "b-2", "b+3"}));
}

TEST_F(NotificationTest, RemovingAndClearingTouchOnlyTheWaitingToasts)
{
    auto manager = std::make_unique<BioNotificationManager>(host, "bionotificationmanager");
    manager->push(toast("a", 0.5f, 0.1f, 1), false, false);
    manager->push(toast("b", 0.5f, 0.1f, 1), false, false);
    manager->push(toast("c", 0.5f, 0.1f, 2), false, false);
    manager->push(toast("d", 0.5f, 0.1f, 1), false, false);
    play(0.2f); // a shown
    take();

    std::vector<int> tested;
    manager->removeIf([&](BioNotification* n) {
        tested.push_back(n->category);
        return n->category == 1;
    });
    EXPECT_EQ(tested, (std::vector<int>{1, 2, 1})); // the current one is not asked
    EXPECT_EQ(take(), (std::vector<std::string>{"b gone", "d gone"}));
    ASSERT_EQ(manager->queue.size(), 1u);
    EXPECT_EQ(manager->queue.front()->category, 2);

    manager->clear();
    EXPECT_EQ(take(), (std::vector<std::string>{"c gone"}));
    EXPECT_TRUE(manager->queue.empty());
    ASSERT_NE(manager->current, nullptr);
    EXPECT_EQ(manager->current->node->getParent(), host);
    EXPECT_GT(waitFor("a gone"), 0.4f);
    EXPECT_EQ(take(), (std::vector<std::string>{"a-2", "a+3", "a-3", "a gone"}));
}

TEST_F(NotificationTest, WhilePausedThePlayingToastFinishesAndTheNextWaits)
{
    auto manager = std::make_unique<BioNotificationManager>(host, "bionotificationmanager");
    manager->push(toast("a"), false, false);
    manager->push(toast("b"), false, false);
    advance(2, 0.01f);
    ASSERT_EQ(manager->getStateId(), StateId::SlideIn);
    manager->paused = true;
    play(1.0f);
    EXPECT_EQ(manager->getStateId(), StateId::Idle);
    EXPECT_EQ(log.back(), "a gone");
    EXPECT_EQ(manager->queue.size(), 1u);
    manager->paused = false;
    advance(1, 0.01f);
    EXPECT_EQ(log.back(), "b+1");
}

TEST_F(NotificationTest, ToastsDeletedWhilePlayingLeaveNoNodeOnTheHost)
{
    // Deleting the manager in each phase deletes the current toast (and
    // the waiting one) and takes every node off the host.
    for (float at : {0.05f, 0.3f, 0.65f}) {
        auto manager = std::make_unique<BioNotificationManager>(host, "bionotificationmanager");
        manager->push(toast("a"), false, false);
        manager->push(toast("b"), false, false);
        play(at);
        ASSERT_NE(manager->current, nullptr) << at;
        take();
        manager.reset();
        EXPECT_EQ(host->getChildrenCount(), 0u) << at;
        EXPECT_EQ(take(), (std::vector<std::string>{"a gone", "b gone"})) << at;
        // Its callback went with it.
        play(0.1f);
    }
}

TEST_F(NotificationTest, GameToastsFrameTheirTextAndFadeOrSlideIn)
{
    // Text only: one label wrapped at 0.7 of the window width, on a frame
    // of at least two thirds of the background image's size; the text's
    // box keeps room for the frame's border on each side.
    TessivarNotificationBuilder builder;
    builder.setText("A notice long enough to need a second line when it is wrapped to the width", 1.1f);
    std::unique_ptr<BioNotification> n(builder.build());
    auto* frame = dynamic_cast<cocos2d::ui::Scale9Sprite*>(n->node->getChildren().at(0));
    cocos2d::Node* text = n->node->getChildren().at(1);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(text->getChildrenCount(), 1u);
    auto* label = dynamic_cast<cocos2d::Label*>(text->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_GT(text->getContentSize().width, label->getContentSize().width + 2 * 18.0f);
    const Size image = frame->getOriginalSize();
    EXPECT_GE(frame->getContentSize().width, image.width * 2.0f / 3.0f - 0.01f);
    EXPECT_GE(frame->getContentSize().height, image.height * 2.0f / 3.0f - 0.01f);
    EXPECT_LE(label->getContentSize().width, 0.7f * 640.0f + 0.5f);
    EXPECT_GT(label->getContentSize().height, 1.5f * 0.02f * 800.0f * 1.1f); // two lines
    EXPECT_EQ(n->node->getContentSize(), frame->getContentSize());

    // Fade: opacity follows the progress, capped at 255.
    builder.setSlideAnimation(0);
    builder.applyTo(*n);
    for (auto [progress, opacity] : {std::pair{0.0f, 0}, {0.5f, 127}, {1.0f, 255}, {1.5f, 255}}) {
        n->slideAnimation(n->node, n->position, progress);
        EXPECT_EQ(n->node->getOpacity(), opacity) << progress;
    }
    EXPECT_FLOAT_EQ(n->slideDuration, 0.3f);

    // Slide: from one window size beyond the host's origin on the toast's
    // side, eased; a toast at the origin itself comes up from below.
    builder.setSlideAnimation(1);
    builder.applyTo(*n);
    n->slideAnimation(n->node, Vec2::ZERO, 0.0f);
    EXPECT_EQ(n->node->getPosition(), Vec2(0, -480));
    n->slideAnimation(n->node, Vec2(0, -200), 0.5f);
    EXPECT_NEAR(n->node->getPosition().y, -340.0f, 1e-3);
    n->slideAnimation(n->node, Vec2(300, 0), 1.2f);
    EXPECT_NEAR(n->node->getPosition().x, 300.0f, 1e-3);

    // Another kind changes nothing: the slide stays as it was.
    builder.setSlideAnimation(5);
    builder.applyTo(*n);
    EXPECT_FLOAT_EQ(n->slideDuration, 0.3f);

    // A still icon: 5 % of the diagonal, left of the text.
    TessivarNotificationBuilder withIcon;
    withIcon.setText("Gamepad", 1.1f).setIcon(GFX_NOTIFICATION_JOYPAD, Size(0.05f, 0.05f), Vec2::ANCHOR_MIDDLE_LEFT);
    std::unique_ptr<BioNotification> i(withIcon.build());
    Node* icon = i->node->getChildren().at(1);
    EXPECT_EQ(icon->getContentSize(), Size(40, 40));
    EXPECT_LT(icon->getPosition().x, 0.0f);
}

TEST_F(NotificationTest, EveryToastOfABuilderPlaysItsOwnAnimatedIcon)
{
    cocos2d::Animation* animation = cocos2d::Animation::create();
    animation->addSpriteFrameWithFile(GFX_NOTIFICATION_JOYPAD.getName());
    animation->addSpriteFrameWithFile(GFX_PLASMA_CORE.getName());
    animation->setDelayPerUnit(0.4f);

    TessivarNotificationBuilder builder;
    builder.setText("Press any button", 1.1f)
        .setIconAnimation(animation, 0.5f, Vec2::ANCHOR_MIDDLE_LEFT)
        .setSlideAnimation(TessivarNotificationBuilder::Fade);
    EXPECT_FLOAT_EQ(builder.showDuration, 0.8f);

    auto manager = std::make_unique<BioNotificationManager>(host, "bionotificationmanager");
    BioNotification* first = builder.build();
    BioNotification* second = builder.build();
    auto iconOf = [](BioNotification* n) { return dynamic_cast<cocos2d::Sprite*>(n->node->getChildByTag(3101)); };
    ASSERT_NE(iconOf(first), nullptr);
    EXPECT_NE(iconOf(first)->getUserObject(), iconOf(second)->getUserObject());
    EXPECT_FLOAT_EQ(iconOf(first)->getScale(), 0.5f);
    EXPECT_GT(iconOf(first)->getContentSize().width, 0.0f);

    // The first toast goes (its player with it); the second still plays.
    manager->push(first, false, false);
    manager->push(second, false, false);
    play(0.3f + 0.8f + 0.3f + 0.35f);
    ASSERT_EQ(manager->current, second);
    ASSERT_EQ(manager->getStateId(), StateId::Shown);
    auto* player = dynamic_cast<cocos2d::Animate*>(iconOf(second)->getUserObject());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getCurrentFrameIndex(), 0);
    play(0.45f);
    EXPECT_EQ(player->getCurrentFrameIndex(), 1);
    EXPECT_EQ(manager->getStateId(), StateId::Shown);
    // Shown for exactly the animation's time.
    play(0.36f);
    EXPECT_EQ(manager->getStateId(), StateId::SlideOut);
}
