#pragma once

// The start of the program, before the application exists: the save
// folder, the store client, and the comment that heads every crash report.

// Claims the save folder for this copy of the game, before anything in it
// is read or written. False when another running copy uses it: the player
// has been told (a message titled "Tessivar") and the program ends with -1.
// A folder that can't be locked or written (read-only, say) still lets the
// game run: the saves in it load, and a folder that can't be written is
// told on the terminal and, once a menu is up, on screen.
bool claimSaveFolder();

// Brings the store client up with its controller interface. True when the
// game may go on; otherwise the player has been told why (a message titled
// "Steam Error") and the program ends with -1.
bool startSteam();

// Sets the crash reports' comment now and again whenever the last level
// played changes: "Version: 1.1.5 (20170211), Last level = (none)".
void keepCrashCommentCurrent();
