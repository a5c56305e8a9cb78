#pragma once

namespace cocos2d {

// Shows a message to the player and waits until it is dismissed. Works
// before any window exists. Goes to standard error instead when there is no
// display, when the dialog can't be shown, or always when the environment
// sets TESSIVAR_MESSAGEBOX_STDERR=1 (tests: a real dialog would block).
void MessageBox(const char* message, const char* title);

} // namespace cocos2d
