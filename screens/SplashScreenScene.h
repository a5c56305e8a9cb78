#pragma once

#include <cstdint>

#include "Scene.h"

// The first scene: the studio's mark on white while every image and sound
// is loaded into the engine's caches in one blocking step, kept up for a
// minimum time, then the main menu in its place. Shown once per run. The
// images start decoding on worker threads as soon as the mark is up, so
// the blocking step mostly uploads.
class SplashScreenScene : public cocos2d::Scene {
public:
    // Makes the splash the director's first scene.
    static void run();
    // Builds the screen and schedules the loading 0.2 s later.
    virtual void initScene();
    // Shows the pointer and puts the main menu in the splash's place, at
    // once, without a transition.
    static void showMainMenu();

    // Seconds between the splash appearing and the loading.
    static constexpr float kLoadDelay = 0.2f;
    // The loading keeps the mark up at least this long.
    static constexpr double kMinimumLoadSeconds = 0.8;

    // The scale that fits a logo of that width into 75 % of the window's
    // width; 1 when it fits already (the mark is never enlarged).
    static float logoScale(float logoWidth, float windowWidth);
    // Whole milliseconds still to wait after a load of `elapsed` seconds
    // (truncated; 0 once the minimum has passed).
    static int64_t remainingWaitMillis(double elapsed);
};
