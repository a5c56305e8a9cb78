#include "app/AppDelegate.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "AudioEngine.h"
#include "Director.h"
#include "FileUtils.h"
#include "GLView.h"
#include "MessageBox.h"
#include "Restart.h"
#include "Scene.h"
#include "app/AudioManager.h"
#include "app/Constants.h"
#include "app/SceneRoles.h"
#include "app/SettingsStore.h"
#include "app/Version.h"
#include "resources/Images.h"

using cocos2d::Director;
using cocos2d::experimental::AudioEngine;

namespace {

// The folders under the data root that every file is looked up in.
const char* const kSearchPaths[] = {"arenas", "lua", "fonts", "sfx", "gfx"};

constexpr int kGamePaused = 0;

} // namespace

AppDelegate::AppDelegate(std::function<void()> runFirstScene)
    : _runFirstScene(std::move(runFirstScene))
{
}

AppDelegate::~AppDelegate()
{
    AudioEngine::stopAll();
    clearLoopingEffects();
    musicId = AudioEngine::INVALID_AUDIO_ID;
}

void AppDelegate::initGLContextAttrs()
{
    cocos2d::GLView::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 16;
    attrs.stencilBits = 8;
    cocos2d::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching()
{
    // Save data is brought up to date before anything is loaded or shown.
    checkVersion([this](std::string previous, std::string current) {
        onVersionChanged(parseVersion(previous), parseVersion(current));
    });

    Director* director = Director::getInstance();

    auto* files = cocos2d::FileUtils::getInstance();
    for (const char* path : kSearchPaths)
        files->addSearchPath(path);

    if (!director->getOpenGLView()) {
        cocos2d::GLView* view = nullptr;
        if (SettingsStore::getBool("fullscreen_enabled", true))
            view = cocos2d::GLViewImpl::createWithFullScreen(windowTitle);
        else
            view = cocos2d::GLViewImpl::createWithRect(
                windowTitle, resolutionForIndex(SettingsStore::getInt("screen_resolution", 0)), 1.0f);
        if (!view) {
            cocos2d::MessageBox(windowFailedMessage, windowTitle);
            return false;
        }
        if (!view->isFullscreen()) {
            // A size the display can't show whole gives way to one it can
            // (the stored choice stays for a larger display). The window's
            // frame is known once it is open.
            const cocos2d::Rect fitted =
                windowRectFor(SettingsStore::getInt("screen_resolution", 0), view->getLargestWindowSize());
            if (fitted.size != view->getFrameSize())
                view->setFrameSize(fitted.size);
        }
        // The game's own pointer replaces the system's; the splash keeps it
        // hidden until the main menu opens.
        view->hideCursor();
        view->setCursor(GFX_CURSOR_MENU.getName());
        director->setOpenGLView(view);
    }

    initAudio();

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);

    if (_runFirstScene)
        _runFirstScene();
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    Director* director = Director::getInstance();
    director->stopAnimation();

    if (auto* game = dynamic_cast<GameSceneRole*>(director->getRunningScene())) {
        if (game->getGameState() != kGamePaused) {
            // The track starts afresh when the player goes on.
            if (musicId != AudioEngine::INVALID_AUDIO_ID)
                AudioEngine::stop(musicId);
            musicId = AudioEngine::INVALID_AUDIO_ID;
            game->pauseGame();
        }
    }
    AudioEngine::pauseAll();
}

void AppDelegate::applicationWillEnterForeground()
{
    Director* director = Director::getInstance();
    director->startAnimation();
    if (dynamic_cast<MainMenuRole*>(director->getRunningScene()))
        AudioEngine::resumeAll();
}

void AppDelegate::onVersionChanged(Version previous, Version current)
{
    migrateSaveData(previous, current);
}

cocos2d::Rect resolutionForIndex(const int& index)
{
    switch (index) {
    case 1:
        return cocos2d::Rect(0, 0, 800, 600);
    case 2:
        return cocos2d::Rect(0, 0, 1024, 768);
    default:
        return cocos2d::Rect(0, 0, 640, 480);
    }
}

bool resolutionFits(int index, const cocos2d::Size& room)
{
    if (room.width <= 0.0f || room.height <= 0.0f)
        return true;
    const cocos2d::Size size = resolutionForIndex(index).size;
    return size.width <= room.width && size.height <= room.height;
}

std::optional<int> fittingResolution(int index, const cocos2d::Size& room)
{
    if (resolutionFits(index, room))
        return index;
    for (int choice = resolutionCount - 1; choice >= 0; --choice) {
        if (resolutionFits(choice, room))
            return choice;
    }
    return std::nullopt;
}

cocos2d::Rect windowRectFor(int index, const cocos2d::Size& room)
{
    if (std::optional<int> choice = fittingResolution(index, room))
        return resolutionForIndex(*choice);
    // Smaller than every listed size: the largest window of their 4:3 shape.
    const float quarter = std::max(1.0f, std::floor(std::min(room.width / 4.0f, room.height / 3.0f)));
    return cocos2d::Rect(0, 0, quarter * 4.0f, quarter * 3.0f);
}

void restartApplication()
{
    if (platform::requestRestart(windowTitle))
        Director::getInstance()->end();
}

const char* socialPageAddress()
{
    static const std::string address = std::string("https://www.facebook.com/") + socialPagePath;
    return address.c_str();
}

void openSocialPage(BioMenuButton*, BioInputSource)
{
    if (auto* app = cocos2d::Application::getInstance())
        app->openURL(socialPageAddress());
}
