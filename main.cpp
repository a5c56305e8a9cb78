// The program: starts the store client, runs the game's application until
// its loop ends, tears down in a fixed order, and turns crashes into crash
// reports that name the build and the last level played.

#include "Application.h"
#include "CrashHandler.h"
#include "Restart.h"
#include "app/AppDelegate.h"
#include "app/Startup.h"
#include "effects/EffectKinds.h"
#include "objects/ObjectKinds.h"
#include "screens/SplashScreenScene.h"
#include "steam_api.h"

namespace {

// One whole run: Steam up, the game's loop, then Steam down before audio.
int runApplication()
{
    if (!startSteam())
        return -1;
    int result;
    {
        AppDelegate app(SplashScreenScene::run);
        result = cocos2d::Application::getInstance()->run();
        SteamAPI_Shutdown();
    } // the delegate silences all audio as it goes
    return result;
}

} // namespace

// The program takes no options.
int main(int argc, char** argv)
{
    // A save past the file-size limit fails like any failed save rather
    // than ending the game.
    platform::ignoreFileSizeLimitSignal();
    // Before anything reads or writes the saves, crash reports included.
    if (!claimSaveFolder())
        return -1;
    keepCrashCommentCurrent();
    registerEffectKinds();
    registerObjectKinds();
    int result;
    if (platform::isDebuggerAttached()) {
        // A debugger sees every fault where it happens.
        result = runApplication();
    } else {
        platform::installCrashHandler();
        try {
            result = runApplication();
        } catch (...) {
            result = -1;
        }
    }
    platform::restartIfRequested(argv, windowTitle);
    return result;
}
