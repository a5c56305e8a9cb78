#include "GLView.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Application.h"
#include "Director.h"
#include "FileUtils.h"
#include "InputTranslator.h"
#include "Log.h"
#include "Texture2D.h"

namespace cocos2d {

namespace {
GLView::GLContextAttrs s_contextAttrs;

bool listed(const char* list, const char* name)
{
    if (!list || !name)
        return false;
    for (const char* at = list; *at;) {
        size_t length = std::strcspn(at, ",");
        if (length == SDL_strlen(name) && SDL_strncasecmp(at, name, length) == 0)
            return true;
        at += length;
        if (*at == ',')
            ++at;
    }
    return false;
}

// SDL falls back to a driver without windows when no display exists; the
// game would then run unseen until killed. Only a run that asked for such
// a driver by name (the tests, a benchmark) may go on without a window.
bool windowlessDriverNotAskedFor()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0))
        return false;
    return !listed(SDL_GetHint(SDL_HINT_VIDEODRIVER), driver);
}

// The window is made for the renderer that will draw into it: an OpenGL
// renderer would otherwise make SDL destroy and recreate the window (a
// visible flash at start).
bool rendererWantsOpenGL()
{
    const char* wanted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    SDL_RendererInfo info;
    if ((!wanted || !*wanted) && SDL_GetNumRenderDrivers() > 0 && SDL_GetRenderDriverInfo(0, &info) == 0)
        wanted = info.name;
    return wanted && SDL_strncasecmp(wanted, "opengl", 6) == 0;
}

// The usable part of the window's display, and the window's frame
// (zero where the system doesn't say).
struct Screen {
    SDL_Rect usable{};
    int top = 0, left = 0, bottom = 0, right = 0;
};

bool screenOf(SDL_Window* window, Screen& screen)
{
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (display < 0)
        display = 0;
    if (SDL_GetDisplayUsableBounds(display, &screen.usable) != 0 || screen.usable.w <= 0 || screen.usable.h <= 0)
        return false;
    if (!window || SDL_GetWindowBordersSize(window, &screen.top, &screen.left, &screen.bottom, &screen.right) != 0)
        screen.top = screen.left = screen.bottom = screen.right = 0;
    return true;
}

// Where a window's drawing area of w x h goes so that the window, frame
// included, lies centred in the usable area; what can't fit hangs off the
// bottom right, never the title.
SDL_Point placeInside(const Screen& screen, int w, int h)
{
    auto centred = [](int start, int room, int before, int inside, int after) {
        return std::max(start + before, start + (room - (before + inside + after)) / 2 + before);
    };
    return SDL_Point{centred(screen.usable.x, screen.usable.w, screen.left, w, screen.right),
                     centred(screen.usable.y, screen.usable.h, screen.top, h, screen.bottom)};
}

} // namespace

void GLView::setGLContextAttrs(GLContextAttrs& attrs) { s_contextAttrs = attrs; }

GLView::GLContextAttrs GLView::getGLContextAttrs() { return s_contextAttrs; }

GLViewImpl::GLViewImpl() = default;

GLViewImpl::~GLViewImpl() { end(); }

GLViewImpl* GLViewImpl::createWithRect(const std::string& title, const Rect& rect, float frameZoomFactor)
{
    auto* view = new GLViewImpl();
    return autoreleaseIfInitialised(view, view->initWithRect(title, rect, frameZoomFactor, false));
}

GLViewImpl* GLViewImpl::createWithFullScreen(const std::string& title)
{
    auto* view = new GLViewImpl();
    return autoreleaseIfInitialised(view, view->initWithRect(title, Rect(), 1.0f, true));
}

GLViewImpl* GLViewImpl::create(const std::string& title)
{
    return createWithRect(title, Rect(0, 0, 960, 640), 1.0f);
}

