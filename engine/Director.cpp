#include "Director.h"

#include <SDL.h>

#if defined(TESSIVAR_JEMALLOC)
#include <jemalloc/jemalloc.h>
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>

#include "ActionManager.h"
#include "EventDispatcher.h"
#include "GLView.h"
#include "Layer.h"
#include "Log.h"
#include "MessageBox.h"
#include "Renderer.h"
#include "Scene.h"
#include "Scheduler.h"
#include "Texture2D.h"
#include "TextureCache.h"
#include "Transition.h"
#include "Utils.h"

namespace cocos2d {

Director* Director::getInstance()
{
    // Lives for the whole process: nodes keep pointers to its services.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : _scheduler(new Scheduler()), _actionManager(new ActionManager()), _eventDispatcher(new EventDispatcher()),
      _textureCache(new TextureCache())
{
}

Director::~Director()
{
    purge();
    setOpenGLView(nullptr);
    _textureCache->release();
    _eventDispatcher->release();
    _actionManager->release();
    _scheduler->release();
}

// ---------------------------------------------------------------- scenes

void Director::runWithScene(Scene* scene)
{
    if (!scene)
        return;
    if (_runningScene || !_scenesStack.empty()) {
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene)
{
    if (!scene)
        return;
    if (_scenesStack.empty()) {
        pushScene(scene);
        return;
    }
    _sendCleanupToScene = true;
    scene->retain();
    retire(_scenesStack.back());
    _scenesStack.back() = scene;
    _nextScene = scene;
}

void Director::pushScene(Scene* scene)
{
    if (!scene)
        return;
    _sendCleanupToScene = false;
    scene->retain();
    _scenesStack.push_back(scene);
    _nextScene = scene;
}

void Director::popScene()
{
    popSceneWithTransition(nullptr);
}

void Director::popSceneWithTransition(const std::function<Scene*(Scene*)>& wrap)
{
    if (_scenesStack.empty())
        return;
    retire(_scenesStack.back());
    _scenesStack.pop_back();
    if (_scenesStack.empty()) {
        _nextScene = nullptr;
        end();
        return;
    }
    _sendCleanupToScene = true;
    Scene* below = _scenesStack.back();
    Scene* shown = wrap ? wrap(below) : below;
    if (shown && shown != below) {
        shown->retain();
        retire(below);
        _scenesStack.back() = shown;
    }
    _nextScene = _scenesStack.back();
}

bool Director::isSceneInStack(const Scene* scene) const
{
    return std::find(_scenesStack.begin(), _scenesStack.end(), scene) != _scenesStack.end();
}

void Director::retire(Scene* scene)
{
    // Takes over the stack's reference.
    _retired.push_back(scene);
}

void Director::retireScenes(Scene* handled)
{
    // Scenes that left the stack for good. The running scene and the scene
    // a transition fades out get their exit and cleanup on their own road;
    // any other leaving scene is cleaned up here. Release comes last, and
    // the list is taken first: a cleanup may change scenes again.
    std::vector<Scene*> retired;
    retired.swap(_retired);
    auto* transition = dynamic_cast<TransitionScene*>(_runningScene);
    for (Scene* scene : retired) {
        bool stillShown = scene == _runningScene || isSceneInStack(scene);
        bool fadingOut = transition && (transition->getOutScene() == scene || transition->getInScene() == scene);
        if (scene != handled && !stillShown && !fadingOut)
            scene->cleanup();
    }
    for (Scene* scene : retired)
        scene->release();
}

void Director::setNextScene()
{
    Scene* next = _nextScene;
    _nextScene = nullptr;
    Scene* old = _runningScene;
    if (next == old) {
        retireScenes(old);
        return;
    }
    auto* nextTransition = dynamic_cast<TransitionScene*>(next);
    // A transition takes care of the scene it fades out; any other change
    // ends the old scene here, and cleans it up when it left the stack for
    // good (a covered scene keeps its state).
    if (old && (!nextTransition || nextTransition->getOutScene() != old)) {
        old->onExitTransitionDidStart();
        old->onExit();
        if (!isSceneInStack(old))
            old->cleanup();
    }
    next->retain();
    _runningScene = next;
    retireScenes(old);
    if (old)
        old->release();
    // A scene that ends for good (not the one a transition starts to fade
    // out) leaves its memory free once this frame's pool is emptied.
    if (old && !nextTransition)
        _freedSceneMemory = true;
    // The scene a transition brought in is running already.
    if (!_runningScene->isRunning()) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

void Director::end() { _ended = true; }

// ---------------------------------------------------------------- frames

void Director::mainLoop()
{
    double now = utils::gettime();
    float dt = 0.0f;
    if (_nextDeltaTimeZero) {
        _nextDeltaTimeZero = false;
    } else {
        dt = float(std::max(0.0, now - _lastFrameTime));
    }
    _lastFrameTime = now;
    mainLoop(dt);
}

void Director::mainLoop(float dt)
{
    if (_ended)
        return;
    if (!_animationStopped) {
        _deltaTime = dt;
        // Actions run in real time, whatever scheduler a node uses.
        _actionManager->update(dt);
        _scheduler->update(dt);
        if (_nextScene)
            setNextScene();
        drawScene();
        ++_totalFrames;
        if (_displayStats)
            logStats();
    }
    AutoreleasePool::getCurrentPool()->clear();
    if (_freedSceneMemory) {
        _freedSceneMemory = false;
        returnFreedMemory();
    }
}

void Director::returnFreedMemory()
{
    // The allocator keeps what a run freed (its world, its pictures' pixels,
    // its sounds) for reuse, scattered between what lives on; over an
    // evening of runs that grows to hundreds of megabytes the game never
    // uses again. Handing the free pages back after each scene change keeps
    // the game's memory where one run leaves it.
#if defined(TESSIVAR_JEMALLOC)
    // jemalloc hands free pages back some seconds after they were freed,
    // and only while the program allocates; at a scene change, all at once.
    static const std::string purgeAll = "arena." + std::to_string(MALLCTL_ARENAS_ALL) + ".purge";
    mallctl(purgeAll.c_str(), nullptr, nullptr, nullptr, 0);
#elif defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void Director::drawScene()
{
    if (!_renderer)
        return;
    _renderer->resetStats();
    _renderer->beginFrame();
    // Straight to the window: no copy, no wait. A cross-fade draws its two
    // scenes offscreen itself; a read-back draws the frame again offscreen.
    // A frame that draws as the one shown (nothing moved by half a point)
    // is neither drawn nor shown: the window keeps showing the last one.
    drawPasses([this] {
        _renderer->holdWindowDraws();
        _renderer->clear(_clearColor);
    });
    const bool present = _renderer->finishWindowFrame(_presentNext);
    _presentNext = false;
    if (present) {
        SDL_RenderPresent(_view->getSDLRenderer());
        ++_presentedFrames;
    }
}

void Director::drawPasses(const std::function<void()>& start)
{
    // A pass that put a guest into a cached picture out of its place is
    // drawn again: the guest is then drawn where it stands. Each pass takes
    // at least one guest out, so a few passes always end it.
    for (int pass = 0;; ++pass) {
        start();
        CachedLayer::beginFrame();
        if (_runningScene)
            _runningScene->visit(_renderer, AffineTransform::IDENTITY, 0);
        if (CachedLayer::endFrame() || pass == 3)
            break;
    }
}

bool Director::drawFrameOffscreen()
{
    if (!_renderer)
        return false;
    if (!_captureTarget) {
        _captureTarget = SDL_CreateTexture(_view->getSDLRenderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                           int(_winSize.width), int(_winSize.height));
        if (!_captureTarget)
            return false;
        SDL_SetTextureBlendMode(_captureTarget, SDL_BLENDMODE_NONE);
    }
    // Nothing was updated since the last frame, so this is the frame that
    // was shown; the statistics stay those of the shown frame.
    const int drawCalls = _renderer->getDrawCalls(), triangles = _renderer->getDrawnTriangles();
    _renderer->pushTarget(_captureTarget, int(_winSize.width), int(_winSize.height));
    drawPasses([this] { _renderer->clear(_clearColor); });
    _renderer->flush();
    _renderer->restoreStats(drawCalls, triangles);
    return true;
}

void Director::logStats()
{
    ++_statsFrames;
    double now = utils::gettime();
    if (_statsSince == 0.0) {
        _statsSince = now;
        _statsFrames = 0;
        return;
    }
    if (now - _statsSince < 1.0)
        return;
    log("%.1f fps, %d draw calls, %d triangles", _statsFrames / (now - _statsSince),
        _renderer ? _renderer->getDrawCalls() : 0, _renderer ? _renderer->getDrawnTriangles() : 0);
    _statsSince = now;
    _statsFrames = 0;
}

void Director::stopAnimation() { _animationStopped = true; }

void Director::startAnimation()
{
    _animationStopped = false;
    _nextDeltaTimeZero = true; // the time away is not a frame
}

void Director::setAnimationInterval(double interval)
{
    if (interval > 0.0)
        _animationInterval = interval;
}

void Director::purge()
{
    _nextScene = nullptr;
    Scene* running = _runningScene;
    _runningScene = nullptr;
    if (running) {
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
    }
    // Every scene leaves for good.
    _retired.insert(_retired.end(), _scenesStack.begin(), _scenesStack.end());
    _scenesStack.clear();
    retireScenes(running);
    if (running)
        running->release();

    _scheduler->unscheduleAll();
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllEventListeners();
    _eventDispatcher->setEnabled(true);
    AutoreleasePool::getCurrentPool()->clear();
    _ended = false;
    _animationStopped = false;
    _nextDeltaTimeZero = true;
    _sendCleanupToScene = false;
}

// ---------------------------------------------------------------- view

void Director::releaseFrameTarget()
{
    if (_captureTarget) {
        SDL_DestroyTexture(_captureTarget);
        _captureTarget = nullptr;
    }
}

void Director::setOpenGLView(GLView* view)
{
    if (view == _view)
        return;
    if (view)
        view->retain();
    if (_view) {
        if (_renderer)
            _renderer->flush();
        releaseFrameTarget();
        delete _renderer;
        _renderer = nullptr;
        _textureCache->removeAllTextures();
        Texture2D::setSDLRenderer(nullptr);
        _view->release();
    }
    _view = view;
    _winSize = Size::ZERO;
    _presentNext = true;
    if (!_view || !_view->getSDLRenderer())
        return;

    SDL_Renderer* sdl = _view->getSDLRenderer();
    Texture2D::setSDLRenderer(sdl);
    _winSize = _view->getFrameSize();
    // The scene is laid out in points of the design size; the view scales
    // them into its window. (A scale and a viewport, not a logical size:
    // SDL then leaves pointer positions in window pixels, which the input
    // translation maps to points through the same placement.)
    _view->fitPictureToWindow();
    _renderer = new Renderer(sdl);
    _nextDeltaTimeZero = true;
}

void Director::renderTargetsReset()
{
    if (_renderer)
        _renderer->renderTargetsLost();
    // The capture target is drawn afresh at every read; dropping it is enough.
    releaseFrameTarget();
    _presentNext = true;
}

void Director::renderDeviceLost()
{
    // Every texture is gone with the device. Rather than show pictures
    // drawn from lost textures, the game ends, as when its window is closed.
    log("Director: the graphics device was reset and every texture was lost; ending");
    MessageBox("The graphics device was reset and the game's pictures were lost. The game will close now; "
               "please start it again.",
               "Graphics device reset");
    end();
}

void Director::windowResized()
{
    if (!_view)
        return;
    _view->fitPictureToWindow();
    if (_renderer)
        _renderer->windowChanged();
    _presentNext = true;
}

bool Director::readFrame(std::vector<uint8_t>& rgba, int& width, int& height)
{
    if (!drawFrameOffscreen())
        return _renderer && _renderer->readPixels(rgba, width, height);
    bool ok = _renderer->readPixels(rgba, width, height);
    _renderer->popTarget();
    return ok;
}

bool Director::saveFrame(const std::string& pngPath)
{
    if (!drawFrameOffscreen())
        return _renderer && _renderer->savePNG(pngPath);
    bool ok = _renderer->savePNG(pngPath);
    _renderer->popTarget();
    return ok;
}

} // namespace cocos2d
