#pragma once

#include <functional>
#include <set>

#include "Geometry.h"
#include "Vec2.h"
#include "gameplay/MasterControlSchemeListener.h"
#include "world/GameObjectActionListener.h"

namespace cocos2d {
class Node;
}
class BioNotificationManager;
class GameDirector;
class GameObjectManager;
class GameWorldLayer;
class HealthBarLayer;
struct Popup;

// Everything of a run drawn over the world: the score, the damage flash, the
// health bar, off-screen indicators, notifications and the gamepad-lost
// notice. It hears the game objects through the object manager and the
// input devices as the master control scheme's listener.
//
// For now each operation does the least that keeps a run correct: the health
// bar keeps its value, a scheme offer is recorded, a popup runs its state
// callbacks at once (so the director's slow motion starts and ends), and
// indicators are only remembered. The score label, the flash, the
// notifications and the indicators' drawing come with the HUD itself.
class HudController : public GameObjectActionListener, public MasterControlSchemeListener {
public:
    // (notification manager, notification state entered: 1 slide in, 3 slide out)
    using NotificationStateCallback = std::function<void(BioNotificationManager*, int)>;

    explicit HudController(GameDirector* director);
    ~HudController() override;
    HudController(const HudController&) = delete;
    HudController& operator=(const HudController&) = delete;

    // Joins `manager`'s listeners (leaving the previous one's).
    void setManager(GameObjectManager* manager);
    void setWorldLayer(GameWorldLayer* layer);
    // Builds the HUD on `layer` (the scene's HUD layer) for the visible size.
    void init(cocos2d::Node* layer, const cocos2d::Size& size);
    // Once per frame with the frame time.
    void update(float dt);
    // Takes everything down; init builds it again.
    void clear();

    // The run's total without time bonus, the points just added and where.
    void onScore(long total, long points, const cocos2d::Vec2* where);
    void flashDamage();
    HealthBarLayer* getHealthBar() const { return healthBar; }

    // A tutorial popup: the callbacks hear the notification's slide-in (1)
    // and slide-out (3).
    void showPopup(Popup* popup, NotificationStateCallback first, NotificationStateCallback second, bool urgent);
    bool addIndicator(int id, bool showWhenDisabled);
    void removeIndicator(int id);

    // While held, no queued notification starts (paused or warming up).
    void setNotificationsHeld(bool held);
    bool areNotificationsHeld() const { return notificationsHeld; }

    // ---- the input devices (master control scheme) ----
    void onSchemeAvailable(int schemeId) override;
    void onSchemeActivated(int schemeId) override;
    void onSchemeLost(int schemeId) override;
    // The last device offered (0 none), for the hints.
    int getOfferedScheme() const { return offeredScheme; }
    int getActivatedScheme() const { return activatedScheme; }
    int getLostScheme() const { return lostScheme; }

    // ---- GameObjectActionListener ----
    void onDestroyed(int id) override;

    cocos2d::Node* getLayer() const { return layer; }
    long getShownTotal() const { return shownTotal; }
    int getDamageFlashes() const { return damageFlashes; }
    bool hasIndicator(int id) const { return indicators.count(id) != 0; }

private:
    GameDirector* director;
    GameObjectManager* manager = nullptr; // retained
    GameWorldLayer* worldLayer = nullptr; // retained
    cocos2d::Node* layer = nullptr;       // retained
    HealthBarLayer* healthBar = nullptr;  // retained
    cocos2d::Size size;
    bool notificationsHeld = false;
    int offeredScheme = 0;
    int activatedScheme = 0;
    int lostScheme = 0;
    long shownTotal = 0;
    int damageFlashes = 0;
    std::set<int> indicators;
};
