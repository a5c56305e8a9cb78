// The small widgets the screens share: the yes/no question, the plasma
// counter, the lock marker, spins, link sprites, floating decorations and
// headings.

#include "MenuFixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "Label.h"
#include "Node.h"
#include "Sprite.h"
#include "menu/MenuText.h"
#include "menu/MenuWidgets.h"
#include "resources/Images.h"

using cocos2d::Node;
using cocos2d::Vec2;

// Builds each widget through the function the screens would call, then reads the resulting nodes
// to check it. SetUp gives every test a scene and a page of its own; a widget is put on that page,
// on a bare node, or kept alone. Items placed on a page have their nodes read after showMenu, and
// movement is then followed by stepping frames with advance, 60 of which make one second here.
// Sizes and item positions are fractions of the window's 800-point diagonal while nodes are
// measured in points, so many expected values are a fraction times 800.
class MenuWidgetsTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        scene = runMenuScene();
        base = page(scene);
    }

    // Items that are not buttons fail the cast and are skipped, so a plain item can share the
    // page. The first button with exactly this text wins; without one the result is null, which
    // callers assert on before using it.
    static BioMenuButton* buttonNamed(BioMenu* menu, const std::string& text)
    {
        for (BioMenuItem* item : menu->items)
            if (auto* b = dynamic_cast<BioMenuButton*>(item); b && b->text == text)
                return b;
        return nullptr;
    }
    // Looks at direct children only, so a label nested deeper is not found. The node itself must
    // not be null, which for a page's item means that its node has to exist already.
    static cocos2d::Label* labelIn(Node* node)
    {
        for (Node* child : node->getChildren())
            if (auto* label = dynamic_cast<cocos2d::Label*>(child))
                return label;
        return nullptr;
    }

    BioMenuScene* scene = nullptr;
    BioMenu* base = nullptr;
};

TEST_F(MenuWidgetsTest, AQuestionAnswersThenStepsBackWithThePressingDevice)
{
    // Captured by reference below, so changing this string later changes what the question shows
    // the next time its nodes are made.
    std::string question = "Unlock this level?";
    std::vector<std::string> heard;
    BioMenu* ask = makeYesNoMenu(
        scene, [&](std::string& text) { text = question; },
        [&](bool yes) {
            // The answer comes while the question is still up.
            heard.push_back(std::string(yes ? "yes" : "no") + (scene->getTopMenu()->overlay ? " over" : ""));
        });
    EXPECT_TRUE(ask->overlay);
    EXPECT_FLOAT_EQ(ask->size, 1.0f);
    EXPECT_FLOAT_EQ(ask->transitionDuration, 0.5f);
    ASSERT_EQ(ask->items.size(), 3u);
    BioMenuButton* no = buttonNamed(ask, "NO");
    BioMenuButton* yes = buttonNamed(ask, "YES");
    ASSERT_NE(no, nullptr);
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(ask->items.front()->getPosition(), Vec2::ZERO);
    // Both buttons lie 0.22 from the middle, 35 degrees below the horizontal: 0.22 x cos 35 is
    // 0.180 and 0.22 x sin 35 is 0.126.
    EXPECT_NEAR(no->getPosition().x, -0.180f, 1e-3);
    EXPECT_NEAR(no->getPosition().y, -0.126f, 1e-3);
    EXPECT_NEAR(yes->getPosition().x, 0.180f, 1e-3);
    EXPECT_NEAR(yes->getPosition().y, -0.126f, 1e-3);

    // The page goes up first so that there is something to step back to when the question closes.
    scene->showMenu(base, nullptr, false, BioInputSource::None);
    scene->showMenu(ask, nullptr, false, BioInputSource::None);
    cocos2d::Label* text = labelIn(ask->items.front()->node);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Unlock this level?");

    // Keys: select "Yes" and press it on release.
    scene->select(yes, false);
    tapKey(SDL_SCANCODE_RETURN);
    EXPECT_EQ(heard, (std::vector<std::string>{"yes over"}));
    EXPECT_EQ(scene->getStateId(), BioMenuStateId::OverlayOut);
    // One second, twice the question's transition of 0.5 s, so the way out is certainly over.
    advance(60);
    EXPECT_EQ(scene->getTopMenu(), base);

    // Asked again with a new text: the page's nodes are made anew.
    question = "Spend 500 plasma?";
    scene->showMenu(ask, nullptr, false, BioInputSource::None);
    // The label is looked up again because the pointer taken at the first showing belongs to nodes
    // that have since been replaced.
    EXPECT_EQ(labelIn(ask->items.front()->node)->getString(), "Spend 500 plasma?");
    no->press(BioInputSource::Gamepad);
    EXPECT_EQ(heard.back(), "no over");
    advance(60);
    EXPECT_EQ(scene->getTopMenu(), base);
}

