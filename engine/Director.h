#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Geometry.h"
#include "Types.h"

struct SDL_Texture;

namespace cocos2d {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

// Runs the scenes: a stack of scenes, the running one drawn every frame.
// Scene changes asked for during a frame take effect at the next frame,
// after the updates and before drawing.
class Director {
public:
    static Director* getInstance();

    // ---- scenes ----
    void runWithScene(Scene* scene);
    // Replaces the top of the stack; the old top is cleaned up.
    void replaceScene(Scene* scene);
    // Covers the running scene, which keeps its state (no cleanup).
    void pushScene(Scene* scene);
    // Uncovers the scene below; the popped scene is cleaned up. Popping the
    // last scene ends the director.
    void popScene();
    // Pops the top scene (it is cleaned up when it leaves) and shows the
    // scene below through what `wrap` makes of it, typically a transition
    // towards it, which takes that scene's place on the stack. Popping the
    // last scene ends the director instead.
    void popSceneWithTransition(const std::function<Scene*(Scene* below)>& wrap);
    Scene* getRunningScene() const { return _runningScene; }
    // The scene that takes over at the next frame, or null.
    Scene* getNextScene() const { return _nextScene; }
    bool isNextScenePending() const { return _nextScene != nullptr; }
    size_t getSceneCount() const { return _scenesStack.size(); }
    // Whether the last scene change asked for took a scene off the stack
    // (pop, replace) rather than covering it (push).
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }
    // Whether the scene is on the stack (shown or covered).
    bool isSceneInStack(const Scene* scene) const;

    // Ends the run: the loop returns after the current frame.
    void end();
    bool isEnded() const { return _ended; }

    // ---- frames ----
    // One frame with the time measured from the previous one (the
    // application's loop), or with a given dt (tests, benchmarks).
    void mainLoop();
    void mainLoop(float dt);
    // Stop and start updating and drawing (the window in the background).
    void stopAnimation();
    void startAnimation();
    bool isAnimationStopped() const { return _animationStopped; }
    void setAnimationInterval(double interval);
    double getAnimationInterval() const { return _animationInterval; }
    // Frame statistics (frames per second, draw calls, triangles), logged
    // once a second while on.
    void setDisplayStats(bool display) { _displayStats = display; }
    bool isDisplayStats() const { return _displayStats; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    float getDeltaTime() const { return _deltaTime; }
    // The colour the frame is cleared with before the scene draws.
    void setClearColor(const Color4B& color) { _clearColor = color; }

    // Leaves every scene (exit and cleanup) and clears all scheduled work,
    // actions and listeners; the view stays. Run by the application when
    // its loop ends, and by tests between cases.
    void purge();

    // ---- view and services ----
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _view; }
    // The view's window changed size: the picture is fitted to it again
    // (the design size stays) and drawing follows.
    void windowResized();
    // The window must show the next frame even when it draws as the last
    // one did (it was uncovered, or its pixels were lost).
    void presentNextFrame() { _presentNext = true; }
    // The renderer's render targets lost their pixels: every cached
    // picture and transition target is made again, and the next frame is
    // shown.
    void renderTargetsReset();
    // The renderer lost its device and every texture with it: the game
    // says so (message box and log) and ends without drawing again.
    void renderDeviceLost();
    // Frames drawn and frames that differed and were shown (counters).
    unsigned getPresentedFrames() const { return _presentedFrames; }
    // Window size in points (the design size; the view may scale it).
    Size getWinSize() const { return _winSize; }
    Size getWinSizeInPixels() const { return _winSize; }
    Size getVisibleSize() const { return _winSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Renderer* getRenderer() const { return _renderer; }
    TextureCache* getTextureCache() const { return _textureCache; }

    // The last drawn frame, read back (RGBA rows top to bottom) or saved.
    // Frames go straight to the window; asking for pixels draws the shown
    // scene once more into an offscreen target and reads that.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);
    bool saveFrame(const std::string& pngPath);

private:
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void setNextScene();
    void drawScene();
    void returnFreedMemory();
    // Draws the running scene after `start` (which readies the target),
    // again when a pass drew a cached picture's guest out of place.
    void drawPasses(const std::function<void()>& start);
    void logStats();
    void releaseFrameTarget();
    // Draws the running scene into the capture target, left pushed on the
    // renderer; false (nothing pushed) without a renderer or target.
    bool drawFrameOffscreen();
    // Scenes taken off the stack; those that are not the running scene are
    // cleaned up and released when the next scene takes over.
    void retire(Scene* scene);
    void retireScenes(Scene* handled);

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
    TextureCache* _textureCache;
    Renderer* _renderer = nullptr;
    GLView* _view = nullptr;
    SDL_Texture* _captureTarget = nullptr; // made on the first read-back
    Size _winSize;

    std::vector<Scene*> _scenesStack; // retained
    std::vector<Scene*> _retired;     // retained
    Scene* _runningScene = nullptr;   // retained
    Scene* _nextScene = nullptr;      // not retained: the stack holds it
    bool _sendCleanupToScene = false;

    bool _ended = false;
    bool _animationStopped = false;
    bool _nextDeltaTimeZero = true;
    double _animationInterval = 1.0 / 60.0;
    double _lastFrameTime = 0.0;
    float _deltaTime = 0.0f;
    unsigned int _totalFrames = 0;
    bool _displayStats = false;
    bool _presentNext = true;
    bool _freedSceneMemory = false; // a scene was let go this frame
    unsigned _presentedFrames = 0;
    double _statsSince = 0.0;
    unsigned int _statsFrames = 0;
    Color4B _clearColor{0, 0, 0, 255};
};

} // namespace cocos2d
