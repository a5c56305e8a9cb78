// The game window as the player first sees it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "Director.h"
#include "GLView.h"
#include "Ref.h"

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
