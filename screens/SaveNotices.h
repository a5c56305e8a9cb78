#pragma once

#include <string>
#include <vector>

#include "app/SettingsStore.h"

class BioMenu;
class TessivarMenuScene;

// What the player is told on screen when their files are at risk: progress
// kept in a temporary folder, a damaged file set aside, a folder that can't
// be written. Each is a notice page over the first menu screen at rest
// (after any toast it plays), one at a time, until the player presses OK;
// the terminal has its own line for each as well.

// Hears the settings store from now on; what it told before waits for the
// first menu screen. Called once at start-up, before the first menu.
void installSaveNotices();

// The notice's text, with a folder in the player's home written "~/...".
std::string saveNoticeText(const SettingsStore::Notice& notice);
std::string writeFailureText(const std::string& folder);
// Several best scores set aside at once are told together: the titles of
// their levels, and the folder of the first.
std::string damagedRecordsText(const std::vector<std::string>& levels, const std::string& folder);

// The notice page up on the scene, or null.
BioMenu* shownSaveNotice(TessivarMenuScene* scene);
