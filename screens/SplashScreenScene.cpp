#include "screens/SplashScreenScene.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Director.h"
#include "GLView.h"
#include "Layer.h"
#include "Sprite.h"
#include "TextureCache.h"
#include "Utils.h"
#include "resources/Images.h"
#include "resources/Sounds.h"
#include "screens/DesktopMainMenuScene.h"
#include "screens/RunScreens.h"

using cocos2d::Director;

namespace {

constexpr float kLogoWidthShare = 0.75f;

// Worker threads start decoding every image while the mark is shown; the
// load step then only uploads them.
void startDecodingImages()
{
    std::vector<std::string> names;
    names.reserve(kGfxResourceCount);
    for (Gfx* image : gfxResources)
        names.push_back(image->getName());
    Director::getInstance()->getTextureCache()->prefetchImages(names);
}

// Loads everything the game draws and plays, on the main thread: no frame
// is drawn meanwhile, so the mark stays on screen. Every image and sound is
// in the engine's caches before the main menu opens.
void loadResources()
{
    double started = cocos2d::utils::gettime();
    for (Gfx* image : gfxResources)
        image->load();
    loadAudioResources();
    int64_t wait = SplashScreenScene::remainingWaitMillis(cocos2d::utils::gettime() - started);
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    SplashScreenScene::showMainMenu();
}

} // namespace

void SplashScreenScene::run()
{
    Director* director = Director::getInstance();
    // Runs open this game's pause menu and results from now on.
    installRunScenes();
    auto* splash = new SplashScreenScene();
    splash->autorelease();
    splash->initScene();
    director->runWithScene(splash);
}

void SplashScreenScene::initScene()
{
    auto* background = cocos2d::LayerColor::create(cocos2d::Color4B::WHITE);
    addChild(background);

    cocos2d::Size window = Director::getInstance()->getWinSize();
    // Without its mark the splash is plain white; the game still starts.
    if (auto* logo = cocos2d::SpriteExt::create(GFX_HARROWMEDE.getName())) {
        logo->setScale(logoScale(logo->getContentSize().width, window.width));
        logo->setPosition(cocos2d::Vec2(window.width / 2, window.height / 2));
        background->addChild(logo);
    }

    startDecodingImages();
    runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(kLoadDelay),
                                        cocos2d::CallFunc::create(loadResources), nullptr));
}

void SplashScreenScene::showMainMenu()
{
    Director* director = Director::getInstance();
    if (cocos2d::GLView* view = director->getOpenGLView())
        view->showCursor();
    director->replaceScene(DesktopMainMenuScene::create());
}

float SplashScreenScene::logoScale(float logoWidth, float windowWidth)
{
    float maxWidth = windowWidth * kLogoWidthShare;
    return logoWidth > maxWidth ? maxWidth / logoWidth : 1.0f;
}

int64_t SplashScreenScene::remainingWaitMillis(double elapsed)
{
    if (elapsed >= kMinimumLoadSeconds)
        return 0;
    return static_cast<int64_t>((kMinimumLoadSeconds - elapsed) * 1000.0);
}
