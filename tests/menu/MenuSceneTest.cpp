// The menu scene's roads: showing a page at once or zooming out of its
// opener, going back, overlays fading in and out, and the zoom scale.

#include "MenuFixture.h"

#include <cmath>
#include <vector>

#include "Node.h"

using cocos2d::Node;
using cocos2d::Vec2;
using Id = BioMenuStateId;

class MenuSceneTest : public MenuFixture {
protected:
    // Runs frames until `seconds` of menu time have passed.
    void play(float seconds) { advance(static_cast<int>(std::lround(seconds * 60.0f)), 1.0f / 60.0f); }

    // Pages of a scene: a first page of size 0.5 holding an opener button
    // of size 0.1 at (0.1, 0.05), and the page it opens.
    struct TwoPages {
        BioMenu* first;
        BioMenuButton* opener;
        BioMenuButton* other;
        BioMenu* second;
        BioMenuButton* inner;
    };
    TwoPages twoPages(BioMenuScene* scene, bool secondIsOverlay = false)
    {
        TwoPages p{};
        p.first = page(scene);
        p.opener = button(scene, p.first, 0.1f, 0.05f);
        p.other = button(scene, p.first, -0.2f, 0.0f);
        p.second = BioMenuBuilder(scene).setSize(0.5f).setOverlay(secondIsOverlay).build(p.opener);
        p.inner = button(scene, p.second, 0.0f, -0.1f);
        scene->showMenu(p.first, nullptr, false, BioInputSource::None);
        return p;
    }
};