TEST_F(MenuWidgetsTest, CounterShowsCappedAmountsAndStaysCentredWhenItGrows)
{
    Node* host = Node::create();
    // The amount is above the cap of 9999, and 0.25 of the diagonal makes a plate whose own
    // diagonal is 200 points.
    buildCounter(host, 12345, 0.25f, 1.0f);
    ASSERT_EQ(host->getChildrenCount(), 2u);
    Node* plate = host->getChildren().at(0);
    Node* row = host->getChildren().at(1);
    const cocos2d::Size plateSize = plate->getContentSize();
    EXPECT_NEAR(std::hypot(plateSize.width, plateSize.height), 0.25f * 800.0f, 0.01f);
    EXPECT_EQ(plate->getPosition(), Vec2::ZERO);
    EXPECT_NEAR(row->getPosition().x, -0.05f * plateSize.width, 1e-3);
    EXPECT_NEAR(row->getPosition().y, 0.1f * plateSize.height, 1e-3);
    EXPECT_EQ(row->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    ASSERT_EQ(row->getChildrenCount(), 2u);
    Node* icon = row->getChildren().at(0);
    auto* number = dynamic_cast<cocos2d::Label*>(row->getChildren().at(1));
    ASSERT_NE(number, nullptr);
    EXPECT_NEAR(icon->getContentSize().height, 0.4f * plateSize.height, 1e-3);
    EXPECT_EQ(number->getString(), "9999+");
    // The number starts exactly where the icon ends; the row's width is therefore the sum of the
    // two.
    EXPECT_EQ(number->getPosition().x, icon->getContentSize().width);
    EXPECT_TRUE(host->isCascadeOpacityEnabled());

    setCounterValue(host, 5);
    const float narrow = number->getContentSize().width;
    const float rowNarrow = row->getContentSize().width;
    // The row has to be resized with its number: it is anchored in its middle, so an outdated
    // width would leave a longer or shorter amount off centre.
    EXPECT_NEAR(rowNarrow, icon->getContentSize().width + narrow, 1e-3);
    setCounterValue(host, 1500);
    EXPECT_EQ(number->getString(), "1500");
    EXPECT_GT(number->getContentSize().width, narrow);
    EXPECT_NEAR(row->getContentSize().width - rowNarrow, number->getContentSize().width - narrow, 1e-3);

    // Something that is not a counter is left alone.
    Node* empty = Node::create();
    setCounterValue(empty, 3);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
}

// A counter too small to read in this 800-point diagonal (its amount would
// stand 3.6 or 8.7 points high): the icon and the amount grow to the
// smallest size of menu text, the plate only where the icon would take
// more than 0.8 of its height.
TEST_F(MenuWidgetsTest, ACounterTooSmallToReadGrowsUntilItsDigitsCanBeRead)
{
    struct Row {
        float size;
        bool plateGrows;
    };
    // The plates asked for have diagonals of 40 and 96 points. An amount is 0.6 of the icon's
    // height and the icon normally 0.4 of the plate's, so the digits get only 0.24 of the plate's
    // height.
    for (const Row& r : {Row{0.05f, true}, Row{0.12f, false}}) {
        SCOPED_TRACE(r.size);
        Node* host = Node::create();
        buildCounter(host, 150, r.size, 1.0f);
        ASSERT_EQ(host->getChildrenCount(), 2u);
        Node* plate = host->getChildren().at(0);
        Node* row = host->getChildren().at(1);
        ASSERT_EQ(row->getChildrenCount(), 2u);
        Node* icon = row->getChildren().at(0);
        auto* number = dynamic_cast<cocos2d::Label*>(row->getChildren().at(1));
        ASSERT_NE(number, nullptr);
        EXPECT_NEAR(number->getFontSize(), smallestMenuFontSize(), 1e-3);
        EXPECT_NEAR(number->getFontSize(), 0.6f * icon->getContentSize().height, 1e-3);
        const cocos2d::Size plateSize = plate->getContentSize();
        const float diagonal = std::hypot(plateSize.width, plateSize.height);
        if (r.plateGrows) {
            // The extra point keeps a mere rounding difference from passing as growth.
            EXPECT_GT(diagonal, r.size * 800.0f + 1.0f);
            EXPECT_NEAR(icon->getContentSize().height, 0.8f * plateSize.height, 1e-3);
        } else {
            EXPECT_NEAR(diagonal, r.size * 800.0f, 0.01f);
            EXPECT_LT(icon->getContentSize().height, 0.8f * plateSize.height);
        }
        EXPECT_LE(row->getContentSize().width, plateSize.width);
    }
}

TEST_F(MenuWidgetsTest, LockMarkerSitsStillOverALockedItemAndFadesOnceOpen)
{
    BioMenuItem* world = BioMenuItemBuilder(scene).setSize(0.1f).setPosition(0.2f, 0.1f).addTo(base);
    // The condition already holds, so no marker is added and the page keeps its single item.
    addLockMarker(world, 0.11f, [] { return true; });
    EXPECT_EQ(base->items.size(), 1u);

    // The marker's condition reads this variable by reference, which lets the test open the lock
    // after the marker has been built.
    bool open = false;
    addLockMarker(world, 0.11f, [&] { return open; });
    ASSERT_EQ(base->items.size(), 2u);
    BioMenuItem* marker = base->items.back();
    EXPECT_TRUE(marker->noDefaultSelection);
    EXPECT_FLOAT_EQ(marker->size, 0.11f);
    scene->showMenu(base, nullptr, false, BioInputSource::None);
    ASSERT_NE(marker->node, nullptr);
    EXPECT_TRUE(marker->node->isVisible());
    ASSERT_EQ(marker->node->getChildrenCount(), 1u);
    Node* burst = marker->node->getChildren().at(0);
    // Content size ignores scale, so the drawn height is the product of the two: 0.11 x 800 = 88
    // points. Half of that, 44, puts the burst in the middle of its node.
    EXPECT_NEAR(burst->getContentSize().height * burst->getScaleY(), 0.11f * 800.0f, 0.01f);
    EXPECT_EQ(burst->getPosition(), Vec2(44, 44));
    // The item floats, the marker does not.
    const Vec2 markerAt = marker->node->getPosition();
    advance(120);
    EXPECT_EQ(marker->node->getPosition(), markerAt);
    EXPECT_NE(world->node->getPosition(), markerAt);
    // Picking passes over it.
    scene->navigate(BioMenuScene::Up);
    EXPECT_EQ(scene->getSelectedButton(), nullptr);

    // Opened: the next showing of the page fades it out and hides it.
    open = true;
    base->notifyShown();
    // 20 frames are a third of a second, with the fade still under way; after 40 it must have
    // ended and hidden the node.
    advance(20);
    EXPECT_TRUE(marker->node->isVisible());
    EXPECT_LT(marker->node->getOpacity(), 255);
    advance(20);
    EXPECT_FALSE(marker->node->isVisible());
}

TEST_F(MenuWidgetsTest, SpinsTurnEndlesslyEitherWayOrStopWhereTheyStand)
{
    Node* node = Node::create();
    scene->addChild(node);
    struct Case {
        float secondsPerTurn;
        float afterOneSecond;
    } cases[] = {{4.0f, 90.0f}, {-4.0f, -90.0f}};
    for (const Case& c : cases) {
        node->setRotation(0.0f);
        // In the second round the first spin is still running and has to be replaced. If both ran,
        // +90 and -90 degrees would cancel out and the node would seem to stand still.
        spinForever(node, c.secondsPerTurn);
        advance(60);
        EXPECT_NEAR(node->getRotation(), c.afterOneSecond, 0.5f) << c.secondsPerTurn;
        advance(180);
        // A full turn reads as 360 or -360, not as 0, hence the absolute value.
        EXPECT_NEAR(std::fabs(node->getRotation()), 360.0f, 0.5f) << c.secondsPerTurn;
    }
    // Zero seconds per turn means no spin: the running one is removed and the angle reached is
    // kept, not reset.
    spinForever(node, 0.0f);
    const float stoppedAt = node->getRotation();
    advance(60);
    EXPECT_EQ(node->getRotation(), stoppedAt);
    // A null node must be accepted; the check is simply that the call returns.
    spinForever(nullptr, 4.0f);
}

TEST_F(MenuWidgetsTest, LinkSpritesLieAlongTheLineBetweenTwoPlaces)
{
    // 800-point diagonal: 0.125 is 100 points.
    cocos2d::SpriteExt* link = makeLinkSprite(GFX_MENU_LINK, Vec2(0, 0), Vec2(0, 0.125f));
    ASSERT_NE(link, nullptr);
    cocos2d::SpriteExt* plain = cocos2d::SpriteExt::create(GFX_MENU_LINK.getName());
    // The image is scaled by one factor in both directions so that its width becomes the distance
    // between the places, which keeps its proportions.
    const float k = 100.0f / plain->getContentSize().width;
    EXPECT_NEAR(link->getContentSize().width, 100.0f, 1e-3);
    EXPECT_NEAR(link->getContentSize().height, plain->getContentSize().height * k, 1e-3);
    // Halfway along the 100-point line, in points although the places were given as fractions.
    EXPECT_EQ(link->getPosition(), Vec2(0, 50));
    // The angle is 180 degrees less the line's own, measured counter-clockwise from the right: a
    // line straight up gives 180 - 90 = 90, one rising at 45 degrees gives 135. Node rotation is
    // clockwise, so the sprite's right end faces the first place.
    EXPECT_NEAR(link->getRotation(), 90.0f, 1e-4);
    // The sprite comes back without a parent; adding it to a node is left to the caller.
    EXPECT_EQ(link->getParent(), nullptr);
    // Left to right along a rising line: turned counter-clockwise on screen.
    EXPECT_NEAR(makeLinkSprite(GFX_MENU_LINK, Vec2(0, 0), Vec2(0.1f, 0.1f))->getRotation(), 135.0f, 1e-3);
}

TEST_F(MenuWidgetsTest, DecorationsSpreadEvenlyAndFloatPulseAndSwing)
{
    EXPECT_TRUE(addFloatingDecorations(scene, base, cocos2d::Rect(0, 0, 0.3f, 0.12f), 0).empty());
    std::list<BioMenuItem*> bits = addFloatingDecorations(scene, base, cocos2d::Rect(-0.1f, 0.2f, 0.3f, 0.12f), 3);
    ASSERT_EQ(bits.size(), 3u);
    std::vector<float> xs;
    for (BioMenuItem* bit : bits) {
        xs.push_back(bit->getPosition().x);
        EXPECT_NEAR(bit->getPosition().y, 0.26f, 1e-5);
    }
    // The rectangle's width of 0.3 is split into three slots of 0.1 starting at -0.1, and each
    // decoration stands in the middle of its slot. Their height is the rectangle's middle, 0.2 +
    // 0.12 / 2 = 0.26.
    EXPECT_NEAR(xs[0], -0.05f, 1e-5);
    EXPECT_NEAR(xs[1], 0.05f, 1e-5);
    EXPECT_NEAR(xs[2], 0.15f, 1e-5);

    scene->showMenu(base, nullptr, false, BioInputSource::None);
    // Twelve samples over four seconds, so that the limits are tested at different points of the
    // movement and not just at its start.
    for (int frame = 0; frame < 240; frame += 20) {
        advance(20);
        for (BioMenuItem* bit : bits) {
            // Two sprites between 0.05 and 0.08 of the diagonal high, the
            // inner one half to 0.7 of that.
            ASSERT_EQ(bit->node->getChildrenCount(), 2u);
            Node* shell = bit->node->getChildren().at(0);
            Node* core = bit->node->getChildren().at(1);
            const float high = shell->getContentSize().height * shell->getScaleY();
            EXPECT_GE(high, 0.05f * 800.0f - 0.01f);
            EXPECT_LE(high, 0.08f * 800.0f + 0.01f);
            const float coreHigh = core->getContentSize().height * core->getScaleY();
            EXPECT_GE(coreHigh, 0.5f * high - 0.01f);
            EXPECT_LE(coreHigh, 0.7f * high + 0.01f);
            EXPECT_GE(bit->node->getScale(), 0.96f - 1e-5f);
            EXPECT_LE(bit->node->getScale(), 1.04f + 1e-5f);
            // Within the amplitude (0.3 x 0.1) of its place.
            const Vec2 offset = bit->node->getPosition() / 800.0f - bit->getPosition();
            EXPECT_LE(std::fabs(offset.x), 0.03f + 1e-4f);
            EXPECT_LE(std::fabs(offset.y), 0.03f + 1e-4f);
        }
    }
}

TEST_F(MenuWidgetsTest, TitlesEndAtTheirElementsPlace)
{
    BioMenuItem* heading = BioMenuItemBuilder(scene)
                               .setOnCreate([](BioMenuObject* item) { addTitleLabel("Settings", item); })
                               .addTo(base);
    // The page is not shown in this test, so the node is requested through getNode() instead of
    // being read from the field after showMenu.
    cocos2d::Label* label = labelIn(heading->getNode());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Settings");
    // Anchored at its right edge and placed at zero, the heading grows to the left as its text
    // gets longer.
    EXPECT_EQ(label->getAnchorPoint(), Vec2::ANCHOR_MIDDLE_RIGHT);
    EXPECT_EQ(label->getPosition(), Vec2::ZERO);
    EXPECT_NEAR(label->getFontSize(), 0.02f * 800.0f * 1.6f, 1e-3);
}
