#pragma once

#include "screens/MainMenuScene.h"

class BioMenuObject;

// The main menu of the desktop game: the settings page (volume, display
// mode and, in a window, the resolution page), the rings of level buttons
// with their locks, prices, highlights and trophies, the shop, and the way
// back to the settings after a display change restarted the game.
class DesktopMainMenuScene : public MainMenuScene {
public:
    // Made once, when the splash screen ends; autoreleased, menus built.
    static DesktopMainMenuScene* create();

    BioMenu* buildSettingsMenu(BioMenuButton* opener) override;
    BacteriaMenuSection* createBacteriaSection() override;
    void buildLevelRing(BioMenu* menu, int gameMode, World* world, const cocos2d::Vec2& position,
                        float size) override;
    // The first menu: the main menu, or straight back to the settings (or
    // resolution) page when a display change asked for it before the
    // restart. Each one-shot flag is cleared before anything is shown.
    void handleStartupFlags() override;
    // Zoom sounds, and the plasma counter where plasma matters.
    void onStateEnter(BioMenuStateId id) override;

    // The "Resolution" entry of the settings page, with its own page.
    void addResolutionItem(BioMenuScene* scene, BioMenu* menu, const cocos2d::Vec2& position, int index);

    BioMenuButton* settingsOpener = nullptr;
    BioMenuButton* resolutionItem = nullptr; // null in fullscreen
    BioMenu* resolutionMenu = nullptr;       // null in fullscreen

    // Node tags of a level button's extra parts.
    static constexpr int highlightTag = 100;
    static constexpr int trophyTag = 200;
    static constexpr int priceTag = 300;
    // Opacity of a locked Infect level.
    static constexpr uint8_t lockedOpacity = 96;

protected:
    DesktopMainMenuScene() = default;

private:
    struct Ring;
    // The ring's own background (its onCreate).
    static void createRingBackground(BioMenuObject* ring);
    // One level's button at a place of the ring.
    void addLevelButton(const Ring& ring, BioMenu* menu, const cocos2d::Vec2& position, Level* level);
    void decorateLevelButton(const Ring& ring, Level* level, BioMenuObject* button);
    void refreshLevelButton(const Ring& ring, Level* level, BioMenuObject* button);
};

// Resizes the node's content to `height`, keeping its proportions.
void fitContentHeight(cocos2d::Node* node, float height);