TEST_F(MenuSceneTest, ShowingWithoutAnimationIsCompleteWhenTheCallReturns)
{
    // Not even running yet: no frame is needed.
    BioMenuScene* scene = BioMenuScene::create();
    BioMenu* first = page(scene);
    first->transitionDuration = 0.3f;
    std::vector<float> progress;
    first->onTransition = [&](BioMenuObject*, float p) { progress.push_back(p); };

    scene->showMenu(first, nullptr, false, BioInputSource::None);
    EXPECT_EQ(scene->getStateId(), Id::Idle);
    ASSERT_EQ(scene->menuStack.size(), 1u);
    EXPECT_EQ(scene->menuStack.back(), first);
    EXPECT_EQ(first->node->getParent(), scene->rootNode);
    EXPECT_EQ(first->node->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(first->node->getScale(), 1.0f);
    EXPECT_EQ(first->node->getPosition(), Vec2::ZERO);
    EXPECT_EQ(scene->pendingMenu, nullptr);
    for (float p : progress)
        EXPECT_TRUE(p == 0.0f || p == 1.0f) << p;

    // A page without a size simply appears (no zoom ratio to divide by).
    BioMenuScene* other = BioMenuScene::create();
    BioMenu* sizeless = page(other, 0.0f);
    other->showMenu(sizeless, nullptr, false, BioInputSource::None);
    EXPECT_FLOAT_EQ(sizeless->node->getScale(), 1.0f);
    EXPECT_EQ(sizeless->node->getPosition(), Vec2::ZERO);
}

TEST_F(MenuSceneTest, PressingAnOpenerZoomsFromItIntoItsPage)
{
    BioMenuScene* scene = runMenuScene();
    TwoPages p = twoPages(scene);
    EXPECT_FLOAT_EQ(scene->getZoomScale(), 1.4f);

    p.opener->press(BioInputSource::Keyboard);
    // No element has a transition of its own: straight into the zoom.
    EXPECT_EQ(scene->getStateId(), Id::ZoomIn);
    EXPECT_EQ(scene->pendingMenu, p.second);
    EXPECT_EQ(scene->menuOpeners[p.second], p.opener);
    EXPECT_FLOAT_EQ(p.second->node->getScale(), 0.2f);
    EXPECT_EQ(p.second->node->getPosition(), Vec2(80, 40));
    EXPECT_FALSE(p.first->enabled);

    play(0.25f); // half-way: e = 0.5
    EXPECT_NEAR(p.second->node->getScale(), 0.6f, 1e-3f);
    EXPECT_NEAR(p.second->node->getPositionX(), 40.0f, 0.1f);
    EXPECT_NEAR(p.first->node->getScale(), 3.0f, 1e-2f);
    EXPECT_NEAR(p.first->node->getPositionX(), -200.0f, 0.5f);
    EXPECT_NEAR(scene->getZoomScale(), 1.6f, 1e-3f);

    play(0.3f);
    EXPECT_EQ(scene->getStateId(), Id::Idle);
    ASSERT_EQ(scene->menuStack.size(), 2u);
    EXPECT_EQ(scene->menuStack.back(), p.second);
    EXPECT_FLOAT_EQ(p.second->node->getScale(), 1.0f);
    EXPECT_EQ(p.second->node->getPosition(), Vec2::ZERO);
    EXPECT_FLOAT_EQ(p.first->node->getScale(), 5.0f);
    EXPECT_EQ(p.first->node->getPosition(), Vec2(-400, -200));
    EXPECT_FALSE(p.first->node->isVisible());
    EXPECT_FALSE(p.opener->node->isVisible());
    EXPECT_TRUE(p.second->enabled);
    EXPECT_FLOAT_EQ(scene->getZoomScale(), 1.8f);
}

TEST_F(MenuSceneTest, GoingBackZoomsIntoTheOpenerAndKeysSelectItAgain)
{
    BioMenuScene* scene = runMenuScene();
    TwoPages p = twoPages(scene);
    p.opener->press(BioInputSource::Keyboard);
    play(0.6f);
    scene->select(p.inner, false);

    scene->goBack(nullptr, BioInputSource::Keyboard, nullptr);
    EXPECT_EQ(scene->getStateId(), Id::ZoomOut);
    EXPECT_EQ(scene->menuStack.size(), 1u);
    EXPECT_TRUE(p.first->node->isVisible());
    EXPECT_NEAR(scene->getZoomScale(), 1.8f, 1e-3f);
    play(0.6f);
    EXPECT_EQ(scene->getStateId(), Id::Idle);
    EXPECT_FALSE(p.second->hasNode()); // closed: the node is gone
    EXPECT_TRUE(p.opener->node->isVisible());
    EXPECT_FLOAT_EQ(p.first->node->getScale(), 1.0f);
    EXPECT_TRUE(p.first->enabled);
    EXPECT_EQ(scene->getSelectedButton(), p.opener);
    EXPECT_TRUE(scene->menuOpeners.find(p.second) == scene->menuOpeners.end());

    // Opened and left again with the mouse: nothing selected.
    p.opener->press(BioInputSource::Mouse);
    play(0.6f);
    scene->select(p.inner, false);
    scene->goBack(nullptr, BioInputSource::Mouse, nullptr);
    play(0.6f);
    EXPECT_EQ(scene->getStateId(), Id::Idle);
    EXPECT_EQ(scene->getSelectedButton(), nullptr);
}

TEST_F(MenuSceneTest, GoingBackIntoAnotherElementCollapsesThePageIntoIt)
{
    BioMenuScene* scene = runMenuScene();
    TwoPages p = twoPages(scene);
    std::vector<float> openerFades, otherFades;
    for (auto [element, fades] : {std::make_pair(p.opener, &openerFades), std::make_pair(p.other, &otherFades)}) {
        element->transitionDuration = 0.1f;
        element->onTransition = [fades = fades](BioMenuObject*, float f) { fades->push_back(f); };
    }
    p.opener->press(BioInputSource::Keyboard);
    play(1.0f);
    ASSERT_EQ(scene->getTopMenu(), p.second);
    openerFades.clear();

    scene->goBack(nullptr, BioInputSource::Keyboard, p.other);
    EXPECT_TRUE(p.opener->node->isVisible()); // the recorded opener is shown whole again
    EXPECT_EQ(openerFades, std::vector<float>{1.0f});
    EXPECT_FALSE(p.other->node->isVisible());
    ASSERT_FALSE(otherFades.empty());
    EXPECT_EQ(otherFades.front(), 0.0f);
    EXPECT_EQ(scene->getStateId(), Id::ZoomOut);
    EXPECT_EQ(scene->openerPosition, Vec2(-160, 0)); // zooming into the other button
    play(1.0f);
    EXPECT_EQ(scene->getStateId(), Id::Idle);
    EXPECT_TRUE(p.other->node->isVisible());
    EXPECT_EQ(otherFades.back(), 1.0f);
}

TEST_F(MenuSceneTest, BackIsIgnoredWhileATransitionRuns)
{
    BioMenuScene* scene = runMenuScene();
    TwoPages p = twoPages(scene);
    int atRoot = 0;
    scene->onBackAtRoot = [&](BioMenuButton*, BioInputSource) { ++atRoot; };

    p.opener->press(BioInputSource::Keyboard);
    play(0.1f);
    ASSERT_EQ(scene->getStateId(), Id::ZoomIn);
    scene->goBack(nullptr, BioInputSource::None, nullptr);
    tapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(scene->getStateId(), Id::ZoomIn);
    EXPECT_EQ(scene->menuStack.size(), 1u);
    EXPECT_EQ(scene->pendingMenu, p.second);

    play(0.5f); // the page opens as if nothing had been asked
    EXPECT_EQ(scene->getStateId(), Id::Idle);
    ASSERT_EQ(scene->menuStack.size(), 2u);
    EXPECT_EQ(p.second->node->getParent(), scene->rootNode);
    EXPECT_EQ(scene->rootNode->getChildrenCount(), 2u);

    // At rest, back works, and the page can be opened again cleanly.
    tapKey(SDL_SCANCODE_ESCAPE);
    play(0.6f);
    EXPECT_EQ(scene->menuStack.size(), 1u);
    EXPECT_EQ(scene->rootNode->getChildrenCount(), 1u);
    p.opener->press(BioInputSource::Keyboard);
    play(0.6f);
    EXPECT_EQ(scene->menuStack.size(), 2u);
    EXPECT_EQ(scene->rootNode->getChildrenCount(), 2u);

    // Nor does a back button reach the root callback mid-way.
    BioMenuScene* fresh = BioMenuScene::create();
    fresh->onBackAtRoot = [&](BioMenuButton*, BioInputSource) { ++atRoot; };
    fresh->showMenu(page(fresh), nullptr, true, BioInputSource::None); // waits: not running
    ASSERT_EQ(fresh->getStateId(), Id::ZoomIn);
    fresh->goBack(nullptr, BioInputSource::Keyboard, nullptr);
    EXPECT_EQ(atRoot, 0);
}

TEST_F(MenuSceneTest, OverlaysFadeInOverThePageAndAddNoZoom)
{
    BioMenuScene* scene = runMenuScene();
    BioMenu* first = page(scene);
    BioMenuButton* opener = button(scene, first, 0.0f, 0.0f);
    Node* background = Node::create();
    BioMenu* overlay =
        BioMenuBuilder(scene).setSize(1.0f).setOverlay(true).setBackground(background).build(opener);
    BioMenuItem* question = BioMenuItemBuilder(scene).setAnimation(nullptr).addTo(overlay);
    scene->showMenu(first, nullptr, false, BioInputSource::None);
    int firstShown = 0;
    first->onShow = [&](BioMenuObject*) { ++firstShown; };

    opener->press(BioInputSource::Gamepad);
    EXPECT_EQ(scene->getStateId(), Id::OverlayIn);
    // Step the fade to where its ease reaches a third.
    const float third = static_cast<float>(std::acos(1.0 / 3.0) / 3.141592653589793);
    scene->stateMachine.update(third * scene->getTransitionDuration());
    EXPECT_NEAR(background->getOpacity(), 255, 1);
    EXPECT_NEAR(question->node->getOpacity(), 85, 1);
    EXPECT_TRUE(first->node->isVisible()); // the page below stays
    play(0.5f);
    EXPECT_EQ(scene->getStateId(), Id::Idle);
    ASSERT_EQ(scene->menuStack.size(), 2u);
    EXPECT_EQ(question->node->getOpacity(), 255);
    EXPECT_FLOAT_EQ(scene->getZoomScale(), 1.4f);

    scene->goBack(nullptr, BioInputSource::Gamepad, nullptr);
    EXPECT_EQ(scene->getStateId(), Id::OverlayOut);
    play(0.6f);
    EXPECT_EQ(scene->getStateId(), Id::Idle);
    EXPECT_EQ(scene->menuStack.size(), 1u);
    EXPECT_FALSE(overlay->hasNode());
    EXPECT_EQ(background->getParent(), nullptr);
    EXPECT_EQ(firstShown, 1);
}

TEST_F(MenuSceneTest, ZoomScaleCountsPlainPagesOnly)
{
    BioMenuScene* scene = BioMenuScene::create();
    EXPECT_FLOAT_EQ(scene->getZoomScale(), 1.0f);
    BioMenu* first = page(scene);
    BioMenu* second = page(scene);
    BioMenu* overlay = page(scene, 1.0f, true);
    scene->showMenu(first, nullptr, false, BioInputSource::None);
    EXPECT_FLOAT_EQ(scene->getZoomScale(), 1.4f);
    scene->showMenu(second, nullptr, false, BioInputSource::None);
    EXPECT_FLOAT_EQ(scene->getZoomScale(), 1.8f);
    scene->showMenu(overlay, nullptr, false, BioInputSource::None);
    EXPECT_EQ(scene->menuStack.size(), 3u);
    EXPECT_FLOAT_EQ(scene->getZoomScale(), 1.8f);
}

TEST_F(MenuSceneTest, AnAnimatedShowWaitsForTheScenesEntrance)
{
    BioMenuScene* scene = BioMenuScene::create();
    BioMenu* first = page(scene);
    scene->showMenu(first, nullptr, true, BioInputSource::None);
    // Through the steps that end at once, then waiting in the zoom.
    EXPECT_EQ(scene->getStateId(), Id::ZoomIn);
    EXPECT_TRUE(scene->menuStack.empty());
    EXPECT_NEAR(first->node->getScale(), 0.01f / 0.5f, 1e-6f); // grows from a point
    runScene(scene);
    EXPECT_TRUE(scene->ready);
    play(0.6f);
    EXPECT_EQ(scene->getStateId(), Id::Idle);
    EXPECT_EQ(scene->menuStack.size(), 1u);
    EXPECT_FLOAT_EQ(first->node->getScale(), 1.0f);
}
