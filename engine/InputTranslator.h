#pragma once

#include "Geometry.h"

union SDL_Event;

namespace cocos2d {

class EventDispatcher;

// The one place where SDL's input events become the engine's keyboard,
// mouse, touch and game-controller events. The view's event pump calls it
// for every event; events that are not input are ignored. The pointer
// leaving a window is a mouse move to where it went, outside the view. Events go to the
// director's event dispatcher, positions are converted into the points of
// the director's window size.
void dispatchSDLEvent(const SDL_Event& event);

// The same, with the dispatcher and the view's size in points given.
void dispatchSDLEvent(const SDL_Event& event, EventDispatcher* dispatcher, const Size& viewSize);

} // namespace cocos2d
