// The HUD's off-screen indicators: drones and special zones out of view get
// a tinted marker centred where the line from the view centre to them
// leaves the screen (half of it shows), larger the nearer they are, with a
// ring that blinks out when the indicator is added and, for zones, keeps
// pulsing faster the nearer the zone is.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Label.h"
#include "Sprite.h"
#include "TieredNode.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/HealthBarLayer.h"
#include "gameplay/HudController.h"
#include "gameplay/TessivarScene.h"
#include "resources/Images.h"
#include "world/BodyGeometry.h"
#include "world/GameObjectManager.h"

namespace {

// Distances (world units) over which markers grow and zones pulse faster.
constexpr float kNear = 40.0f;
constexpr float kFar = 180.0f;
constexpr float kBlinkSeconds = 0.75f;

// 1 at kNear or nearer, 0 at kFar or farther.
float nearness(float distance) { return 1.0f - (std::clamp(distance, kNear, kFar) - kNear) / (kFar - kNear); }

struct IndicatorLook {
    cocos2d::Color3B colour;
    float blinkScale;
};

// A node's box in the space of `target`.
cocos2d::Rect boxIn(const cocos2d::Node* target, const cocos2d::Node* node)
{
    const cocos2d::Rect own(cocos2d::Vec2::ZERO, node->getContentSize());
    return target->getWorldToNodeTransform().apply(node->getNodeToWorldTransform().apply(own));
}

// The HUD's own parts on the screen that the markers keep clear of, in the
// space of the HUD layer: the health pips, the score and the pause button.
// (However long the row of pips grows, only the few on screen count.)
std::vector<cocos2d::Rect> hudParts(cocos2d::Node* layer, HealthBarLayer* healthBar, cocos2d::Label* scoreLabel,
                                    const cocos2d::Size& screen)
{
    std::vector<cocos2d::Rect> parts;
    if (!layer)
        return parts;
    const cocos2d::Rect shown(cocos2d::Vec2::ZERO, screen);
    auto add = [&](const cocos2d::Node* node) {
        const cocos2d::Rect box = boxIn(layer, node);
        if (box.intersectsRect(shown))
            parts.push_back(box);
    };
    if (healthBar && healthBar->isVisible())
        for (HealthPointNode* pip : healthBar->getPips())
            if (pip->isVisible())
                add(pip);
    if (scoreLabel && scoreLabel->isVisible())
        add(scoreLabel);
    if (cocos2d::Node* scene = layer->getParent())
        if (cocos2d::Node* pause = scene->getChildByTag(TessivarScene::kPauseButtonTag); pause && pause->isVisible())
            add(pause);
    return parts;
}

// A marker's middle sits on the border where its object's line leaves the
// screen, so only its inner half shows: half a disc at the edge reads as
// "something beyond here". When that half would cover a part of the HUD,
// the marker slides along its edge, the least way that clears them all,
// its middle staying on the edge between the corners; an edge with no such
// place keeps it where it points. Markers may overlap one another.
cocos2d::Vec2 slidePastHud(int edge, const cocos2d::Vec2& point, float half, const cocos2d::Size& screen,
                           const std::vector<cocos2d::Rect>& parts)
{
    const bool across = edge == 0 || edge == 2; // runs along x
    const float length = across ? screen.width : screen.height;
    const float depth = across ? screen.height : screen.width;
    // The shown half lies between these two depths off the edge.
    const float inner = edge == 0 || edge == 1 ? depth - half : 0.0f;
    const float outer = inner + half;
    const float wanted = across ? point.x : point.y;

    // Along the edge, each part the shown half reaches rules out an open span.
    std::vector<std::pair<float, float>> blocked;
    for (const cocos2d::Rect& box : parts) {
        const float boxLow = across ? box.getMinY() : box.getMinX();
        const float boxHigh = across ? box.getMaxY() : box.getMaxX();
        if (boxHigh <= inner || boxLow >= outer)
            continue;
        const float from = across ? box.getMinX() : box.getMinY();
        const float to = across ? box.getMaxX() : box.getMaxY();
        blocked.emplace_back(from - half, to + half);
    }
    auto free = [&](float at) {
        return std::none_of(blocked.begin(), blocked.end(),
                            [at](const auto& span) { return at > span.first && at < span.second; });
    };
    if (free(wanted))
        return point;
    float best = wanted;
    bool found = false;
    for (const auto& span : blocked)
        for (float at : {span.first, span.second}) {
            if (at < 0.0f || at > length || !free(at))
                continue;
            if (!found || std::fabs(at - wanted) < std::fabs(best - wanted)) {
                best = at;
                found = true;
            }
        }
    return across ? cocos2d::Vec2(best, point.y) : cocos2d::Vec2(point.x, best);
}

// The first entry of an id-ordered map at or after `id`, looking on from
// `from`: maps sharing their ids are walked side by side, each entry once a
// frame, rather than searched for every object.
template <class Map> typename Map::iterator seek(Map& map, typename Map::iterator from, int id)
{
    while (from != map.end() && from->first < id)
        ++from;
    return from;
}

IndicatorLook lookFor(int type)
{
    switch (type) {
    case ObjectType::DRONE: return {cocos2d::Color3B(255, 0, 0), 6.0f};
    case ObjectType::SPECIAL_ZONE: return {cocos2d::Color3B(0, 255, 0), 10.0f};
    default: return {cocos2d::Color3B(100, 100, 250), 3.0f};
    }
}

} // namespace

