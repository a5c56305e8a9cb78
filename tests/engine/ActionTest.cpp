// Action timing: what each action does to a node after a given time, and
// how sequences, spawns and endless repeats split time across frames.
#include <functional>
#include <string>
#include <vector>

#include "ActionFixture.h"

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "ActionManager.h"
#include "FollowDirect.h"
#include "Node.h"
#include "ScaleByDelta.h"
#include "TweenFunction.h"

using namespace cocos2d;

namespace {

class ActionTest : public ActionFixture {};

// One row of the timing table: prepare a node, start an action on it, update once and compare one
// number read from the node. The action comes from a factory, so it is built only when its row
// runs.
struct TimingCase {
    const char* name;
    std::function<Action*()> make;
    std::function<void(Node*)> setup;
    float time; // one update of this length
    std::function<float(Node*)> read;
    float expected;
    bool exact; // the end value must be hit to the last bit
};

float posX(Node* n) { return n->getPositionX(); }
float posY(Node* n) { return n->getPositionY(); }
float rot(Node* n) { return n->getRotation(); }
float scaleX(Node* n) { return n->getScaleX(); }
float scaleY(Node* n) { return n->getScaleY(); }
// Opacity is a whole number from 0 to 255, so the expected values are cut down: a quarter of a
// fade-out leaves 191.25, read as 191.
float opacity(Node* n) { return n->getOpacity(); }
void none(Node*) {}

TEST_F(ActionTest, TimingTable)
{
    // Some rows worked out. RotateTo from 10 to 350 turns by -20 rather than +340, so halfway it
    // stands at 0. EaseOut with rate 0.25 at half time gives 0.5^4 = 0.0625, and 255 * (1 -
    // 0.0625) = 239.06, read as 239. EaseInOut with rate 2 at 0.75 gives 1 - 0.5 * 0.5^2 = 0.875,
    // so a scale going from 1 to 2 reads 1.875.
    const std::vector<TimingCase> cases = {
        {"MoveTo half", [] { return MoveTo::create(1.0f, Vec2(10, 20)); }, none, 0.5f, posY, 10.0f, false},
        {"MoveTo end", [] { return MoveTo::create(1.0f, Vec2(0.3f, 0.7f)); },
         [](Node* n) { n->setPosition(0.1f, 0.1f); }, 1.0f, posX, 0.3f, true},
        {"MoveBy quarter", [] { return MoveBy::create(2.0f, Vec2(4, 0)); },
         [](Node* n) { n->setPosition(1, 0); }, 0.5f, posX, 2.0f, false},
        {"RotateBy quarter", [] { return RotateBy::create(1.0f, 90.0f); }, none, 0.25f, rot, 22.5f, false},
        {"RotateBy clockwise degrees add up", [] { return RotateBy::create(1.0f, -720.0f); },
         [](Node* n) { n->setRotation(30); }, 1.0f, rot, -690.0f, true},
        {"RotateTo the short way", [] { return RotateTo::create(1.0f, 350.0f); },
         [](Node* n) { n->setRotation(10); }, 0.5f, rot, 0.0f, false},
        {"RotateTo ends on the angle", [] { return RotateTo::create(1.0f, -401.5f); },
         [](Node* n) { n->setRotation(-400); }, 1.0f, rot, -401.5f, true},
        {"ScaleTo uniform", [] { return ScaleTo::create(1.0f, 2.0f); }, none, 0.5f, scaleY, 1.5f, false},
        {"ScaleTo per axis x", [] { return ScaleTo::create(1.0f, 3.0f, 0.5f); }, none, 1.0f, scaleX, 3.0f, true},
        {"ScaleTo per axis y", [] { return ScaleTo::create(1.0f, 3.0f, 0.5f); }, none, 1.0f, scaleY, 0.5f, true},
        {"ScaleTo negative", [] { return ScaleTo::create(1.0f, -1.0f, 1.0f); }, none, 0.75f, scaleX, -0.5f, false},
        {"ScaleBy", [] { return ScaleBy::create(1.0f, 2.0f); }, [](Node* n) { n->setScale(1.5f); }, 1.0f, scaleX,
         3.0f, true},
        {"FadeTo half", [] { return FadeTo::create(1.0f, 55); }, none, 0.5f, opacity, 155.0f, false},
        {"FadeIn from 0", [] { return FadeIn::create(0.5f); }, [](Node* n) { n->setOpacity(0); }, 0.5f, opacity,
         255.0f, true},
        {"FadeOut quarter", [] { return FadeOut::create(1.0f); }, none, 0.25f, opacity, 191.0f, false},
        {"EaseIn t^r", [] { return EaseIn::create(ScaleTo::create(1.0f, 2.0f), 2.0f); }, none, 0.5f, scaleX, 1.25f,
         false},
        {"EaseOut t^(1/r)", [] { return EaseOut::create(ScaleTo::create(1.0f, 2.0f), 2.0f); }, none, 0.25f, scaleX,
         1.5f, false},
        {"EaseOut rate below 1", [] { return EaseOut::create(FadeTo::create(1.0f, 0), 0.25f); }, none, 0.5f, opacity,
         239.0f, false},
        {"EaseInOut first half", [] { return EaseInOut::create(ScaleTo::create(1.0f, 2.0f), 2.0f); }, none, 0.25f,
         scaleX, 1.125f, false},
        {"EaseInOut second half", [] { return EaseInOut::create(ScaleTo::create(1.0f, 2.0f), 2.0f); }, none, 0.75f,
         scaleX, 1.875f, false},
        {"EaseInOut end", [] { return EaseInOut::create(ScaleTo::create(1.3f, 1.1f), 1.5f); }, none, 1.3f, scaleX,
         1.1f, true},
        {"duration 0 ends on the first update", [] { return ScaleTo::create(0.0f, 0.2f, 1.6f); }, none, 0.0f, scaleY,
         1.6f, true},
        {"duration 0.01 ends within a frame", [] { return ScaleTo::create(0.01f, 0.7f); }, none, 1.0f / 60, scaleX,
         0.7f, true},
        {"negative duration acts as 0", [] { return MoveTo::create(-1.0f, Vec2(5, 5)); }, none, 0.0f, posX, 5.0f,
         true},
        {"Hide", [] { return Hide::create(); }, none, 0.0f, [](Node* n) { return n->isVisible() ? 1.0f : 0.0f; },
         0.0f, true},
        {"Show", [] { return Show::create(); }, [](Node* n) { n->setVisible(false); }, 0.0f,
         [](Node* n) { return n->isVisible() ? 1.0f : 0.0f; }, 1.0f, true},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own node. Actions stopped halfway stay in the manager and move on with
        // later rows, but they can only touch their own nodes.
        Node* node = makeNode();
        // The setup has to come before the action starts, since actions such as MoveBy and ScaleBy
        // work from the values the node has at that moment.
        c.setup(node);
        run(node, c.make());
        manager->update(c.time);
        if (c.exact)
            EXPECT_EQ(c.read(node), c.expected);
        else
            EXPECT_NEAR(c.read(node), c.expected, 1e-4f);
    }
}

TEST_F(ActionTest, TweenFunctionsHitTheirEndsAndCurves)
{
    // In numbers: 0.5^3 = 0.125, and 0.25^(1/2) = 0.5. The in-out curves double the time in the
    // first half, so 0.25 gives 0.5 * 0.5^2 = 0.125; the second half mirrors it, so 0.75 gives
    // 0.875.
    EXPECT_FLOAT_EQ(tweenfunc::easeIn(0.5f, 3.0f), 0.125f);
    EXPECT_FLOAT_EQ(tweenfunc::easeOut(0.25f, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(tweenfunc::easeInOut(0.25f, 2.0f), 0.125f);
    EXPECT_FLOAT_EQ(tweenfunc::quadraticInOut(0.25f), 0.125f);
    EXPECT_FLOAT_EQ(tweenfunc::quadraticInOut(0.75f), 0.875f);
    // Rates below, at and above 1 must all meet the ends exactly, not nearly: a curve ending short
    // of 1 would leave an eased action short of its target value.
    for (float rate : {0.25f, 1.0f, 1.5f, 3.0f}) {
        EXPECT_EQ(tweenfunc::easeIn(1.0f, rate), 1.0f);
        EXPECT_EQ(tweenfunc::easeOut(1.0f, rate), 1.0f);
        EXPECT_EQ(tweenfunc::easeInOut(1.0f, rate), 1.0f);
        EXPECT_EQ(tweenfunc::easeInOut(0.0f, rate), 0.0f);
    }
    EXPECT_EQ(tweenfunc::quadraticInOut(1.0f), 1.0f);
    // A rate that is no positive number eases nothing rather than dividing by 0.
    EXPECT_FLOAT_EQ(tweenfunc::easeOut(0.3f, 0.0f), 0.3f);
}

TEST_F(ActionTest, SequenceCarriesLeftoverTimeAcrossFrames)
{
    Node* node = makeNode();
    int calls = 0;
    // The closing nullptr is the cocos2d-x way of ending the argument list. It must not count as
    // an action, and the duration of 0.6 s shows that it adds nothing.
    auto* seq = Sequence::create(MoveBy::create(0.3f, Vec2(3, 0)), MoveBy::create(0.3f, Vec2(0, 3)),
                                 CallFunc::create([&] { ++calls; }), nullptr);
    ASSERT_NE(seq, nullptr);
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.6f);
    run(node, seq);

    manager->update(0.2f);
    EXPECT_NEAR(node->getPositionX(), 2.0f, 1e-5f);
    EXPECT_EQ(node->getPositionY(), 0.0f);
    // The first move needs only 0.1 s of this frame. The other 0.1 s goes to the second move, a
    // third of its way, so y is 1 instead of 0.
    manager->update(0.2f); // 0.1 s into the second move
    EXPECT_NEAR(node->getPositionX(), 3.0f, 1e-5f);
    EXPECT_NEAR(node->getPositionY(), 1.0f, 1e-5f);
    EXPECT_EQ(calls, 0);
    manager->update(0.2f);
    EXPECT_NEAR(node->getPositionY(), 3.0f, 1e-5f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seq->isDone());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // One more update after the end shows that the finished sequence is no longer stepped and the
    // callback isn't repeated.
    manager->update(0.2f);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, OneLongFrameRunsEveryPartOfASequenceOnce)
{
    Node* node = makeNode();
    std::vector<std::string> order;
    run(node, Sequence::create(CallFunc::create([&] { order.push_back("first"); }), DelayTime::create(0.1f),
                               FadeOut::create(0.5f), Hide::create(),
                               CallFunc::create([&] { order.push_back("last"); })));
    // The parts add up to 0.6 s, so this single update passes them all. The list shows that the
    // callbacks ran once and in order; opacity and visibility show that the parts between them
    // reached their ends as well.
    manager->update(5.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionTest, ZeroLengthSequenceEndsOnItsFirstUpdate)
{
    Node* node = makeNode();
    int calls = 0;
    auto* seq = Sequence::create(ScaleTo::create(0.0f, 0.5f), DelayTime::create(0.0f),
                                 CallFunc::create([&] { ++calls; }));
    run(node, seq);
    // Even an update of no time at all must finish a sequence of no length: with a duration of 0
    // there is no progress to divide out, yet each part still has to apply its end state.
    manager->update(0.0f);
    EXPECT_EQ(node->getScale(), 0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // An empty sequence is a valid action that is over at once.
    Sequence* empty = Sequence::create(std::vector<FiniteTimeAction*>{});
    ASSERT_NE(empty, nullptr);
    run(node, empty);
    manager->update(0.016f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceKeepsItsActions)
{
    auto* move = MoveBy::create(1.0f, Vec2(1, 0));
    auto* seq = Sequence::create(move, DelayTime::create(1.0f));
    ASSERT_EQ(seq->getActions().size(), 2u);
    // The sequence gives back the very object it was made from, not a copy, so a caller can still
    // reach a part through it.
    EXPECT_EQ(seq->getActions()[0], move);
}

TEST_F(ActionTest, SpawnRunsSideBySideAndLastsTheLongest)
{
    Node* node = makeNode();
    int calls = 0;
    auto* spawn = Spawn::create(MoveBy::create(1.0f, Vec2(10, 0)), FadeOut::create(0.5f),
                                CallFunc::create([&] { ++calls; }));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f);
    run(node, spawn);
    // The fade is halfway here, at 127.5, hence the tolerance of 1. The callback has no length, so
    // it is due in the first update.
    manager->update(0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(node->getPositionX(), 2.5f, 1e-5f);
    EXPECT_NEAR(node->getOpacity(), 127, 1);
    // At 0.75 s the fade has been over for 0.25 s and must hold its end value while the longer
    // move goes on.
    manager->update(0.5f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getPositionX(), 7.5f, 1e-5f);
    manager->update(0.25f);
    EXPECT_EQ(node->getPositionX(), 10.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverCarriesTimeIntoTheNextRound)
{
    // The spike of a pickup: snap to a small scale, then grow, for ever.
    Node* node = makeNode();
    // The snap to 0.2 takes no time, so a round lasts exactly 1 s and the scale at time t within
    // it is 0.2 + t.
    auto* loop = RepeatForever::create(Sequence::create(ScaleTo::create(0.0f, 0.2f), ScaleTo::create(1.0f, 1.2f)));
    run(node, loop);
    manager->update(0.5f);
    EXPECT_NEAR(node->getScale(), 0.7f, 1e-5f);
    // 1.25 s in all: one round ends, the scale snaps back to 0.2 and grows for the remaining 0.25
    // s, giving 0.45. If the leftover were dropped, it would read 0.2.
    manager->update(0.75f); // 0.25 s into the second round
    EXPECT_NEAR(node->getScale(), 0.45f, 1e-5f);
    EXPECT_FALSE(loop->isDone());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    Node* spinner = makeNode();
    run(spinner, RepeatForever::create(RotateBy::create(1.0f, 360.0f)));
    // One update can span several rounds: two full turns and a half make 900 degrees. Each round
    // starts from the angle the last one left, so the rotation isn't brought back to 0.
    manager->update(2.5f);
    EXPECT_NEAR(spinner->getRotation(), 900.0f, 1e-3f);
}

TEST_F(ActionTest, RepeatForeverOfNothingDoesNotHang)
{
    Node* node = makeNode();
    int calls = 0;
    // Neither loop uses up any time, so repeating until the frame's time is spent would never end.
    // A round without length therefore runs once per update, which makes two calls for two
    // updates.
    run(node, RepeatForever::create(Sequence::create(CallFunc::create([&] { ++calls; }))));
    run(node, RepeatForever::create(DelayTime::create(0.0f)));
    manager->update(1.0f);
    manager->update(1.0f);
    EXPECT_EQ(calls, 2); // once a frame
}

TEST_F(ActionTest, RepeatedEasedLoopReturnsToItsStart)
{
    // The bubble trap's breathing: an eased grow then shrink, for ever.
    Node* node = makeNode();
    node->setScale(1.0f, 1.0f);
    // The two deltas cancel out over a round. That matters because each one is added to the scale
    // found at its start, so a remainder would build up from round to round.
    run(node, RepeatForever::create(Sequence::create(EaseInOut::create(ScaleByDelta::create(1.5f, 0.05f, 0), 2.0f),
                                                     EaseInOut::create(ScaleByDelta::create(1.5f, -0.05f, 0), 2.0f))));
    // Thirty steps of 0.05 s end on the peak between growing and shrinking, where easing no longer
    // matters: 1 + 0.05.
    advance(1.5f, 0.05f);
    EXPECT_NEAR(node->getScaleX(), 1.05f, 1e-4f);
    advance(1.5f, 0.05f);
    EXPECT_NEAR(node->getScaleX(), 1.0f, 1e-4f);
    // Compared exactly, since a delta of 0 must leave the axis untouched and not merely close to
    // its old value.
    EXPECT_EQ(node->getScaleY(), 1.0f);
}

TEST_F(ActionTest, ScaleByDeltaIsRelativeToTheScaleAtItsStart)
{
    Node* node = makeNode();
    node->setScale(2.0f, 3.0f);
    auto* grow = ScaleByDelta::create(1.0f, 0.5f, 0.0f);
    run(node, grow);
    // Both actions write the scale of one node, so neither may put back the axis it doesn't
    // change. Halfway, x is 2 + 0.25 and y is 3 - 0.5.
    run(node, ScaleByDelta::create(1.0f, 0.0f, -1.0f)); // another axis, side by side
    manager->update(0.5f);
    EXPECT_NEAR(node->getScaleX(), 2.25f, 1e-5f);
    EXPECT_NEAR(node->getScaleY(), 2.5f, 1e-5f);
    manager->update(0.5f);
    EXPECT_EQ(node->getScaleX(), 2.5f);
    EXPECT_EQ(node->getScaleY(), 2.0f);

    // Started later, it starts from the scale of that moment.
    node->setScale(4.0f);
    // The same finished action is started again below. This reference, given back at the end,
    // keeps it alive whatever the manager lets go of.
    grow->retain();
    run(node, grow);
    manager->update(1.0f);
    // 4 + 0.5: the start scale is read anew on each start. Keeping the first one would give 2.5
    // again.
    EXPECT_EQ(node->getScaleX(), 4.5f);
    EXPECT_EQ(node->getScaleY(), 4.0f);
    grow->release();
}

TEST_F(ActionTest, MovesSideBySideAddUp)
{
    Node* node = makeNode();
    run(node, MoveBy::create(1.0f, Vec2(10, 0)));
    // Each move has to build on where the other has put the node. If both simply wrote their own
    // start plus their progress, the second would undo the first and x would stay 0.
    run(node, MoveBy::create(1.0f, Vec2(0, 4)));
    manager->update(0.5f);
    EXPECT_NEAR(node->getPositionX(), 5.0f, 1e-5f);
    EXPECT_NEAR(node->getPositionY(), 2.0f, 1e-5f);
    manager->update(0.5f);
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-5f);
    EXPECT_NEAR(node->getPositionY(), 4.0f, 1e-5f);
}

TEST_F(ActionTest, ActionFloatCountsBetweenItsValues)
{
    Node* node = makeNode();
    std::vector<float> values;
    run(node, ActionFloat::create(0.375f, 100.0f, 133.0f, [&](float v) { values.push_back(v); }));
    // A third of 0.375 s, so a third of the way from 100 to 133: 111.
    manager->update(0.125f);
    // This runs past the end, and the value must stop at exactly 133 instead of shooting beyond
    // it. There is one call per update, and none at the start.
    manager->update(0.5f);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0], 111.0f, 1e-3f);
    EXPECT_EQ(values[1], 133.0f);
}

TEST_F(ActionTest, FollowDirectPlacesTheTargetInItsParentSpace)
{
    Node* root = makeNode();
    Node* bubbles = makeNode();
    // The two parents differ in place, rotation and scale, so copying the bubble's position to the
    // picture would be wrong. After the first frame the bubble is at (5, 2), which is (12, 5) in
    // the world, and the picture needs (-44, 2.5) in its own parent.
    bubbles->setPosition(10, 10);
    bubbles->setRotation(90);
    Node* pictures = makeNode();
    pictures->setPosition(100, 0);
    pictures->setScale(2.0f);
    root->addChild(bubbles);
    root->addChild(pictures);
    Node* bubble = makeNode();
    bubble->setPosition(5, 0);
    bubbles->addChild(bubble);
    Node* picture = makeNode();
    pictures->addChild(picture);

    // As in the bubble trap: the bubble drifts, the picture follows it.
    run(bubble, MoveBy::create(1.0f, Vec2(0, 8)));
    auto* follow = FollowDirect::create(bubble);
    run(picture, follow);
    for (int frame = 0; frame < 3; ++frame) {
        manager->update(0.25f);
        // The two positions are compared in world space, the only space the two parents share.
        const Vec2 want = bubbles->convertToWorldSpace(bubble->getPosition());
        const Vec2 got = pictures->convertToWorldSpace(picture->getPosition());
        EXPECT_NEAR(got.x, want.x, 1e-3f);
        EXPECT_NEAR(got.y, want.y, 1e-3f);
    }
    // Following has no length of its own and goes on until it is stopped.
    EXPECT_FALSE(follow->isDone());
}

} // namespace
