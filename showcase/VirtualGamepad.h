#pragma once

#include <SDL.h>

namespace showcase {

// A gamepad made of nothing: SDL's virtual joystick, typed as a game
// controller, so the game sees it arrive, move, press and leave exactly as
// it would a real one (the virtual display has none).
class VirtualGamepad {
public:
    ~VirtualGamepad() { detach(); }

    bool attach();
    void detach();
    bool isAttached() const { return joystick != nullptr; }
    // Left stick in -1..1 (y down, as SDL reports it).
    void setLeftStick(float x, float y);
    void setButton(SDL_GameControllerButton button, bool down);

private:
    int deviceIndex = -1;
    SDL_Joystick* joystick = nullptr;
};

} // namespace showcase
