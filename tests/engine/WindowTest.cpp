// The game window as the player first sees it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Director.h"
#include "EngineFixture.h"
#include "EventDispatcher.h"
#include "EventListenerMouse.h"
#include "EventMouse.h"
#include "GLView.h"
#include "Layer.h"
#include "Ref.h"
#include "Scene.h"

namespace {

int countHidden(void* hidden, SDL_Event* event)
{
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_HIDDEN)
        ++*static_cast<int*>(hidden);
    return 1;
}

// SDL recreates a window that was not made for OpenGL when the OpenGL
// renderer is put on it: the window is hidden and shown again, a visible
// flash at start. The window must be made for its renderer from the start.
TEST(WindowTest, TheWindowIsMadeForItsOpenGLRendererAndNeverRecreated)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    int hidden = 0;
    SDL_AddEventWatch(countHidden, &hidden);

    cocos2d::GLView* view = cocos2d::GLViewImpl::createWithRect("window test", cocos2d::Rect(0, 0, 64, 48));
    ASSERT_NE(view, nullptr) << SDL_GetError();
    view->retain();
    SDL_PumpEvents();
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(view->getSDLRenderer(), &info), 0);
    if (std::strncmp(info.name, "opengl", 6) == 0) {
        EXPECT_NE(SDL_GetWindowFlags(view->getSDLWindow()) & SDL_WINDOW_OPENGL, 0u);
        EXPECT_EQ(hidden, 0) << "the window was recreated for the " << info.name << " renderer";
    } else {
        ADD_FAILURE() << "expected the OpenGL renderer headless, got " << info.name;
    }

    SDL_DelEventWatch(countHidden, &hidden);
    // The window stays on as the director's, as the game's does: closing the
    // last OpenGL window would unload the GL driver with what it keeps.
    cocos2d::Director::getInstance()->setOpenGLView(view);
    view->release();
    cocos2d::AutoreleasePool::getCurrentPool()->clear();
}

} // namespace

namespace {

using cocos2d::Color4B;
using cocos2d::Vec2;

// A window resized from outside (a window manager's maximise or tiling):
// the picture keeps its shape, centred between bars of the clear colour,
// and the pointer is mapped back through the same placement.
class ResizedWindowTest : public EngineFixture {
protected:
    cocos2d::Size windowSize() const override { return cocos2d::Size(160, 120); }

    void TearDown() override
    {
        resize(160, 120); // the next test finds the window as it was made
        EngineFixture::TearDown();
    }

    SDL_Window* window() const { return director()->getOpenGLView()->getSDLWindow(); }

    // What a window manager does: the window gets a new size, and the game
    // hears of it through its event pump.
    void resize(int w, int h)
    {
        SDL_SetWindowSize(window(), w, h);
        director()->getOpenGLView()->pollEvents();
    }

    // The window's own pixel at (x, y) from its top left, as last drawn.
    Color4B windowPixel(int x, int y)
    {
        SDL_Renderer* renderer = director()->getOpenGLView()->getSDLRenderer();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        // SDL reads inside the viewport: the whole window, bars included.
        SDL_Rect picture{};
        SDL_RenderGetViewport(renderer, &picture);
        SDL_RenderSetViewport(renderer, nullptr);
        const bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0;
        SDL_RenderSetViewport(renderer, &picture);
        if (!read || x < 0 || y < 0 || x >= w || y >= h)
            return Color4B(0, 0, 0, 0);
        const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    // A mouse press at window pixel (x, y), through SDL's queue and the pump.
    void pressAt(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        director()->getOpenGLView()->pollEvents();
    }
};

TEST_F(ResizedWindowTest, ThePictureKeepsItsShapeAndAClickLandsOnWhatIsDrawnUnderIt)
{
    // Blue everywhere, red in the bottom left quarter; bars stay black.
    const Color4B blue(0, 0, 255, 255), red(255, 0, 0, 255), black(0, 0, 0, 255);
    cocos2d::Scene* scene = cocos2d::Scene::create();
    scene->addChild(cocos2d::LayerColor::create(blue, 160, 120));
    scene->addChild(cocos2d::LayerColor::create(red, 80, 60));
    runScene(scene);
    std::vector<Vec2> heard;
    auto* mouse = cocos2d::EventListenerMouse::create();
    mouse->onMouseDown = [&](cocos2d::EventMouse* e) {
        heard.emplace_back(e->getCursorX(), e->getCursorY() + director()->getWinSize().height);
    };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(mouse, 1);

    struct Case {
        const char* what;
        int w, h;
        Vec2 bar, blueAt, redAt; // window pixels, y down
        Vec2 redPoint;           // the scene point under redAt
    };
    // Both sizes lie inside the window as it was made, where the headless
    // driver keeps pixels to read back.
    const Case cases[] = {
        {"taller: bars above and below", 80, 120, {40, 15}, {60, 45}, {20, 75}, {40, 30}},
        {"wider: bars left and right", 150, 60, {20, 30}, {100, 10}, {60, 45}, {50, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resize(c.w, c.h);
        advance(1);
        EXPECT_TRUE(colorNear(windowPixel(int(c.bar.x), int(c.bar.y)), black));
        EXPECT_TRUE(colorNear(windowPixel(int(c.blueAt.x), int(c.blueAt.y)), blue));
        EXPECT_TRUE(colorNear(windowPixel(int(c.redAt.x), int(c.redAt.y)), red));
        // The scene keeps its size: only the window changed.
        EXPECT_EQ(director()->getWinSize(), cocos2d::Size(160, 120));

        heard.clear();
        pressAt(int(c.redAt.x), int(c.redAt.y));
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_NEAR(heard[0].x, c.redPoint.x, 2.0f);
        EXPECT_NEAR(heard[0].y, c.redPoint.y, 2.0f);
    }
    director()->getEventDispatcher()->removeEventListener(mouse);
}

TEST_F(ResizedWindowTest, AWindowGivenANewSizeLiesWholeOnItsDisplay)
{
    cocos2d::GLView* view = cocos2d::GLViewImpl::createWithRect("placed", cocos2d::Rect(0, 0, 200, 150));
    ASSERT_NE(view, nullptr);
    view->retain();
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(view->getSDLWindow()), &usable), 0);
    EXPECT_EQ(view->getLargestWindowSize(), cocos2d::Size(float(usable.w), float(usable.h)));

    for (const cocos2d::Size& size : {cocos2d::Size(300, 225), cocos2d::Size(float(usable.w), float(usable.h))}) {
        view->setFrameSize(size);
        EXPECT_EQ(view->getFrameSize(), size);
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(view->getSDLWindow(), &x, &y);
        SDL_GetWindowSize(view->getSDLWindow(), &w, &h);
        EXPECT_EQ(w, int(size.width));
        EXPECT_EQ(h, int(size.height));
        EXPECT_GE(x, usable.x);
        EXPECT_GE(y, usable.y);
        EXPECT_LE(x + w, usable.x + usable.w);
        EXPECT_LE(y + h, usable.y + usable.h);
        EXPECT_NEAR(x - usable.x, usable.x + usable.w - (x + w), 1) << "centred";
    }
    view->end();
    view->release();
}

} // namespace
