// Menu elements on their own: nodes made on first use, callbacks, the frame
// cycle, pages and their items, buttons.

#include "MenuFixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "Label.h"
#include "Node.h"
#include "menu/BioMenuItem.h"

using cocos2d::Node;
using cocos2d::Vec2;

// Drives single menu elements by hand: each test builds items or pages with the builders, makes
// nodes with getNode and reads back fields, node state or recorded sounds, and time moves where a
// test calls update with a step of its own. Tests of a lone item use a BioMenu on the stack and a
// null scene, while those of pages and buttons first run a scene from the fixture. Callbacks write
// into the test's locals, so the order and number of calls can be checked afterwards. Sizes and
// positions are fractions of the window's diagonal, so an expected length in points is the
// fraction times 800.
class MenuElementTest : public MenuFixture {};

TEST_F(MenuElementTest, NodeIsMadeOnFirstUseAndAgainAfterItIsDestroyed)
{
    BioMenu menu;
    int created = 0, shown = 0;
    BioMenuItem* item = BioMenuItemBuilder(nullptr)
                            .setOnCreate([&](BioMenuObject*) { ++created; })
                            .setOnShow([&](BioMenuObject*) { ++shown; })
                            .addTo(&menu);
    // A fresh builder's defaults.
    EXPECT_EQ(item->transitionDuration, -1.0f);
    EXPECT_EQ(item->size, 0.0f);
    EXPECT_TRUE(item->enabled);
    EXPECT_FALSE(item->noDefaultSelection);
    EXPECT_EQ(item->getValue(), 0.0);
    EXPECT_EQ(item->menu, &menu);

    item->update(1.0f); // no node yet: no clock
    EXPECT_EQ(item->elapsed, 0.0f);
    Node* first = item->getNode();
    // A second call must hand back the same node and run neither callback again, which is why both
    // counts below are still 1.
    EXPECT_EQ(item->getNode(), first);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(shown, 1);
    item->update(0.25f);
    EXPECT_FLOAT_EQ(item->elapsed, 0.25f);

    item->destroyNode();
    EXPECT_FALSE(item->hasNode());
    item->getNode();
    EXPECT_EQ(created, 2);
    EXPECT_EQ(shown, 2);
    // The 0.25 s gathered with the first node must not carry over to the second.
    EXPECT_EQ(item->elapsed, 0.0f);
}

TEST_F(MenuElementTest, ValueCallbacksSeeTheOldValueAndRunAtOnceOnlyWithANode)
{
    BioMenu menu;
    BioMenuItem* item = BioMenuItemBuilder(nullptr).addTo(&menu);
    std::vector<std::pair<float, double>> heard; // (argument, value at the call)
    // The callback reads getValue while it runs, so each pair tells whether the new value was
    // already stored at that moment.
    item->setOnValueChanged([&](BioMenuObject* o, float v) { heard.push_back({v, o->getValue()}); });
    EXPECT_TRUE(heard.empty()); // no node: stored only

    item->setValue(2.5);
    ASSERT_EQ(heard.size(), 1u);
    // The argument is the new 2.5 but getValue still gives 0.0: the callback runs before the value
    // is stored.
    EXPECT_EQ(heard[0], std::make_pair(2.5f, 0.0));
    EXPECT_EQ(item->getValue(), 2.5);

    item->getNode();
    // Forgets all calls so far, so that the count of 1 below can only come from setOnValueChanged
    // itself.
    heard.clear();
    item->setOnValueChanged([&](BioMenuObject* o, float v) { heard.push_back({v, o->getValue()}); });
    ASSERT_EQ(heard.size(), 1u); // at once, with the current value
    EXPECT_EQ(heard[0].first, 2.5f);
}

