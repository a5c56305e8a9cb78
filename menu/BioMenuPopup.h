#pragma once

#include <functional>

#include "app/StateMachine.h"
#include "menu/BioMenuObject.h"

namespace cocos2d {
class EventListenerController;
class EventListenerKeyboard;
class EventListenerMouse;
class EventListenerTouchOneByOne;
}

enum class BioMenuPopupStateId : int {
    Hidden = 0,  // off screen; the only state in which show works
    Opening = 1, // growing out of the centre
    Shown = 2,   // open, taking every input
    Closing = 3, // shrinking away
};

// A round modal panel that grows out of the screen centre, swallows every
// mouse, key, gamepad and touch event while it is open, closes on the first
// release of a button or key, shrinks away and then reports the device
// that closed it. The caller owns it, fills it through onCreate and hears
// the result through onClosed. A popup may be shown again once closed.
class BioMenuPopup : public BioMenuObject, public StateMachine<BioMenuPopupStateId>::Listener {
public:
    using ClosedCallback = std::function<void(BioMenuPopup*, BioInputSource)>;
    using PopupState = StateMachine<BioMenuPopupStateId>::State;

    // A panel of `sizeFactor` window diagonals (a pale disc inside the two
    // menu rings) that stays open for `timeout` seconds, or until input
    // when timeout is 0 or less. Owned by the caller (not reference counted).
    static BioMenuPopup* create(float timeout, float sizeFactor);

    BioMenuPopup(float sizeFactor, float timeout, cocos2d::Node* background);
    // Takes the node off screen and stops listening; onClosed is not called.
    ~BioMenuPopup() override;

    // The element's clock, then the phases. Run by the schedule show installs.
    void update(float dt) override;
    // A bare node centred on its place, holding the background.
    cocos2d::Node* createNode() override;

    // The opening and closing sounds.
    void onStateEnter(BioMenuPopupStateId id) override;
    void onStateExit(BioMenuPopupStateId) override {}
    void onStateUpdate(BioMenuPopupStateId, float) override {}

    // Adds the node at the centre of the screen over `parent` and opens it;
    // nothing unless the popup is hidden.
    void show(cocos2d::Node* parent);
    BioMenuPopupStateId getStateId() const;

    StateMachine<BioMenuPopupStateId> machine;
    // The device whose release closes the popup.
    BioInputSource source = BioInputSource::None;
    float timeout;
    // Heard once when the popup has closed, with the device that closed it
    // (None after a timeout); cleared before it runs.
    ClosedCallback onClosed;
    cocos2d::EventListenerMouse* mouseListener = nullptr;           // retained
    cocos2d::EventListenerTouchOneByOne* touchListener = nullptr;    // retained
    cocos2d::EventListenerKeyboard* keyboardListener = nullptr;      // retained
    cocos2d::EventListenerController* controllerListener = nullptr;  // retained

    static constexpr float growSeconds = 0.3f;
    static constexpr int popupZ = 50;

private:
    void buildStates();
    void makeListeners();
    void addListeners();
    void removeListeners();
    // The node goes; onClosed is heard at the end of this frame's update.
    void finish();
    void takeNodeAway();

    bool closedPending = false;
};
