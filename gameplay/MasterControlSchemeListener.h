#pragma once

// Hears which input device the master control scheme gives control to:
// one that was used while another had control (available), the one that
// now has it (activated), and the gamepad in control going away (lost).
// Each call names the scheme by its source id: 1 mouse, 2 keyboard,
// 4 gamepad.
class MasterControlSchemeListener {
public:
    virtual ~MasterControlSchemeListener() = default;
    virtual void onSchemeAvailable(int schemeId) = 0;
    virtual void onSchemeActivated(int schemeId) = 0;
    virtual void onSchemeLost(int schemeId) = 0;
};
