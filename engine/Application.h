#pragma once

#include <string>

namespace cocos2d {

// The program's application object: the game derives from it, constructs
// one, and calls run(). The engine calls the hooks.
class ApplicationProtocol {
public:
    virtual ~ApplicationProtocol() = default;

    // The launch step: open the window, run the first scene. Returning
    // false ends the run before the frame loop starts.
    virtual bool applicationDidFinishLaunching() = 0;
    // The window lost or regained the foreground.
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(float interval) = 0;
    // Called before the launch step to set GLView::setGLContextAttrs.
    virtual void initGLContextAttrs() {}
};

// The user's interface language, from the locale.
enum class LanguageType { ENGLISH, CHINESE, FRENCH, ITALIAN, GERMAN, SPANISH, DUTCH, RUSSIAN,
                          KOREAN, JAPANESE, HUNGARIAN, PORTUGUESE, ARABIC, NORWEGIAN, POLISH,
                          TURKISH, UKRAINIAN, ROMANIAN, BULGARIAN };

// The platform the program runs on.
enum class Platform { OS_WINDOWS, OS_LINUX, OS_MAC, OS_ANDROID, OS_IPHONE, OS_IPAD };

class Application : public ApplicationProtocol {
public:
    // The application constructed last (the game's delegate), or null.
    static Application* getInstance();

    Application();
    ~Application() override;

    // Runs the launch step once, then frames until Director::end; the
    // frames are capped at the director's animation interval. Returns 0,
    // or -1 without entering the loop when the launch step failed.
    int run();

    // Sets the frame interval (1/60 gives 60 frames per second at most).
    void setAnimationInterval(float interval) override;

    // Opens the address in the desktop's web browser; false when that
    // can't be started.
    bool openURL(const std::string& url);

    // The interface language from the locale (LC_ALL, LC_MESSAGES, LANG);
    // English when unset or unknown.
    virtual LanguageType getCurrentLanguage();
    // Its two-letter code ("en", "de", ...).
    virtual const char* getCurrentLanguageCode();
    virtual Platform getTargetPlatform() { return Platform::OS_LINUX; }
};

} // namespace cocos2d
