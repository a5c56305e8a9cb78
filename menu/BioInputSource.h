#pragma once

// The device behind a menu action: a press, a step back, a closed popup.
enum class BioInputSource : int {
    None = 0, // no device: closed without input, or not known yet
    Mouse = 1,
    Keyboard = 2,
    Gamepad = 3,
    Touch = 4,
};
