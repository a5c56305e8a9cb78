#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "Types.h"

// The build's identity, the shared colours, the score-category names and
// the other small constants the game's source files share.

// ---- identity ----
// The version is the build's (CMake's project version), the one the
// package and the software-centre entry carry too.
#ifndef TESSIVAR_VERSION
#error "TESSIVAR_VERSION comes from the build: link the target tessivar_game"
#endif
inline constexpr const char* buildVersion = TESSIVAR_VERSION;
inline constexpr const char* buildDate = "20170211";
// What a stored version reads as when it is absent at the comparison.
inline constexpr const char* unknownVersionText = "unknown";
// The path of the game's page on the social network.
inline constexpr const char* socialPagePath = "TessivarTheGame";

// The title of the level last loaded, for crash reports; "(none)" until the
// first level is loaded.
const std::string& getLastLevelName();
// Set by the arena loader before every load. Tells the observer (the entry
// point keeps the crash comment current with it).
void setLastLevelName(const std::string& title);
void setLastLevelNameObserver(std::function<void(const std::string&)> observer);
// "Version: 1.1.5 (20170211), Last level = KOBASA"
std::string buildCrashComment();

// ---- palette ----
inline constexpr cocos2d::Color3B paletteBlue{20, 40, 240};
inline constexpr cocos2d::Color3B paletteViolet{50, 40, 248};
inline constexpr cocos2d::Color4B menuTextColor{149, 47, 92, 255};
inline constexpr cocos2d::Color4B menuOutlineColor{101, 15, 44, 255};
inline constexpr cocos2d::Color4B greenTextColor{0, 194, 0, 255};
inline constexpr cocos2d::Color4B greenOutlineColor{57, 180, 57, 255};

// ---- score categories: the names points reach the scoreboard under ----
inline constexpr const char* scoreHealthBonus = "health_bonus";
inline constexpr const char* scoreProximity = "proximity";
inline constexpr const char* scoreNearMisses = "near misses";
inline constexpr const char* scoreKills = "kills";
inline constexpr const char* scoreStunKills = "stun kills";
inline constexpr const char* scoreComboKills = "combo kills";
inline constexpr const char* scoreBubblePop = "bubble pop";
inline constexpr const char* scoreDebrisPop = "debris pop";
inline constexpr const char* scoreAvoidDroneBurst = "avoid drone burst";
inline constexpr const char* scoreSpecialZoneBonus = "special zone bonus";
inline constexpr const char* scoreSpecialZoneFinish = "special zone finish";
inline constexpr const char* scorePlasma = "plasma";
inline constexpr const char* scoreWaveEnd = "wave end";

// The player's plasma balance in the settings store.
inline constexpr const char* plasmaCountKey = "plasma_count";

// The categories scripts name by key, up to the entry without a key.
struct ScriptScoreCategory {
    const char* key;
    std::string name;
};
extern const ScriptScoreCategory scriptScoreCategories[3];

// ---- analytics: the events the game reports at a few points of play ----
inline constexpr const char* analyticsCategoryGameFlow = "game_flow";
inline constexpr const char* analyticsError = "error";
inline constexpr const char* analyticsStartGame = "start_game";
inline constexpr const char* analyticsBacteriaSelected = "bacteria_selected";
inline constexpr const char* analyticsRestart = "restart";
inline constexpr const char* analyticsTryAgain = "try_again";
inline constexpr const char* analyticsGiveUp = "give_up";
inline constexpr const char* analyticsEndGameSuccess = "end_game_success";
inline constexpr const char* analyticsEndGameFail = "end_game_fail";
inline constexpr const char* analyticsNewHighscore = "new_highscore";
inline constexpr const char* analyticsShowShop = "show_shop";
// No analytics service is wired up: the events go nowhere.
inline void trackEvent(const std::string& event, const std::string& category) {}

// ---- menu items ----
// The idle pulse of menu items: a 5-second breathing between 1.00 and 1.04
// around a resting size of 1.02.
inline float itemIdleScale(float elapsed)
{
    return std::sin(elapsed * 2.0f * static_cast<float>(M_PI) / 5.0f) * 0.02f + 1.02f;
}

// The idle animation of a menu item: the given floating animation first,
// then the pulse on the item's node. Generic over the menu item type so
// that the menus instantiate it with their own item and floating animation.
template <typename Item>
std::function<void(Item*, float, float)> makeItemIdleAnimation(std::function<void(Item*, float, float)> floating)
{
    return [floating](Item* item, float dt, float elapsed) {
        if (floating)
            floating(item, dt, elapsed);
        item->getNode()->setScale(itemIdleScale(elapsed));
    };
}
