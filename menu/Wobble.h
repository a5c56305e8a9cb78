#pragma once

#include <functional>

#include "Vec2.h"

// A smooth random drift for the menus' idle floating: two sines per axis,
// one shared, so the offset loops without visibly repeating and stays
// within +-size on each axis. Each call draws a new path.
std::function<cocos2d::Vec2(float)> makeRandomWobble(float size, float period);
