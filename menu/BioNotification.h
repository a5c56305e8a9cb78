#pragma once

#include <functional>

#include "Geometry.h"

namespace cocos2d {
class Node;
}

class BioNotificationManager;

// The phases a notification manager takes each toast through.
enum class BioNotificationStateId : int {
    Idle = 0,
    SlideIn = 1,
    Shown = 2,
    SlideOut = 3,
};

// One toast as the notification manager queues and plays it: a small node
// (background, optional icon, optional text) that slides in, stays for a
// while and slides out again. Made and filled by a BioNotificationBuilder;
// owned by whoever holds it, normally the manager.
class BioNotification {
public:
    // (node, its place, progress): 0 to 1 while coming in, 1 to 0 leaving.
    using SlideAnimation = std::function<void(cocos2d::Node*, const cocos2d::Vec2&, float)>;
    // (node, progress of the shown phase, 0 to 1).
    using IconAnimation = std::function<void(cocos2d::Node*, float)>;
    using StateCallback = std::function<void(BioNotificationManager*, BioNotificationStateId)>;

    BioNotification() = default;
    BioNotification(const BioNotification&) = delete;
    BioNotification& operator=(const BioNotification&) = delete;
    // Tells onRemoved, then takes the node off whatever shows it.
    virtual ~BioNotification();

    cocos2d::Node* node = nullptr; // retained
    cocos2d::Vec2 position;        // in the host's coordinates
    float showDuration = 0.0f;
    // The caller's own number, to find its toasts in the queue again.
    int category = 0;
    SlideAnimation slideAnimation;
    float slideDuration = 0.0f;
    IconAnimation iconAnimation;
    std::function<void()> onRemoved;
    std::function<void()> onShown;
    StateCallback onStateEnter;
    StateCallback onStateExit;
};
