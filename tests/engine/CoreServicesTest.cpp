/*
 * Exercises image loading and its cache, sprites and their copies, the window, and the
 * application's run loop. The tests write small one-colour PNGs into the fixture's temporary
 * directory, load them through the engine, and compare sizes, pointers or drawn pixels. For the
 * run loop, a small application notes its lifecycle hooks in a list, and a callback scheduled on
 * its scene ends the director after a set number of frames. The fixture purges the director after
 * each test, so scenes don't carry over.
 */
#include "EngineFixture.h"

#include <SDL_image.h>

#include <chrono>
#include <fstream>

#include "Application.h"
#include "FileUtils.h"
#include "Sprite.h"
#include "SpriteFrame.h"
#include "Texture2D.h"
#include "TextureCache.h"

using namespace cocos2d;

class CoreServicesTest : public EngineFixture {
protected:
    // Writes a w x h PNG of one colour into the temp dir; returns its path.
    std::string writePng(const std::string& name, int w, int h, Color4B c)
    {
        // RGBA32 means the bytes lie in the order r, g, b, a on any machine. The fill below writes
        // the colour without blending, so a translucent colour reaches the file with its alpha
        // unmultiplied.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        std::string path = tempDir() + "/" + name;
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
        return path;
    }
};

TEST_F(CoreServicesTest, TextureCacheLoadsOnceAndToleratesBadFiles)
{
    TextureCache* cache = director()->getTextureCache();
    const std::string png = writePng("dot.png", 6, 4, Color4B::RED);
    Texture2D* first = cache->addImage(png);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixelsWide(), 6);
    EXPECT_EQ(first->getPixelsHigh(), 4);
    EXPECT_EQ(cache->addImage(png), first); // a cache hit

    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before addImage reads it.
    std::ofstream(tempDir() + "/broken.png") << "not an image";
    EXPECT_EQ(cache->addImage(tempDir() + "/broken.png"), nullptr);
    EXPECT_EQ(cache->addImage(tempDir() + "/missing.png"), nullptr);
    EXPECT_EQ(cache->addImage(""), nullptr);
    EXPECT_EQ(Sprite::create(tempDir() + "/missing.png"), nullptr);

    cache->removeTextureForKey(png);
    EXPECT_EQ(cache->getTextureForKey(png), nullptr);
    // `first` may be gone after the removal, so it is neither used nor compared again; a new
    // texture could even get the same address.
    Texture2D* again = cache->addImage(png);
    ASSERT_NE(again, nullptr);
}

TEST_F(CoreServicesTest, ImagesDecodedAheadOnWorkerThreadsLoadAsTheyWouldDirectly)
{
    TextureCache* cache = director()->getTextureCache();
    // Images 0 to 11 are 4 to 15 pixels wide, so the width tells them apart and a mixed-up result
    // shows. Index 12 is the broken file and 13 the missing one.
    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i)
        files.push_back(writePng("image" + std::to_string(i) + ".png", 4 + i, 3, Color4B(255, 255, 255, 128)));
    std::ofstream(tempDir() + "/broken.png") << "not an image";
    files.push_back(tempDir() + "/broken.png");
    files.push_back(tempDir() + "/missing.png");

    cache->prefetchImages(files);
    // The state has to last until the images are taken, not just until they are decoded; otherwise
    // quick workers could make this check fail.
    EXPECT_TRUE(cache->isPrefetching());
    for (int i = 0; i < 12; ++i) {
        Texture2D* texture = cache->addImage(files[size_t(i)]);
        ASSERT_NE(texture, nullptr) << files[size_t(i)];
        EXPECT_EQ(texture->getPixelsWide(), 4 + i);
    }
    EXPECT_EQ(cache->addImage(files[12]), nullptr); // decoding failed on a worker
    EXPECT_EQ(cache->addImage(files[13]), nullptr);
    EXPECT_FALSE(cache->isPrefetching()) << "every decoded image was taken";

    // Premultiplied like a direct load: half-transparent white over black.
    Scene* scene = Scene::create();
    // The picture is 15 x 3 pixels; scaled by 4 it covers 60 x 12 around (40, 40), so the pixel
    // read below lies well inside it.
    Sprite* sprite = Sprite::createWithTexture(cache->getTextureForKey(files[11]));
    sprite->setScale(4.0f);
    sprite->setPosition(40, 40);
    scene->addChild(sprite);
    runScene(scene);
    // White at alpha 128 over black gives 128 when the colour is multiplied by alpha once.
    // Multiplying twice would give about 64, and not at all would give 255.
    EXPECT_TRUE(colorNear(pixelAt(40, 40), Color4B(128, 128, 128, 255), 2));

    // Decoded but never asked for: dropped without a leak; loads still work.
    cache->removeAllTextures();
    cache->prefetchImages(files);
    cache->cancelPrefetch();
    EXPECT_FALSE(cache->isPrefetching());
    // The cache was emptied above and the prefetch cancelled, so this can't be answered by an
    // earlier load.
    EXPECT_NE(cache->addImage(files[3]), nullptr);
}