cocos2d::Vec2 HudController::toHud(const cocos2d::Vec2& world) const
{
    return worldLayer ? worldLayer->getNodeToParentTransform().apply(world) : world;
}

cocos2d::Vec2 HudController::viewCentre() const
{
    const cocos2d::Vec2 half(halfWidth, halfHeight);
    return worldLayer ? worldLayer->getParentToNodeTransform().apply(half) : half;
}

bool HudController::isOnScreen(GameObject* object) const
{
    const cocos2d::Vec2 s = toHud(object->getPosition());
    float margin = 0.0f;
    const float r = object->getRadius();
    if (r > 0.0f) {
        const cocos2d::Rect around(object->getPosition(), cocos2d::Size(r, r));
        margin = worldLayer ? worldLayer->getNodeToParentTransform().apply(around).size.width : r;
    }
    return -margin <= s.x && s.x <= size.width + margin && -margin <= s.y && s.y <= size.height + margin;
}

cocos2d::Vec2 HudController::computeEdgePoint(const cocos2d::Vec2& position, int* edge) const
{
    const cocos2d::Vec2 p = toHud(position);
    const float w = size.width;
    const float h = size.height;
    const cocos2d::Vec2 c(halfWidth, halfHeight);
    // The line through the centre and p: a x + b y + k = 0.
    const float a = p.y - c.y;
    const float b = c.x - p.x;
    const float k = -(a * c.x + b * c.y);
    auto withVertical = [&](float x) { return intersectLines(a, b, k, 1.0f, 0.0f, -x); };
    auto withHorizontal = [&](float y) { return intersectLines(a, b, k, 0.0f, 1.0f, -y); };
    int side = -1;
    cocos2d::Vec2 point;
    const bool insideX = 0.0f <= p.x && p.x <= w;
    const bool insideY = 0.0f <= p.y && p.y <= h;
    if (insideX && p.y < 0.0f) {
        side = 2;
        point = withHorizontal(0.0f);
    } else if (insideX && p.y > h) {
        side = 0;
        point = withHorizontal(h);
    } else if (insideY && p.x < 0.0f) {
        side = 3;
        point = withVertical(0.0f);
    } else if (insideY && p.x > w) {
        side = 1;
        point = withVertical(w);
    } else if (!insideX && !insideY) {
        // Beyond a corner: the horizontal edge unless the line leaves
        // through the side first.
        const bool right = p.x > w;
        const float y = p.y < 0.0f ? 0.0f : h;
        point = withHorizontal(y);
        side = p.y < 0.0f ? 2 : 0;
        if (right ? point.x > w : point.x < 0.0f) {
            point = withVertical(right ? w : 0.0f);
            side = right ? 1 : 3;
        }
    }
    if (side < 0)
        point = cocos2d::Vec2::ZERO;
    if (edge)
        *edge = side;
    return point;
}

