#pragma once

#include <functional>

namespace cocos2d {
class Scene;
}
class TessivarScene;

// The scenes a run opens over itself, which live above gameplay/: the pause
// menu and the results. screens/ installs the makers at start-up (tests
// install their own). Unset, the run stays paused or ended and says so in
// the log.
struct RunScenes {
    // Each returns an autoreleased scene for the run, or null.
    std::function<cocos2d::Scene*(TessivarScene*)> makePauseScene;
    std::function<cocos2d::Scene*(TessivarScene*)> makeResultsScene;
};

extern RunScenes runScenes;
