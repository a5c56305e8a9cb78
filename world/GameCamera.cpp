#include "world/GameCamera.h"

#include <algorithm>
#include <cmath>

#include "Log.h"
#include "Node.h"
#include "app/NumberText.h"
#include "gameplay/GameWorldLayer.h"

GameCamera::GameCamera(GameWorldLayer* layer) : layer(layer)
{
    cocos2d::safeRetain(this->layer);
}

GameCamera::~GameCamera()
{
    cocos2d::safeRelease(layer);
    cocos2d::safeRelease(target);
}

void GameCamera::setTarget(cocos2d::Node* node)
{
    // No node: let go of the target and stay where the view is (the player
    // has died).
    if (!node) {
        cocos2d::safeRelease(target);
        return;
    }
    node->retain();
    cocos2d::safeRelease(target);
    target = node;
    position = node->getPosition();
    if (layer) {
        layer->setViewAnchor(focus);
        layer->setViewPositionAndZoom(position.x, position.y, 1.0f);
    }
}

void GameCamera::update(float dt)
{
    if (!layer)
        return;
    const float offsetLength = std::min(smoothedOffset.length(), offsetCap);
    float zoomGoal = 1.0f - offsetLength * maxZoomReduction / offsetCap;

    if (!target) {
        // Before anything is followed: let any drift die away.
        smoothedOffset *= 0.98f;
        position += smoothedOffset;
        place(position, (1.0f - zoomRate) * layer->getZoom() + zoomRate * zoomGoal);
        return;
    }

    const cocos2d::Vec2 viewPosition = layer->getViewPosition();
    const cocos2d::Vec2 targetPosition = target->getPosition();
    // The target's displacement since the last update, smoothed: a velocity
    // in world units per update.
    smoothedOffset = smoothedOffset * (1.0f - smoothing) + (targetPosition - viewPosition) * smoothing;

    // Look ahead the same distance whichever way the target travels.
    const auto shift = [this](float offset) {
        return 0.5f - std::clamp(offset, -offsetCap, offsetCap) * maxFocusShift / offsetCap;
    };
    focus = cocos2d::Vec2(shift(smoothedOffset.x), shift(smoothedOffset.y));

    zoomGoal = 1.0f - std::min(smoothedOffset.length(), offsetCap) * maxZoomReduction / offsetCap;
    const float rate = overrideRate > 0.0f ? overrideRate : zoomRate;
    if (overrideTime > 0.0f && overrideZoom > 0.0f) {
        overrideTime -= dt;
        zoomGoal = overrideZoom;
        if (overrideTime <= 0.0f) {
            // This update still uses the timed zoom and its rate.
            overrideZoom = 0.0f;
            overrideRate = 0.0f;
        }
    }
    if (zoomFactor > 0.0f)
        zoomGoal *= zoomFactor;

    layer->setViewAnchor(focus);
    place(targetPosition, (1.0f - rate) * layer->getZoom() + rate * zoomGoal);
    position = targetPosition;
}

void GameCamera::place(const cocos2d::Vec2& at, float zoom)
{
    // A script's factor or blend rate can ask for any zoom, even one that
    // overflows; the view would then hold the whole background at once
    // (or nothing of the arena), so it is held, and the log told once.
    if (!(zoom >= kMinZoom && zoom <= kMaxZoom) && !zoomHeldTold) {
        cocos2d::log("Camera: zoom %s is beyond what the view can show; held at %s", exactText(zoom).c_str(),
                     exactText(zoom > kMaxZoom ? kMaxZoom : kMinZoom).c_str());
        zoomHeldTold = true;
    }
    if (std::isnan(zoom))
        zoom = layer->getZoom();
    layer->setViewPositionAndZoom(at.x, at.y, std::clamp(zoom, kMinZoom, kMaxZoom));
}
