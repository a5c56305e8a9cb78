// The engine's showcase in a window of its own, for looking at the engine
// apart from the game. Set TESSIVAR_STATS to log the frame rate. With the
// argument "menu" it shows the menu toolkit's gallery instead.

#include <cstdlib>
#include <cstring>

#include "Application.h"
#include "Director.h"
#include "GLView.h"
#include "MenuGallery.h"
#include "Showcase.h"

namespace {

class ShowcaseApp : public cocos2d::Application {
public:
    explicit ShowcaseApp(bool menuGallery) : _menuGallery(menuGallery) {}

    bool applicationDidFinishLaunching() override
    {
        auto* director = cocos2d::Director::getInstance();
        auto* view = cocos2d::GLViewImpl::createWithRect("Tessivar engine showcase", cocos2d::Rect(0, 0, 1024, 768));
        if (!view)
            return false;
        director->setOpenGLView(view);
        director->setAnimationInterval(1.0 / 60);
        director->setDisplayStats(std::getenv("TESSIVAR_STATS") != nullptr);
        if (_menuGallery)
            director->runWithScene(showcase::MenuGalleryScene::create());
        else
            director->runWithScene(showcase::ShowcaseScene::create());
        return true;
    }
    void applicationDidEnterBackground() override { cocos2d::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { cocos2d::Director::getInstance()->startAnimation(); }

private:
    bool _menuGallery;
};

} // namespace

int main(int argc, char** argv)
{
    ShowcaseApp app(argc > 1 && std::strcmp(argv[1], "menu") == 0);
    return app.run();
}