TEST_F(CoreServicesTest, SpritesFromFilesFramesAndCopies)
{
    const std::string png = writePng("block.png", 30, 20, Color4B(0, 0, 255, 255));
    Sprite* sprite = Sprite::create(png);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);

    SpriteFrame* frame = SpriteFrame::create(png, Rect(0, 0, 10, 5));
    ASSERT_NE(frame, nullptr);
    Sprite* part = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(part->getContentSize(), Size(10, 5));

    // The values differ from what a new sprite of this 30 x 20 image would have, so a copy that
    // merely reloads the texture fails the checks below.
    sprite->setContentSize(Size(60, 10));
    sprite->setColor(Color3B(10, 20, 30));
    sprite->setOpacity(99);
    Sprite* copy = sprite->clone();
    EXPECT_EQ(copy->getTexture(), sprite->getTexture());
    EXPECT_EQ(copy->getTextureRect(), sprite->getTextureRect());
    EXPECT_EQ(copy->getContentSize(), Size(60, 10));
    EXPECT_EQ(copy->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(copy->getOpacity(), 99);

    SpriteExt* ext = SpriteExt::create(png);
    ASSERT_NE(ext, nullptr);
    ext->setUVRect(Rect(0, 0, 3, 2));
    // clone() is called through the base type's interface; the cast shows that the copy is still a
    // SpriteExt.
    SpriteExt* extCopy = dynamic_cast<SpriteExt*>(ext->clone());
    ASSERT_NE(extCopy, nullptr);
    EXPECT_EQ(extCopy->getUVRect(), Rect(0, 0, 3, 2));
    // The UV rect counts in whole textures: 3 across and 2 up make 6 quads. The copy therefore
    // carries the geometry as well as the rect.
    EXPECT_EQ(extCopy->getQuadCount(), 6u);
}

TEST_F(CoreServicesTest, ViewCursorAndWindowQueries)
{
    GLView* view = director()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrameSize(), windowSize());
    EXPECT_EQ(director()->getWinSize(), windowSize());
    EXPECT_FALSE(view->isFullscreen());
    // Accepted even where the video driver shows no pointer (headless).
    EXPECT_TRUE(view->setCursor(writePng("cursor.png", 16, 16, Color4B::WHITE)));
    EXPECT_FALSE(view->setCursor(tempDir() + "/none.png"));
    view->hideCursor();
    EXPECT_FALSE(view->isCursorVisible());
    view->showCursor();
    EXPECT_TRUE(view->isCursorVisible());
    // Full screen takes the desktop's size.
    GLView* full = GLViewImpl::createWithFullScreen("full");
    ASSERT_NE(full, nullptr);
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    EXPECT_TRUE(full->isFullscreen());
    EXPECT_EQ(full->getFrameSize(), Size(float(desktop.w), float(desktop.h)));
    // A window that can't be made gives null.
    EXPECT_EQ(GLViewImpl::createWithRect("bad", Rect(0, 0, 0, 0)), nullptr);
}

namespace {

// An application that notes its hooks in the order they are called. Its fields are set before
// run() and choose between a failing launch and a run of a given length.
struct TestApp : Application {
    bool launchResult = true;
    // Counted down once per frame, and the run ends when it reaches exactly 0. It must be at least
    // 1 for a launch that succeeds: from 0 the first step gives -1, and the end is missed.
    int framesBeforeEnd = 0;
    std::vector<std::string> hooks;
    bool applicationDidFinishLaunching() override
    {
        hooks.push_back("launch");
        if (!launchResult)
            return false;
        Scene* scene = Scene::create();
        // Scheduled without an interval, so it is called every frame. It captures the application,
        // which therefore has to outlive the scene's run.
        scene->schedule(
            [this](float) {
                if (--framesBeforeEnd == 0)
                    Director::getInstance()->end();
            },
            "count");
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { hooks.push_back("background"); }
    void applicationWillEnterForeground() override { hooks.push_back("foreground"); }
};

} // namespace

TEST_F(CoreServicesTest, RunReturnsMinusOneWhenTheLaunchStepFails)
{
    TestApp app;
    app.launchResult = false;
    EXPECT_EQ(Application::getInstance(), &app);
    // The director is shared by the tests and its frame count is not assumed to start at 0, so
    // only the difference counts.
    unsigned int framesBefore = director()->getTotalFrames();
    EXPECT_EQ(app.run(), -1);
    EXPECT_EQ(app.hooks, std::vector<std::string>{"launch"});
    EXPECT_EQ(director()->getTotalFrames(), framesBefore); // the loop never ran
}

TEST_F(CoreServicesTest, RunCapsFramesAndReturnsAfterEnd)
{
    TestApp app;
    app.framesBeforeEnd = 12;
    director()->setAnimationInterval(1.0 / 60);
    unsigned int framesBefore = director()->getTotalFrames();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(app.run(), 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The first frame brings the scene in; its callback ends the run on
    // the twelfth frame after that. Thirteen frames at 60 per second can't
    // take less than 0.2 s.
    EXPECT_EQ(director()->getTotalFrames() - framesBefore, 13u);
    // Between thirteen frames lie twelve waits of 1/60 s, which is 0.2 s; the bound leaves 0.01 s
    // for clock rounding. There is no upper bound, as a busy machine may be slower.
    EXPECT_GE(seconds, 0.19);
    EXPECT_EQ(director()->getRunningScene(), nullptr); // purged at the end
}

TEST_F(CoreServicesTest, FocusChangesReachTheApplicationHooks)
{
    // run() is not called: constructing the application already makes it the instance that
    // receives the hooks.
    TestApp app;
    GLView* view = director()->getOpenGLView();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // The event has to name the view's own window to count as its focus change.
    e.window.windowID = SDL_GetWindowID(view->getSDLWindow());
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // SDL copies the event into its queue, so the same struct can be pushed again and altered
    // afterwards.
    SDL_PushEvent(&e);
    SDL_PushEvent(&e); // a second loss is not a second trip to the background
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
    view->pollEvents();
    EXPECT_EQ(app.hooks, (std::vector<std::string>{"background", "foreground"}));
}
