#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Geometry.h"
#include "Ref.h"

struct SDL_Cursor;
struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace cocos2d {

// The window the game draws into, and the pump for its events.
class GLView : public Ref {
public:
    // Pixel format wishes for the window's context (accepted; SDL's
    // renderer picks its own).
    struct GLContextAttrs {
        int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
        int depthBits = 24, stencilBits = 8;
    };
    static void setGLContextAttrs(GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // Size of the drawing area in points.
    virtual Size getFrameSize() const { return _frameSize; }
    virtual bool isFullscreen() const { return false; }

    // The largest drawing area a window can have and still lie whole in
    // the usable part of the display it is on (the desktop less its panels,
    // less the window's own frame); zero when that is unknown.
    virtual Size getLargestWindowSize() const { return Size::ZERO; }
    // Gives a window a new drawing area, placed whole on its display. Only
    // before the director takes the view: the scenes are laid out for the
    // frame size they start with.
    virtual void setFrameSize(const Size& size) {}

    // Fits the picture into the window as it is now: the frame size scaled
    // by one factor for both axes, centred, with bars of the clear colour
    // on the sides that are left over. The pointer is mapped back through
    // the same placement, so a click lands on what is drawn under it.
    virtual void fitPictureToWindow() {}

    // The pointer: shown or hidden, and the image it is drawn with. The
    // image survives hiding; showing brings it back.
    virtual void hideCursor() {}
    virtual void showCursor() {}
    bool isCursorVisible() const { return _cursorVisible; }
    // Loads the pointer image through the file search paths; the hot spot
    // is given in image pixels from the top left. False (pointer unchanged)
    // when the file can't be read.
    virtual bool setCursor(const std::string& filename, const Vec2& hotSpot = Vec2::ZERO) { return false; }

    // Reads pending window and input events: input goes to the event
    // dispatcher (the pointer leaving the window as a move to where it
    // went), focus changes to the application's hooks, a close request ends
    // the director.
    virtual void pollEvents() {}
    virtual void end() {}
    virtual bool isOpenGLReady() const { return _renderer != nullptr; }

    SDL_Window* getSDLWindow() const { return _window; }
    SDL_Renderer* getSDLRenderer() const { return _renderer; }

protected:
    GLView() = default;
    ~GLView() override = default;

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    Size _frameSize;
    bool _cursorVisible = true;
};

// The SDL window. Headless runs (SDL_VIDEODRIVER=offscreen) get the same
// OpenGL renderer without a display; a windowless driver that was not asked
// for by name (no display at all) is refused, so the game never runs unseen.
class GLViewImpl : public GLView {
public:
    // Null when the window or its renderer can't be made.
    static GLViewImpl* createWithRect(const std::string& title, const Rect& rect, float frameZoomFactor = 1.0f);
    static GLViewImpl* createWithFullScreen(const std::string& title);
    static GLViewImpl* create(const std::string& title);

    bool isFullscreen() const override { return _fullscreen; }
    Size getLargestWindowSize() const override;
    void setFrameSize(const Size& size) override;
    void fitPictureToWindow() override;
    void hideCursor() override;
    void showCursor() override;
    bool setCursor(const std::string& filename, const Vec2& hotSpot = Vec2::ZERO) override;
    void pollEvents() override;
    void end() override;

    GLViewImpl();
    ~GLViewImpl() override;

protected:
    bool initWithRect(const std::string& title, const Rect& rect, float frameZoomFactor, bool fullscreen);
    // Centres a window in the usable part of its display, its frame
    // included.
    void placeOnScreen();
    // Whether a mouse button event is one of the clicks that must not act
    // (see _focusLost).
    bool dropsClick(const SDL_Event& event);

    bool _fullscreen = false;
    float _frameZoom = 1.0f; // window pixels per point, windowed
    bool _inBackground = false;
    // Focus went to another window and has not come back yet: clicks made
    // meanwhile are dropped, with the releases of the presses dropped.
    bool _focusLost = false;
    uint32_t _droppedButtons = 0; // one bit per mouse button
    std::map<std::string, SDL_Cursor*> _cursors;
};

} // namespace cocos2d
