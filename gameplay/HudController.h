#pragma once

#include <functional>
#include <map>
#include <memory>

#include "Geometry.h"
#include "Vec2.h"
#include "gameplay/MasterControlSchemeListener.h"
#include "world/GameObjectActionListener.h"

namespace cocos2d {
class Label;
class Node;
class Sprite;
} // namespace cocos2d
class BioMenuPopup;
class BioNotificationManager;
class GameDirector;
class GameObject;
class GameObjectManager;
class GameWorldLayer;
class HealthBarLayer;
struct Popup;

// Everything of a run drawn over the world: the score in the top-right
// corner with a bump on each gain and "+N" where it was earned, the red
// damage flash, the row of health pips, markers on the screen border for
// drones and zones out of view, toasts at the bottom (tutorial popups and
// device hints) and the notice when the gamepad in control goes away. It
// hears the game objects through the object manager and the input devices
// as the master control scheme's listener.
class HudController : public GameObjectActionListener, public MasterControlSchemeListener {
public:
    // Hears contacts without reading where they touch: no contact point
    // is worked out for it.
    bool wantsContactPoint() const override { return false; }
    // (notification manager, notification state entered: 1 slide in, 3 slide out)
    using NotificationStateCallback = std::function<void(BioNotificationManager*, int)>;
    // (the popup, the device that closed it: 0 none, 1 mouse, 2 keyboard, 3 gamepad, 4 touch)
    using PopupCloseCallback = std::function<void(BioMenuPopup*, int)>;

    // Toasts of this kind are device hints; only the latest one waits.
    static constexpr int kSchemeNotification = 1;
    // Score text and its outline (also the "+N" popups').
    static const cocos2d::Color4B kScoreColour;
    static const cocos2d::Color4B kOutlineColour;

    explicit HudController(GameDirector* director);
    ~HudController() override;
    HudController(const HudController&) = delete;
    HudController& operator=(const HudController&) = delete;

    // Joins `manager`'s listeners (leaving the previous one's).
    void setManager(GameObjectManager* manager);
    void setWorldLayer(GameWorldLayer* layer);
    // Builds the HUD on `layer` (the scene's HUD layer) for the visible size.
    void init(cocos2d::Node* layer, const cocos2d::Size& size);
    // Once per frame with the frame time: the indicators follow the view.
    void update(float dt);
    // Takes everything down; init builds it again.
    void clear();

    // The run's total without time bonus, the points just added and where
    // (world position, or null for no "+N").
    void onScore(long total, long points, const cocos2d::Vec2* where);
    // The red flash of a hit; a new hit starts it again.
    void flashDamage();

    // A tutorial popup: the callbacks hear the states the toast enters
    // (1 slide in, 3 slide out).
    void showPopup(Popup* popup, NotificationStateCallback first, NotificationStateCallback second, bool urgent);
    // A modal notice that stays until a key, button or touch closes it;
    // replaces one that is open.
    void showModalPopup(const Popup& popup, PopupCloseCallback onClose);
    // Makes the toast that is showing leave at once.
    void finishShownNotification();

    // While held, no queued notification starts (paused or warming up).
    void setNotificationsHeld(bool held);
    bool areNotificationsHeld() const { return notificationsHeld; }

    // ---- off-screen indicators ----
    // True when the object is off screen now; false for no such object.
    bool addIndicator(int id, bool showWhenDisabled);
    void removeIndicator(int id);
    bool isOnScreen(GameObject* object) const;
    // Where the line from the view centre to `position` (world) leaves the
    // screen, in HUD coordinates, and which edge (0 top, 1 right, 2
    // bottom, 3 left; -1 and (0, 0) on screen).
    cocos2d::Vec2 computeEdgePoint(const cocos2d::Vec2& position, int* edge) const;
    void pulseIndicator(int id);

    // ---- the input devices (master control scheme) ----
    void onSchemeAvailable(int schemeId) override;
    void onSchemeActivated(int schemeId) override;
    void onSchemeLost(int schemeId) override;

    // ---- GameObjectActionListener ----
    void onDestroyed(int id) override;
    void onSpawned(int spawnerId, int newId, const GameObject::Spec* spec) override;

    // ---- what the HUD shows, for its owners and tests ----
    cocos2d::Node* getLayer() const { return layer; }
    HealthBarLayer* getHealthBar() const { return healthBar; }
    cocos2d::Label* getScoreLabel() const { return scoreLabel; }
    cocos2d::Sprite* getDamageOverlay() const { return damageOverlay; }
    BioNotificationManager* getNotifications() const { return notifications; }
    BioMenuPopup* getModalPopup() const { return modalPopup; }
    // The node of an id's indicator (marker tag 1, ring tag 2), or null.
    cocos2d::Node* getIndicatorNode(int id) const;
    bool hasIndicator(int id) const { return indicatedObjects.count(id) != 0; }
    float getEdgeBlinkTimer(int edge) const { return edgeBlinkTimers[edge]; }
    // The last total handed over, and the gains waiting for a bump.
    long getShownTotal() const { return shownTotal; }
    long getPendingTotal() const { return pendingTotal; }
    long getPendingPoints() const { return pendingPoints; }
    int getDamageFlashes() const { return damageFlashes; }

    static constexpr int kMarkerTag = 1;
    static constexpr int kRingTag = 2;

private:
    void createDamageOverlay();
    void createScoreLabel();
    void makeScoreBump(long total, long points);
    void buildPopupContent(cocos2d::Node* content, const std::string& text, const std::string& icon, float scale);
    // A device hint or confirmation: replaces any waiting one and cuts the
    // one shown short.
    void pushSchemeNotification(int schemeId, bool activated);
    cocos2d::Vec2 toHud(const cocos2d::Vec2& world) const;
    cocos2d::Vec2 viewCentre() const;
    cocos2d::Node* makeIndicatorNode(int type) const;
    // The layer the indicators are drawn in, made with the first one.
    cocos2d::Node* indicatorLayerOnHud();

    float edgeBlinkTimers[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GameDirector* director;
    GameObjectManager* manager = nullptr;  // retained
    GameWorldLayer* worldLayer = nullptr;  // retained
    cocos2d::Node* layer = nullptr;        // retained
    // On `layer`: every marker is drawn, then every ring, so a crowd of
    // overlapping indicators goes out in two batches, not two apiece.
    cocos2d::Node* indicatorLayer = nullptr; // retained
    HealthBarLayer* healthBar = nullptr;   // retained
    cocos2d::Label* scoreLabel = nullptr;  // retained
    cocos2d::Sprite* damageOverlay = nullptr; // retained
    cocos2d::Size size;
    float unit = 0.0f;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    bool notificationsHeld = false;
    BioMenuPopup* modalPopup = nullptr;           // owned
    BioNotificationManager* notifications = nullptr; // owned
    std::map<int, GameObject*> indicatedObjects;    // retained
    std::map<int, cocos2d::Node*> indicatorNodes;   // retained
    std::map<int, bool> showWhenDisabledFlags;
    std::map<int, float> distances;
    long pendingTotal = 0;
    long pendingPoints = 0;
    long shownTotal = 0;
    int damageFlashes = 0;
};
