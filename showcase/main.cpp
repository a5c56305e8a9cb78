// The engine's showcase in a window of its own, for looking at the engine
// apart from the game. Set TESSIVAR_STATS to log the frame rate.

#include <cstdlib>

#include "Application.h"
#include "Director.h"
#include "GLView.h"
#include "Showcase.h"

namespace {

class ShowcaseApp : public cocos2d::Application {
public:
    bool applicationDidFinishLaunching() override
    {
        auto* director = cocos2d::Director::getInstance();
        auto* view = cocos2d::GLViewImpl::createWithRect("Tessivar engine showcase", cocos2d::Rect(0, 0, 1024, 768));
        if (!view)
            return false;
        director->setOpenGLView(view);
        director->setAnimationInterval(1.0 / 60);
        director->setDisplayStats(std::getenv("TESSIVAR_STATS") != nullptr);
        director->runWithScene(showcase::ShowcaseScene::create());
        return true;
    }
    void applicationDidEnterBackground() override { cocos2d::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { cocos2d::Director::getInstance()->startAnimation(); }
};

} // namespace

int main()
{
    ShowcaseApp app;
    return app.run();
}
