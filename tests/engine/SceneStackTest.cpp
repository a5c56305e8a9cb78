#include "EngineFixture.h"

#include "EventDispatcher.h"
#include "Layer.h"
#include "Transition.h"

using namespace cocos2d;

namespace {

// A scene that writes its life-cycle calls into a shared log.
struct LoggingScene : Scene {
    std::vector<std::string>* log = nullptr;
    std::string name;
    static LoggingScene* make(std::vector<std::string>* log, const std::string& name, Color4B fill = Color4B::BLACK)
    {
        auto* scene = new LoggingScene();
        scene->log = log;
        scene->name = name;
        scene->init();
        scene->addChild(LayerColor::create(fill));
        scene->autorelease();
        return scene;
    }
    void onEnter() override { log->push_back(name + " enter"); Scene::onEnter(); }
    void onEnterTransitionDidFinish() override { log->push_back(name + " shown"); Scene::onEnterTransitionDidFinish(); }
    void onExitTransitionDidStart() override { log->push_back(name + " leaving"); Scene::onExitTransitionDidStart(); }
    void onExit() override { log->push_back(name + " exit"); Scene::onExit(); }
    void cleanup() override { log->push_back(name + " cleanup"); Scene::cleanup(); }
};

using Log = std::vector<std::string>;

} // namespace

class SceneStackTest : public EngineFixture {
protected:
    Log log; // outlives the scenes, which log until teardown
    // The log since the last call.
    Log take()
    {
        Log out;
        out.swap(log);
        return out;
    }
};

TEST_F(SceneStackTest, PushPopAndReplaceWithoutTransitions)
{
    auto* a = LoggingScene::make(&log, "A");
    director()->runWithScene(a);
    EXPECT_EQ(take(), Log{}); // takes effect at the next frame
    advance(1);
    EXPECT_EQ(take(), (Log{"A enter", "A shown"}));
    EXPECT_EQ(director()->getRunningScene(), a);

    auto* b = LoggingScene::make(&log, "B");
    director()->pushScene(b);
    EXPECT_TRUE(director()->isNextScenePending());
    advance(1);
    EXPECT_FALSE(director()->isNextScenePending());
    // Pushed over: A leaves the screen but is not cleaned up.
    EXPECT_EQ(take(), (Log{"A leaving", "A exit", "B enter", "B shown"}));
    EXPECT_EQ(director()->getSceneCount(), 2u);

    director()->popScene();
    advance(1);
    EXPECT_EQ(take(), (Log{"B leaving", "B exit", "B cleanup", "A enter", "A shown"}));
    EXPECT_EQ(director()->getSceneCount(), 1u);

    auto* c = LoggingScene::make(&log, "C");
    director()->replaceScene(c);
    advance(1);
    EXPECT_EQ(take(), (Log{"A leaving", "A exit", "A cleanup", "C enter", "C shown"}));
    EXPECT_EQ(director()->getSceneCount(), 1u);

    // Popping the last scene ends the director instead.
    director()->popScene();
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(SceneStackTest, CrossFadePushKeepsTheCoveredSceneUntilUncovered)
{
    auto* a = LoggingScene::make(&log, "A");
    director()->runWithScene(a);
    advance(1);
    take();

    auto* b = LoggingScene::make(&log, "B");
    director()->pushScene(TransitionCrossFade::create(0.5f, b));
    advance(1);
    EXPECT_EQ(take(), (Log{"A leaving", "B enter"}));
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled()); // no input during the fade
    EXPECT_EQ(dynamic_cast<LoggingScene*>(director()->getRunningScene()), nullptr);

    advance(20); // 0.33 s
    EXPECT_EQ(take(), Log{});
    advance(20);
    // At the end of the fade the covered scene exits, without cleanup.
    EXPECT_EQ(take(), (Log{"A exit", "B shown"}));
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(director()->getSceneCount(), 2u);

    director()->popScene();
    advance(1);
    EXPECT_EQ(take(), (Log{"B leaving", "B exit", "B cleanup", "A enter", "A shown"}));
}

TEST_F(SceneStackTest, TwoPopsInOneFrameFadeFromTheTopStraightToTheSceneBelowBoth)
{
    auto* menu = LoggingScene::make(&log, "menu", Color4B::BLUE);
    director()->runWithScene(menu);
    advance(1);
    director()->pushScene(LoggingScene::make(&log, "game", Color4B::GREEN));
    advance(1);
    director()->pushScene(LoggingScene::make(&log, "pause", Color4B::RED));
    advance(1);
    take();

    // Leaving the level from the pause screen: pop the pause screen, then
    // pop the game with a cross-fade, in the same frame.
    director()->popScene();
    director()->popSceneWithTransition([](Scene* below) { return TransitionCrossFade::create(0.5f, below); });
    EXPECT_EQ(director()->getSceneCount(), 1u);
    advance(1, 0.0f);
    // The game left the stack for good without being shown again.
    EXPECT_EQ(take(), (Log{"game cleanup", "pause leaving", "menu enter"}));

    advance(1, 0.25f); // half way: the pause screen fades into the menu
    Color4B mid = pixelAt(80, 60);
    EXPECT_TRUE(colorNear(mid, Color4B(128, 0, 127, 255), 6));

    advance(1, 0.25f);
    EXPECT_EQ(take(), (Log{"pause exit", "menu shown", "pause cleanup"}));
    EXPECT_EQ(director()->getRunningScene(), menu);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    advance(1);
    EXPECT_TRUE(colorNear(pixelAt(80, 60), Color4B::BLUE));
}

TEST_F(SceneStackTest, APoppedSceneIsCleanedUpEvenWhenAPushFollowsInTheSameFrame)
{
    director()->runWithScene(LoggingScene::make(&log, "A"));
    advance(1);
    director()->pushScene(LoggingScene::make(&log, "B"));
    advance(1);
    take();
    director()->popScene();
    director()->pushScene(LoggingScene::make(&log, "C"));
    advance(1);
    EXPECT_EQ(take(), (Log{"B leaving", "B exit", "B cleanup", "C enter", "C shown"}));
    EXPECT_EQ(director()->getSceneCount(), 2u);

    // The same with the new scene fading in.
    director()->popScene();
    director()->pushScene(TransitionCrossFade::create(0.1f, LoggingScene::make(&log, "D")));
    advance(1);
    advance(10);
    EXPECT_EQ(take(), (Log{"C leaving", "D enter", "C exit", "D shown", "C cleanup"}));
}

TEST_F(SceneStackTest, SceneMadeWithoutInitStillRunsAndDraws)
{
    auto* scene = new Scene(); // as a scene that skips init does
    scene->autorelease();
    scene->addChild(LayerColor::create(Color4B::WHITE));
    runScene(scene);
    EXPECT_TRUE(scene->isRunning());
    EXPECT_TRUE(colorNear(pixelAt(10, 10), Color4B::WHITE));
}