bool GLViewImpl::initWithRect(const std::string& title, const Rect& rect, float frameZoomFactor, bool fullscreen)
{
    bool videoWasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!videoWasUp && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("GLView: no video: %s", SDL_GetError());
        return false;
    }
    if (windowlessDriverNotAskedFor()) {
        log("GLView: no display (only SDL's %s driver is available)", SDL_GetCurrentVideoDriver());
        if (!videoWasUp)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // The GL driver stays loaded while video is up, so closing one window
    // and opening the next (a display change) doesn't reload it.
    if (!videoWasUp && rendererWantsOpenGL())
        SDL_GL_LoadLibrary(nullptr);
    int width = int(std::lround(rect.size.width));
    int height = int(std::lround(rect.size.height));
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (fullscreen) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
            log("GLView: no display mode: %s", SDL_GetError());
            return false;
        }
        width = mode.w;
        height = mode.h;
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (width <= 0 || height <= 0)
        return false;
    float zoom = (frameZoomFactor > 0.0f && !fullscreen) ? frameZoomFactor : 1.0f;
    int windowWidth = int(std::lround(width * zoom)), windowHeight = int(std::lround(height * zoom));
    // Opened where it lies whole on the display; once its frame is known,
    // placeOnScreen makes room for that too.
    SDL_Point at{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED)};
    Screen screen;
    if (!fullscreen && screenOf(nullptr, screen))
        at = placeInside(screen, windowWidth, windowHeight);

    if (rendererWantsOpenGL())
        _window = SDL_CreateWindow(title.c_str(), at.x, at.y, windowWidth, windowHeight, flags | SDL_WINDOW_OPENGL);
    if (!_window) // no OpenGL here: the software renderer draws into a plain window
        _window = SDL_CreateWindow(title.c_str(), at.x, at.y, windowWidth, windowHeight, flags);
    if (!_window) {
        log("GLView: can't open a window: %s", SDL_GetError());
        return false;
    }
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!_renderer) {
        // Last resort: the software renderer (no custom blend modes).
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    // Frames go out with the display's refresh where the driver offers it;
    // where it doesn't, the frame loop's own pacing is all there is.
    if (_renderer && SDL_RenderSetVSync(_renderer, 1) != 0)
        SDL_ClearError();
    if (!_renderer) {
        log("GLView: no renderer: %s", SDL_GetError());
        SDL_DestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    _frameSize = Size(float(width), float(height));
    _fullscreen = fullscreen;
    _frameZoom = zoom;
    if (!fullscreen)
        placeOnScreen();
    fitPictureToWindow();
    return true;
}


Size GLViewImpl::getLargestWindowSize() const
{
    Screen screen;
    if (!_window || !screenOf(_window, screen))
        return Size::ZERO;
    const int w = screen.usable.w - screen.left - screen.right;
    const int h = screen.usable.h - screen.top - screen.bottom;
    if (w <= 0 || h <= 0)
        return Size::ZERO;
    return Size(float(w) / _frameZoom, float(h) / _frameZoom);
}

void GLViewImpl::setFrameSize(const Size& size)
{
    if (!_window || _fullscreen || size.width < 1.0f || size.height < 1.0f)
        return;
    _frameSize = Size(std::round(size.width), std::round(size.height));
    SDL_SetWindowSize(_window, int(std::lround(_frameSize.width * _frameZoom)),
                      int(std::lround(_frameSize.height * _frameZoom)));
    placeOnScreen();
    fitPictureToWindow();
}

void GLViewImpl::placeOnScreen()
{
    Screen screen;
    if (!_window || !screenOf(_window, screen))
        return;
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(_window, &w, &h);
    SDL_GetWindowPosition(_window, &x, &y);
    // SDL places the drawing area; the frame goes round it.
    const SDL_Point at = placeInside(screen, w, h);
    if (at.x != x || at.y != y)
        SDL_SetWindowPosition(_window, at.x, at.y);
}

void GLViewImpl::fitPictureToWindow()
{
    if (!_renderer || _frameSize.width <= 0.0f || _frameSize.height <= 0.0f)
        return;
    int pixelsWide = 0, pixelsHigh = 0;
    if (SDL_GetRendererOutputSize(_renderer, &pixelsWide, &pixelsHigh) != 0 || pixelsWide <= 0 || pixelsHigh <= 0)
        return;
    // Whatever size the window was given from outside (a window manager's
    // maximise or tiling), the picture keeps its proportions.
    const float scale = std::min(pixelsWide / _frameSize.width, pixelsHigh / _frameSize.height);
    SDL_RenderSetScale(_renderer, scale, scale);
    // The picture's area, in points of that scale.
    SDL_Rect picture;
    picture.w = int(std::lround(_frameSize.width));
    picture.h = int(std::lround(_frameSize.height));
    picture.x = int(std::floor((pixelsWide / scale - _frameSize.width) / 2.0f));
    picture.y = int(std::floor((pixelsHigh / scale - _frameSize.height) / 2.0f));
    SDL_RenderSetViewport(_renderer, &picture);
}

void GLViewImpl::end()
{
    for (auto& entry : _cursors)
        if (entry.second)
            SDL_FreeCursor(entry.second);
    _cursors.clear();
    if (_renderer) {
        if (Texture2D::getSDLRenderer() == _renderer)
            Texture2D::setSDLRenderer(nullptr);
        SDL_DestroyRenderer(_renderer);
        _renderer = nullptr;
    }
    if (_window) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
}

void GLViewImpl::hideCursor()
{
    _cursorVisible = false;
    SDL_ShowCursor(SDL_DISABLE);
}

void GLViewImpl::showCursor()
{
    _cursorVisible = true;
    SDL_ShowCursor(SDL_ENABLE);
}

bool GLViewImpl::setCursor(const std::string& filename, const Vec2& hotSpot)
{
    auto it = _cursors.find(filename);
    if (it == _cursors.end()) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
        SDL_Surface* image = path.empty() ? nullptr : IMG_Load(path.c_str());
        if (!image)
            return false;
        SDL_Cursor* cursor = SDL_CreateColorCursor(image, int(hotSpot.x), int(hotSpot.y));
        SDL_FreeSurface(image);
        // A driver without pointers (headless) has nothing to show: the
        // image was fine, so that is not a failure.
        it = _cursors.emplace(filename, cursor).first;
    }
    if (it->second)
        SDL_SetCursor(it->second);
    return true;
}

