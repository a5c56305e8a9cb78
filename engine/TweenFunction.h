#pragma once

namespace cocos2d {

// Easing curves over a progress t in 0..1; each maps 0 to 0 and 1 to 1.
namespace tweenfunc {

float linear(float t);
// t^rate
float easeIn(float t, float rate);
// t^(1/rate)
float easeOut(float t, float rate);
// 1/2 (2t)^rate below t = 1/2, 1 - 1/2 (2 - 2t)^rate above
float easeInOut(float t, float rate);
float quadraticIn(float t);
float quadraticOut(float t);
// 2t^2 below t = 1/2, 1 - 2(1 - t)^2 above
float quadraticInOut(float t);

} // namespace tweenfunc
} // namespace cocos2d