TEST_F(MenuElementTest, AppendedCallbacksRunInTheOrderGiven)
{
    BioMenu menu;
    std::string order;
    BioMenuItem* item = BioMenuItemBuilder(nullptr)
                            .setOnCreate([&](BioMenuObject*) { order += "a"; })
                            .addOnCreate([&](BioMenuObject*) { order += "b"; })
                            .addOnCreate([&](BioMenuObject*) { order += "c"; })
                            .addTo(&menu);
    // Appending also works where no setOnShow came first, and on an item that is already in its
    // menu.
    item->addOnShow([&](BioMenuObject*) { order += "1"; });
    item->addOnShow([&](BioMenuObject*) { order += "2"; });
    item->getNode();
    // Both kinds of callback write to one string, so this also shows that the create callbacks are
    // all done before the first show callback.
    EXPECT_EQ(order, "abc12");
}

TEST_F(MenuElementTest, FrameCycleShowsEachFrameForItsTimeAndCrossFades)
{
    BioMenu menu;
    BioMenuItem* item = BioMenuItemBuilder(nullptr).addTo(&menu);
    Node* host = item->getNode();
    // Plain pointers: the host owns the frames as its children, so these may be used only until
    // destroyNode below.
    std::vector<Node*> frames;
    for (int i = 0; i < 3; ++i) {
        frames.push_back(Node::create());
        host->addChild(frames.back());
    }
    item->setFrameCycle(frames);
    // One digit for each frame in order, so "110" means the first two are visible and the third is
    // hidden.
    auto visible = [&] {
        std::string v;
        for (Node* f : frames)
            v += f->isVisible() ? "1" : "0";
        return v;
    };
    // Setting the cycle hides all but the first frame at once, before any update.
    EXPECT_EQ(visible(), "100");

    struct Step {
        int ticks; // of 0.1 s, counted from the start
        const char* shown;
        int frameIndex;
    };
    const Step steps[] = {
        {7, "100", 0},  // the first alone for 0.8 s
        {9, "110", 0},  // then the second fades in
        {12, "010", 1}, // 1.2 s: the second is current
        {24, "001", 2},
        {36, "100", 0}, // after the third, the first again
    };
    // Carries over from step to step, because ticks are totals: after 7, the step to 9 runs only
    // two more updates. The steps must therefore stay in rising order.
    int done = 0;
    for (const Step& step : steps) {
        for (; done < step.ticks; ++done)
            item->update(0.1f);
        // The steps share the same two checks, so a failure needs the tick count to tell which one
        // it was.
        SCOPED_TRACE(step.ticks);
        EXPECT_EQ(visible(), step.shown);
        EXPECT_EQ(item->frameIndex, step.frameIndex);
    }
    // Half-way through a cross-fade the two frames share the opacity.
    for (; done < 46; ++done)
        item->update(0.1f);
    // 46 ticks are 4.6 s. The first frame came back at 3.6 s, so it has been current for 1.0 s,
    // the middle of the fade from 0.8 to 1.2 s. Half of 255 is no whole number, hence the
    // tolerance of 1.
    EXPECT_NEAR(frames[0]->getOpacity(), 127, 1);
    EXPECT_NEAR(frames[1]->getOpacity(), 128, 1);

    item->destroyNode(); // the frames die with the node: the cycle stops
    EXPECT_TRUE(item->frames.empty());
}

