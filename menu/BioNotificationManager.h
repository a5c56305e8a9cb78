#pragma once

#include <functional>
#include <list>
#include <string>

#include "app/StateMachine.h"
#include "menu/BioNotification.h"

namespace cocos2d {
class Node;
}

// Plays toasts one at a time on a host node: takes the front of its queue,
// adds the toast's node to the host, slides it in, shows it for its time,
// slides it out, deletes it and takes the next. Driven by a per-frame
// callback it schedules on the host under its key, so it runs while the
// host runs. Each menu scene has one on its menu root; the HUD has another.
class BioNotificationManager : public StateMachine<BioNotificationStateId>::Listener {
public:
    using NotificationState = StateMachine<BioNotificationStateId>::State;

    BioNotificationManager(cocos2d::Node* host, std::string key);
    BioNotificationManager(const BioNotificationManager&) = delete;
    BioNotificationManager& operator=(const BioNotificationManager&) = delete;

    void onStateEnter(BioNotificationStateId) override {}
    void onStateExit(BioNotificationStateId) override {}
    void onStateUpdate(BioNotificationStateId, float) override {}
    // Stops the callback and deletes every toast, the current one included
    // (their nodes leave the host).
    virtual ~BioNotificationManager();

    // Takes ownership. An urgent toast goes first in the queue and, while a
    // toast plays, decides whether that one is cut short (skip true) or
    // left to finish (skip false, which also withdraws an earlier cut).
    // Others wait at the back.
    void push(BioNotification* notification, bool urgent, bool skip);
    // Deletes every waiting toast the predicate accepts; the one playing
    // is left alone.
    void removeIf(std::function<bool(BioNotification*)> predicate);
    // Deletes every waiting toast; the one playing plays on.
    void clear();

    BioNotificationStateId getStateId() const;

    std::list<BioNotification*> queue; // owned, front first
    BioNotification* current = nullptr; // owned; null while idle
    StateMachine<BioNotificationStateId> machine;
    // Ends the current toast's shown phase at once.
    bool skipCurrent = false;
    // Ends the current toast's slide in at once (it then stands in place).
    bool skipSlideIn = false;
    // While set no new toast starts; one already playing finishes.
    bool paused = false;
    cocos2d::Node* host; // retained
    std::string key;

    static constexpr int toastZ = 1000;

private:
    void buildStates();
};