cocos2d::Node* HudController::makeIndicatorNode(int type) const
{
    const IndicatorLook look = lookFor(type);
    const float side = size.height / 5.0f;
    cocos2d::Node* node = cocos2d::Node::create();
    node->setVisible(false);
    node->setCascadeOpacityEnabled(true);
    const std::pair<const Gfx*, int> parts[] = {{&GFX_INDICATOR, kMarkerTag}, {&GFX_INDICATOR_BLINK, kRingTag}};
    for (const auto& [image, tag] : parts) {
        cocos2d::Sprite* sprite = cocos2d::Sprite::create(image->getName());
        if (!sprite)
            sprite = cocos2d::Sprite::create();
        sprite->setContentSize(cocos2d::Size(side, side));
        sprite->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
        sprite->setColor(look.colour);
        node->addChild(sprite, tag, tag);
    }
    return node;
}

cocos2d::Node* HudController::indicatorLayerOnHud()
{
    if (indicatorLayer && indicatorLayer->getParent() == layer)
        return indicatorLayer;
    cocos2d::safeRelease(indicatorLayer);
    indicatorLayer = cocos2d::TieredNode::create();
    indicatorLayer->retain();
    layer->addChild(indicatorLayer);
    return indicatorLayer;
}

bool HudController::addIndicator(int id, bool showWhenDisabled)
{
    GameObject* object = manager ? manager->getObject(id) : nullptr;
    if (!object || !layer)
        return false;
    const bool off = !isOnScreen(object);
    showWhenDisabledFlags[id] = showWhenDisabled;
    cocos2d::Node* node = getIndicatorNode(id);
    if (!node) {
        if (!indicatedObjects.count(id)) {
            object->retain();
            indicatedObjects[id] = object;
        }
        node = makeIndicatorNode(object->getType());
        node->retain();
        indicatorNodes[id] = node;
        indicatorLayerOnHud()->addChild(node);
    }
    cocos2d::Node* marker = node->getChildByTag(kMarkerTag);
    cocos2d::Node* ring = node->getChildByTag(kRingTag);
    marker->stopAllActions();
    marker->setOpacity(0);
    marker->runAction(cocos2d::FadeIn::create(0.5f));

    int edge = -1;
    computeEdgePoint(object->getPosition(), &edge);
    const bool drone = object->getType() == ObjectType::DRONE;
    if (edge < 0 || (drone && edgeBlinkTimers[edge] > 0.0f)) {
        ring->setVisible(false);
        return off;
    }
    // Drones arriving together at one edge blink once; every zone blinks.
    edgeBlinkTimers[edge] = kBlinkSeconds;
    ring->stopAllActions();
    ring->setScale(0.0f);
    ring->setOpacity(220);
    ring->setVisible(true);
    ring->runAction(cocos2d::Sequence::create(
        cocos2d::EaseOut::create(cocos2d::ScaleTo::create(kBlinkSeconds, lookFor(object->getType()).blinkScale), 2.0f),
        cocos2d::Hide::create()));
    ring->runAction(cocos2d::Sequence::create(cocos2d::EaseOut::create(cocos2d::FadeOut::create(kBlinkSeconds), 2.5f),
                                              cocos2d::CallFunc::create([this, id] { pulseIndicator(id); })));
    return off;
}