TEST_F(MenuElementTest, PageHoldsItsBackgroundUnderItsItemsAndUpdatesThemAfterItself)
{
    BioMenuScene* scene = runMenuScene();
    BioMenu* empty = page(scene);
    Node* bare = empty->getNode();
    EXPECT_EQ(bare->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    // Without a background the page's size of 0.5 doesn't show on its node, which stays at zero.
    EXPECT_EQ(bare->getContentSize(), cocos2d::Size::ZERO);
    EXPECT_TRUE(bare->getChildren().empty());

    Node* background = Node::create();
    BioMenu* menu = BioMenuBuilder(scene).setSize(0.5f).setBackground(background).build(nullptr);
    std::string order;
    menu->onShow = [&](BioMenuObject*) { order += "menu "; };
    BioMenuItem* a = BioMenuItemBuilder(scene).setOnShow([&](BioMenuObject*) { order += "a "; }).addTo(menu);
    BioMenuItem* b = BioMenuItemBuilder(scene).addTo(menu);
    Node* node = menu->getNode();
    // Asking for the page's node also makes those of its items: the background and two items give
    // three children, though getNode was never called on a or b.
    ASSERT_EQ(node->getChildren().size(), 3u);
    EXPECT_EQ(node->getChildren()[0], background);
    EXPECT_EQ(background->getTag(), 1337);
    EXPECT_EQ(background->getLocalZOrder(), 10);
    EXPECT_EQ(background->getContentSize(), cocos2d::Size(400, 400)); // 0.5 of an 800-point diagonal
    EXPECT_EQ(node->getChildren()[1], a->node);
    // Above the background's 10, and the engine draws lower orders first, so items lie over the
    // background.
    EXPECT_EQ(a->node->getLocalZOrder(), 20);
    EXPECT_EQ(node->getChildren()[2], b->node);

    menu->update(0.5f);
    EXPECT_FLOAT_EQ(a->elapsed, 0.5f);
    EXPECT_FLOAT_EQ(b->elapsed, 0.5f);
    // Switching the page off reaches its items too.
    menu->setEnabled(false);
    EXPECT_FALSE(a->enabled);
    EXPECT_FALSE(menu->enabled);

    // Making the nodes has already run show callbacks, so their traces are dropped before
    // notifyShown is checked alone.
    order.clear();
    menu->notifyShown(); // item b has no onShow: skipped
    EXPECT_EQ(order, "menu a ");

    // Closing the page destroys the items' nodes; the background stays.
    menu->destroyNode();
    EXPECT_FALSE(a->hasNode());
    // The background is taken off the closed page's node, yet the page keeps pointing to it.
    EXPECT_EQ(background->getParent(), nullptr);
    EXPECT_EQ(menu->background, background);
}

TEST_F(MenuElementTest, ItemsSitAtTheirPlaceInDiagonalUnitsAndFloatWithinTheirAmplitude)
{
    BioMenu menu;
    // One builder adds two items. Each must keep the position set just before its own addTo, so
    // the second setPosition may not move the first item.
    BioMenuItemBuilder builder(nullptr);
    BioMenuItem* a = builder.setPosition(0.1f, 0.0f).addTo(&menu);
    BioMenuItem* b = builder.setPosition(0.0f, 0.1f).addTo(&menu);
    BioMenuItem* other = BioMenuItemBuilder(nullptr).setPosition(0.1f, 0.0f).addTo(&menu);
    a->getNode();
    b->getNode();
    other->getNode();
    float largest = 0.0f;
    bool apart = false;
    for (int i = 0; i < 600; ++i) {
        for (BioMenuItem* item : {a, b, other})
            item->update(0.05f);
        // 0.1 of 800 points is 80, so what is left after subtracting the resting place is the
        // floating alone.
        const Vec2 offsetA = a->node->getPosition() - Vec2(80, 0);
        const Vec2 offsetB = b->node->getPosition() - Vec2(0, 80);
        // One builder's items float in step.
        EXPECT_NEAR(offsetA.x, offsetB.x, 1e-3f);
        EXPECT_NEAR(offsetA.y, offsetB.y, 1e-3f);
        largest = std::max({largest, std::fabs(offsetA.x), std::fabs(offsetA.y)});
        // Remembers whether the two were ever more than 0.1 points apart, since separate paths may
        // still meet at some steps.
        apart = apart || (other->node->getPosition() - a->node->getPosition()).length() > 0.1f;
    }
    // The amplitude is 0.005 of the diagonal, 4 points on either axis, plus a little slack for
    // rounding.
    EXPECT_LE(largest, 0.005f * 800.0f + 1e-3f);
    // Without this, items that never moved would pass the in-step and amplitude checks.
    EXPECT_GT(largest, 0.0f);
    EXPECT_TRUE(apart); // another builder's item has a path of its own

    // The animation goes first so that no floating offset blurs the exact position. setPosition
    // then moves the existing node at once, without an update: -0.2 and 0.05 of 800 are -160 and
    // 40.
    a->animation = nullptr;
    a->setPosition(-0.2f, 0.05f);
    EXPECT_EQ(a->node->getPosition(), Vec2(-160, 40));
}

TEST_F(MenuElementTest, ButtonsShowUpperCaseCaptionsAndPressWithTheirSourceBeforeTheClick)
{
    BioMenuScene* scene = runMenuScene();
    BioMenu* menu = page(scene);
    std::vector<BioInputSource> sources;
    // Starts at -1, a count no sound can have, so a press callback that never ran can't pass for
    // one that heard no click.
    int soundsAtPress = -1;
    BioMenuButton* play = BioMenuButtonBuilder(scene)
                                .setSize(0.1f)
                                .setText("Play")
                                .setLabelOffset(0.2f)
                                .setOnPress([&](BioMenuButton*, BioInputSource source) {
                                    sources.push_back(source);
                                    soundsAtPress = timesPlayed("menu_click.mp3");
                                })
                                .addTo(menu);
    // The text is already upper case in the button itself, before any label exists.
    EXPECT_EQ(play->text, "PLAY");
    // The starting value is held only to a range, so a test of the clock has to read it first and
    // compare against that.
    EXPECT_GE(play->getValue(), 0.0);
    EXPECT_LE(play->getValue(), 120.0);
    play->getNode();
    ASSERT_NE(play->label, nullptr);
    EXPECT_EQ(play->label->getString(), "PLAY");
    EXPECT_EQ(play->label->getAnchorPoint(), Vec2::ANCHOR_MIDDLE_TOP);
    // The button is 0.1 of 800, or 80 points wide, so its middle is at 40, and 0.2 of 80 puts the
    // caption's top edge 16 points under the button.
    EXPECT_EQ(play->label->getPosition(), Vec2(40, -16)); // centred, 0.2 of 80 points below
    play->setText("Back");
    EXPECT_EQ(play->label->getString(), "BACK");

    play->press(BioInputSource::Gamepad);
    EXPECT_EQ(sources, std::vector<BioInputSource>{BioInputSource::Gamepad});
    // No click had been started when the callback ran, and one had afterwards, so the callback
    // comes before the sound.
    EXPECT_EQ(soundsAtPress, 0);
    EXPECT_EQ(timesPlayed("menu_click.mp3"), 1);

    BioMenuButton* silent = button(scene, menu, 0.2f, 0.0f);
    silent->press(BioInputSource::Mouse); // no callback: no sound either
    EXPECT_EQ(timesPlayed("menu_click.mp3"), 1);
    EXPECT_EQ(silent->label, nullptr); // no text, no caption
}

TEST_F(MenuElementTest, PressedAndSelectedStatesAndTheAnimationClock)
{
    BioMenuScene* scene = runMenuScene();
    BioMenu* menu = page(scene);
    BioMenuButton* b = button(scene, menu, 0.0f, 0.0f);
    b->setPressed(true); // no node: the flag only
    EXPECT_TRUE(b->pressed);
    b->setPressed(false);
    b->getNode();
    b->setPressed(true);
    b->setPressed(true);
    // Pressing twice gives 1.05 and not 1.05 times 1.05: the scale is set, not multiplied.
    EXPECT_FLOAT_EQ(b->node->getScale(), 1.05f);
    b->setPressed(false);
    EXPECT_FLOAT_EQ(b->node->getScale(), 1.0f);

    int changes = 0, calls = 0;
    b->onSelectionChanged = [&](BioMenuButton*, bool) { ++changes; };
    b->onSelected = [&](BioMenuButton*, bool) { ++calls; };
    b->setSelected(true);
    b->setSelected(true);
    EXPECT_EQ(changes, 1);
    // The two callbacks differ on a repeated setSelected(true): onSelectionChanged runs only when
    // the state changes, onSelected at each call.
    EXPECT_EQ(calls, 2);

    // The clock runs only for a button with a background to animate.
    const double still = b->getValue();
    b->update(0.5f);
    EXPECT_EQ(b->getValue(), still);
    // An empty node is enough as a background to set the clock going.
    BioMenuButton* dressed = BioMenuButtonBuilder(scene).setBackground(Node::create()).addTo(menu);
    dressed->getNode();
    const double start = dressed->getValue();
    dressed->update(0.5f);
    EXPECT_NEAR(dressed->getValue(), start + 0.5, 1e-6);
}
