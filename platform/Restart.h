#pragma once

#include <string>

namespace platform {

// Shown when the game can't start itself again.
extern const char* const kRestartMessage; // "The game must be restarted to apply this change."

// The program's own file when it still resolves and may be executed, or "".
std::string ownExecutable();

// Asks for a restart once the engine loop has ended and the normal teardown
// has run. When the program's own file can't be run again, shows
// kRestartMessage under the title and returns false: the game keeps running.
bool requestRestart(const char* title);
bool isRestartRequested();

// For main, after the teardown: when a restart was asked for, replaces the
// process with a new instance given the same arguments. Returns only when no
// restart was asked for, or when the exec failed (the message then shown).
void restartIfRequested(char** argv, const char* title);

} // namespace platform
