#include "Application.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "Director.h"
#include "GLView.h"

namespace cocos2d {

namespace {
Application* s_application = nullptr;
} // namespace

Application* Application::getInstance() { return s_application; }

Application::Application() { s_application = this; }

Application::~Application()
{
    if (s_application == this)
        s_application = nullptr;
}

void Application::setAnimationInterval(float interval) { Director::getInstance()->setAnimationInterval(interval); }

int Application::run()
{
    initGLContextAttrs();
    if (!applicationDidFinishLaunching())
        return -1;

    using Clock = std::chrono::steady_clock;
    Director* director = Director::getInstance();
    Clock::time_point nextFrame = Clock::now();
    while (!director->isEnded()) {
        GLView* view = director->getOpenGLView();
        if (view)
            view->pollEvents();
        if (director->isEnded())
            break;
        if (director->isAnimationStopped()) {
            // In the background: wait for the window to come back without
            // spinning.
            if (view)
                SDL_WaitEventTimeout(nullptr, 100);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            nextFrame = Clock::now();
            continue;
        }
        director->mainLoop();

        // A real cap: wait out the rest of the frame interval. Frames that
        // run late don't make the next ones hurry more than one interval.
        auto interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(director->getAnimationInterval()));
        nextFrame += interval;
        Clock::time_point now = Clock::now();
        if (nextFrame < now - interval)
            nextFrame = now;
        else if (nextFrame > now)
            std::this_thread::sleep_until(nextFrame);
    }
    director->purge();
    director->setOpenGLView(nullptr);
    return 0;
}

} // namespace cocos2d
