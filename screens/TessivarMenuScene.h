#pragma once

#include <functional>
#include <list>
#include <string>

#include "menu/BioMenuScene.h"

namespace cocos2d {
class SpriteExt;
}
class BioNotificationManager;
struct Gfx;

// The base of every menu screen of the game (main menu, pause, results):
// a tinted background under three tiled patterns that drift on their own
// and shift with the menus' zoom and slide, toasts in the game's style, a
// notice when a gamepad comes or goes and, on request, the plasma counter
// in the top-right corner. Each screen builds its menus in buildMenu.
class TessivarMenuScene : public BioMenuScene {
public:
    explicit TessivarMenuScene(bool withPlasmaCounter);
    ~TessivarMenuScene() override;

    // Builds the screen's menus; calls buildBackground once.
    virtual void buildMenu() = 0;
    // The background layers, then the plasma counter when asked for.
    void buildBackground();

    void onEnter() override;
    void onExit() override;
    // The transitions, then (while still active) the scene's clock and its
    // updaters.
    void update(float dt) override;
    void onStateEnter(BioMenuStateId id) override;
    cocos2d::Vec2 getRootOffset() override;
    void onGamepadConnected(cocos2d::Controller* controller) override;
    void onGamepadDisconnected(cocos2d::Controller* controller) override;

    // A toast now, in place of whatever waits (the one playing slides out).
    // Only while the scene is on screen (between onEnter and onExit);
    // otherwise there is nowhere to show it and it is dropped. The icon
    // may be null.
    void showNotification(const std::string& text, const Gfx* icon);

    // A short pop in (or out) of the plasma counter; nothing without a
    // counter or when it already is as asked.
    void showPlasmaCounter();
    void hidePlasmaCounter();
    // Shows the stored "plasma_count" in the counter, when there is one.
    void refreshPlasmaCounter();

    // A sprite of the image covering the visible area, its pattern repeated
    // every `tile` points and shifted every frame with the root offset
    // (times `drift`) and the zoom (raised to `zoomExponent`).
    cocos2d::SpriteExt* addTiledLayer(cocos2d::Node* parent, const std::string& image, float zoomExponent,
                                      const cocos2d::Size& tile, float drift);

    // The bottom page's rings while they stand still (the menus at rest);
    // else null.
    cocos2d::Node* stillRings() const;

    std::list<std::function<void()>> updaters; // run every active frame, in order
    cocos2d::Vec2 wobbleOffset;
    float elapsed = 0.0f;
    BioNotificationManager* notificationManager = nullptr; // owned, between onEnter and onExit
    bool withPlasmaCounter;
    cocos2d::Node* plasmaCounter = nullptr; // a child of the scene, or null

    // Seconds of the counter's pop.
    static constexpr float counterPopSeconds = 0.1f;
};
