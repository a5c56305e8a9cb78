#pragma once

#include <functional>
#include <optional>

#include "Application.h"
#include "Geometry.h"

struct Version;
class BioMenuButton;
// The device behind a menu action; the menu toolkit defines it.
enum class BioInputSource : int;

// The game's application: the entry point constructs it once Steam is up,
// and the engine calls its launch step and its focus hooks. The launch step
// fixes the start-up order: save data first, then the search paths, the
// window with the stored display mode, the cursor, audio, the frame rate,
// and last the first scene.
class AppDelegate : public cocos2d::Application {
public:
    // The screens sit above the application, so the program tells it how to
    // start the first one (the splash screen).
    explicit AppDelegate(std::function<void()> runFirstScene);
    // Silences every sound and forgets the looping effects and the music.
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    // Always true once the window exists; false (after telling the player)
    // when no window can be opened.
    bool applicationDidFinishLaunching() override;
    // Pauses a running game (which opens the pause menu) and all audio.
    void applicationDidEnterBackground() override;
    // Resumes audio only in the main menu: elsewhere the scene resumes its
    // own sounds when the player goes on.
    void applicationWillEnterForeground() override;

    // Repairs and converts progress saved by an older build.
    virtual void onVersionChanged(Version previous, Version current);

private:
    std::function<void()> _runFirstScene;
};

// The window's title, also the title of the game's message boxes.
inline constexpr const char* windowTitle = "Tessivar";
// Shown when the window can't be opened.
inline constexpr const char* windowFailedMessage =
    "The game window could not be opened. Please check your graphics drivers and try again.";

// The window size of a resolution choice: 1 is 800x600, 2 is 1024x768,
// anything else 640x480; the origin is (0, 0).
cocos2d::Rect resolutionForIndex(const int& index);
// How many sizes the resolution choices list (0 to this less one).
inline constexpr int resolutionCount = 3;

// Whether the window of a resolution choice fits `room`, the largest
// drawing area a window can have on the display (zero: unknown, so it does).
bool resolutionFits(int index, const cocos2d::Size& room);
// The choice a stored one opens as on a display with `room`: itself when
// it fits, else the largest listed size that fits; none when none does.
std::optional<int> fittingResolution(int index, const cocos2d::Size& room);
// The window a stored choice opens: its fitting choice's size, or, when no
// listed size fits, the largest one of the same shape that does.
cocos2d::Rect windowRectFor(int index, const cocos2d::Size& room);

// Starts the game afresh so a display change takes effect: ends the engine
// loop, and the program starts itself again after its teardown. When the
// program can't be started again the player is told and the game goes on.
void restartApplication();

// The game's page on the social network, opened in the browser; both
// arguments are the menu button's and are ignored.
void openSocialPage(BioMenuButton* button, BioInputSource source);
// The address openSocialPage opens.
const char* socialPageAddress();