bool GLViewImpl::dropsClick(const SDL_Event& event)
{
    if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP)
        return false;
    const Uint32 bit = event.button.button < 32 ? 1u << event.button.button : 0u;
    if (_focusLost) {
        // A click on the window while another one has the focus only
        // brings the game back: it picks nothing. Without a window manager
        // nobody else gives the window its focus on a click, so ask for it.
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            _droppedButtons |= bit;
            if (_window)
                SDL_SetWindowInputFocus(_window);
        } else {
            _droppedButtons &= ~bit;
        }
        return true;
    }
    if (event.type == SDL_MOUSEBUTTONUP && (_droppedButtons & bit)) {
        // The release of a press that was dropped is no click either.
        _droppedButtons &= ~bit;
        return true;
    }
    return false;
}

void GLViewImpl::pollEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            Director::getInstance()->end();
            break;
        case SDL_RENDER_TARGETS_RESET:
            Director::getInstance()->renderTargetsReset();
            break;
        case SDL_RENDER_DEVICE_RESET:
            Director::getInstance()->renderDeviceLost();
            break;
        case SDL_WINDOWEVENT: {
            Application* app = Application::getInstance();
            switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                _focusLost = true;
                [[fallthrough]];
            case SDL_WINDOWEVENT_MINIMIZED:
                if (!_inBackground) {
                    _inBackground = true;
                    if (app)
                        app->applicationDidEnterBackground();
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                _focusLost = false;
                [[fallthrough]];
            case SDL_WINDOWEVENT_RESTORED:
                if (_inBackground) {
                    _inBackground = false;
                    if (app)
                        app->applicationWillEnterForeground();
                }
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (_window && event.window.windowID == SDL_GetWindowID(_window)) {
                    if (Director::getInstance()->getOpenGLView() == this)
                        Director::getInstance()->windowResized();
                    else
                        fitPictureToWindow();
                }
                break;
            case SDL_WINDOWEVENT_LEAVE:
                // The pointer went outside: the game hears where it went.
                // Coming back needs nothing here: SDL reports the position
                // it comes in at as a move.
                if (_window && event.window.windowID == SDL_GetWindowID(_window))
                    dispatchSDLEvent(event);
                break;
            case SDL_WINDOWEVENT_CLOSE:
                Director::getInstance()->end();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
                // Its pixels may be gone: the next frame is shown whatever it draws.
                Director::getInstance()->presentNextFrame();
                break;
            default:
                break;
            }
            break;
        }
        default:
            if (!dropsClick(event))
                dispatchSDLEvent(event);
            break;
        }
    }
}

} // namespace cocos2d