void HudController::pulseIndicator(int id)
{
    cocos2d::Node* node = getIndicatorNode(id);
    auto object = indicatedObjects.find(id);
    if (!node || object == indicatedObjects.end() || object->second->getType() == ObjectType::DRONE)
        return;
    cocos2d::Node* ring = node->getChildByTag(kRingTag);
    ring->setVisible(true);
    ring->setScale(0.0f);
    // Not measured yet: as if it were near.
    auto measured = distances.find(id);
    const float f = nearness(measured != distances.end() ? measured->second : kNear);
    const float t = 1.1f - 0.95f * f;
    ring->setOpacity(static_cast<uint8_t>(100 + static_cast<int>(100.0f * f)));
    ring->runAction(cocos2d::FadeOut::create(t));
    ring->runAction(cocos2d::Sequence::create(cocos2d::EaseOut::create(cocos2d::ScaleTo::create(t, 1.5f - f), 2.0f),
                                              cocos2d::CallFunc::create([this, id] { pulseIndicator(id); })));
}

void HudController::removeIndicator(int id)
{
    auto object = indicatedObjects.find(id);
    if (object == indicatedObjects.end())
        return;
    auto node = indicatorNodes.find(id);
    if (node != indicatorNodes.end()) {
        node->second->stopAllActions();
        node->second->runAction(
            cocos2d::Sequence::create(cocos2d::FadeOut::create(0.25f), cocos2d::RemoveSelf::create(true)));
        node->second->release();
        indicatorNodes.erase(node);
    }
    object->second->release();
    indicatedObjects.erase(object);
    showWhenDisabledFlags.erase(id);
    distances.erase(id);
}

cocos2d::Node* HudController::getIndicatorNode(int id) const
{
    auto found = indicatorNodes.find(id);
    return found != indicatorNodes.end() ? found->second : nullptr;
}

void HudController::update(float dt)
{
    const cocos2d::Vec2 centre = viewCentre();
    for (float& timer : edgeBlinkTimers)
        if (timer > 0.0f)
            timer -= dt;
    // The HUD's parts are measured once a frame, and only when a marker shows.
    std::vector<cocos2d::Rect> parts;
    bool measured = false;
    auto nodeAt = indicatorNodes.begin();
    auto flagAt = showWhenDisabledFlags.begin();
    auto distanceAt = distances.begin();
    for (auto& [id, object] : indicatedObjects) {
        nodeAt = seek(indicatorNodes, nodeAt, id);
        if (nodeAt == indicatorNodes.end() || nodeAt->first != id)
            continue;
        cocos2d::Node* node = nodeAt->second;
        flagAt = seek(showWhenDisabledFlags, flagAt, id);
        const bool showDisabled = flagAt != showWhenDisabledFlags.end() && flagAt->first == id && flagAt->second;
        if ((!object->isEnabled() && !showDisabled) || isOnScreen(object)) {
            node->setVisible(false);
            continue;
        }
        const float distance = centre.distance(object->getPosition());
        distanceAt = seek(distances, distanceAt, id);
        if (distanceAt != distances.end() && distanceAt->first == id)
            distanceAt->second = distance;
        else
            distanceAt = distances.emplace_hint(distanceAt, id, distance);
        float half = 0.0f;
        if (cocos2d::Node* marker = node->getChildByTag(kMarkerTag)) {
            marker->setScale(nearness(distance) + 0.5f);
            half = 0.5f * marker->getContentSize().width * marker->getScale();
        }
        int edge = -1;
        cocos2d::Vec2 point = computeEdgePoint(object->getPosition(), &edge);
        if (edge >= 0) {
            if (!measured) {
                parts = hudParts(layer, healthBar, scoreLabel, size);
                measured = true;
            }
            point = slidePastHud(edge, point, half, size, parts);
        }
        node->setPosition(point);
        node->setVisible(true);
    }
}

void HudController::onSpawned(int, int newId, const GameObject::Spec*)
{
    GameObject* object = manager ? manager->getObject(newId) : nullptr;
    if (object && (object->getType() == ObjectType::DRONE || object->getType() == ObjectType::SPECIAL_ZONE))
        addIndicator(newId, false);
}

void HudController::onDestroyed(int id) { removeIndicator(id); }
