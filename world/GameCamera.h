#pragma once

#include "Vec2.h"

namespace cocos2d {
class Node;
}
class GameWorldLayer;

// Keeps the player in view: smooths the player's motion into an offset,
// places the player off-centre against the direction of travel so more of
// the arena ahead shows, zooms out with speed, and blends the world
// layer's zoom toward that goal. Scripts can impose a timed zoom or a
// standing zoom factor. It steers the world layer; it has no view of its
// own. Whatever the script or the arena asks, the zoom stays within
// kMinZoom..kMaxZoom: far out the view would hold the whole background
// and every object at once, far in it would show nothing of the arena.
class GameCamera {
public:
    static constexpr float kMinZoom = 0.1f;
    static constexpr float kMaxZoom = 10.0f;

    explicit GameCamera(GameWorldLayer* layer);
    virtual ~GameCamera();
    GameCamera(const GameCamera&) = delete;
    GameCamera& operator=(const GameCamera&) = delete;

    // Follows `node` from now on and jumps the view onto it at zoom 1; null
    // releases the target and leaves the view where it is.
    void setTarget(cocos2d::Node* node);
    // Once per rendered frame after the physics steps; dt is the simulated
    // time of the frame (possibly 0), so a timed zoom only runs down while
    // the world moves.
    void update(float dt);

    cocos2d::Node* getTarget() const { return target; }
    GameWorldLayer* getLayer() const { return layer; }
    const cocos2d::Vec2& getPosition() const { return position; }
    const cocos2d::Vec2& getFocus() const { return focus; }
    const cocos2d::Vec2& getSmoothedOffset() const { return smoothedOffset; }

    // Zoom controls, written by the director (maxZoomReduction from the
    // arena) and by the arena script.
    float overrideTime = 0.0f; // seconds left of a timed zoom
    float overrideZoom = 0.0f; // zoom of the timed zoom; 0: none
    float overrideRate = 0.0f; // blend rate during the timed zoom; 0: none
    float zoomFactor = 0.0f;   // standing multiplier of the zoom goal; 0: none
    float maxFocusShift = 0.05f;
    float maxZoomReduction = 0.45f;
    // Offset length at which look-ahead and zoom-out reach their maximum.
    float offsetCap = 0.65f;
    // Weight of the newest displacement in the smoothed offset.
    float smoothing = 0.01f;
    // Share of the remaining zoom difference closed per update.
    float zoomRate = 0.2f;

private:
    // Places the layer with the zoom held to the range the camera shows.
    void place(const cocos2d::Vec2& at, float zoom);

    bool zoomHeldTold = false; // the log has heard of a held zoom
    cocos2d::Node* target = nullptr; // retained
    GameWorldLayer* layer = nullptr; // retained
    cocos2d::Vec2 position;
    cocos2d::Vec2 focus{0.5f, 0.5f};
    cocos2d::Vec2 smoothedOffset;
};
