#pragma once

#include <map>

#include "gameplay/ControlScheme.h"
#include "gameplay/MasterControlSchemeListener.h"

// Owns the keyboard, mouse and gamepad schemes and gives control of the
// player to one at a time. A device used while another has control is
// offered; its activation input (a second press for a device not offered
// yet) takes control. Losing the gamepad in control locks the choice until
// any device is pressed. The listener (the HUD) hears every change.
class MasterControlScheme : public ControlScheme, public ControlSchemeActionListener {
public:
    explicit MasterControlScheme(MasterControlSchemeListener* listener);
    ~MasterControlScheme() override;

    void setTarget(PlayerController* target) override;
    void reset() override;
    void setEnabled(bool enabled) override;
    void update(float dt) override;
    void pause() override;
    void resume() override;

    void switchTo(ControlScheme* scheme);
    // Ids with no scheme (0, 3) drop control.
    void switchToSource(int sourceId);
    ControlScheme* getScheme(int sourceId) const;
    ControlScheme* getActiveScheme() const { return activeScheme; }
    // The id of the scheme in control, 0 for none.
    int getActiveSourceId() const;
    bool isLocked() const { return locked; }

    void onActivity(ControlScheme* scheme) override;
    void onPress(ControlScheme* scheme) override;
    void onLost(ControlScheme* scheme) override;

private:
    bool locked = false;
    bool running = false;
    ControlScheme* activeScheme = nullptr;
    ControlScheme* lastScheme = nullptr;
    MasterControlSchemeListener* listener;
    std::map<int, ControlScheme*> schemes; // owned
};
