#pragma once

// The start of the program, before the application exists: the store
// client, and the comment that heads every crash report.

// Brings the store client up with its controller interface. True when the
// game may go on; otherwise the player has been told why (a message titled
// "Steam Error") and the program ends with -1.
bool startSteam();

// Sets the crash reports' comment now and again whenever the last level
// played changes: "Version: 1.1.5 (20170211), Last level = (none)".
void keepCrashCommentCurrent();
