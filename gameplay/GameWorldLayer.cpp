#include "gameplay/GameWorldLayer.h"

#include <algorithm>
#include <cmath>

#include "Director.h"

GameWorldLayer::GameWorldLayer() = default;
GameWorldLayer::~GameWorldLayer() = default;

GameWorldLayer* GameWorldLayer::create() { return cocos2d::createAutoreleased<GameWorldLayer>(); }

bool GameWorldLayer::init()
{
    if (!Layer::init())
        return false;
    setIgnoreAnchorPointForPosition(true);
    return true;
}

void GameWorldLayer::applyViewTransform()
{
    const float sx = scaleX * zoom;
    const float sy = scaleY * zoom;
    const float px = viewSize.width * viewAnchor.x / zoom + offset.x;
    const float py = viewSize.height * viewAnchor.y / zoom + offset.y;
    setAdditionalTransform(cocos2d::AffineTransform::scale(sx, sy) * cocos2d::AffineTransform::translation(px, py));
    const cocos2d::Vec2 position = -offset;
    // A listener may add listeners: call copies.
    const std::vector<ViewListener> listeners = viewListeners;
    for (const ViewListener& listener : listeners)
        listener(position, viewAnchor, viewSize, zoom);
}

void GameWorldLayer::setup(const cocos2d::Size& designSize, int fitMode)
{
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    const cocos2d::Size design = designSize * 1.4f;
    const float fitX = design.width > 0.0f ? visible.width / design.width : 1.0f;
    const float fitY = design.height > 0.0f ? visible.height / design.height : 1.0f;
    bool fitted = true;
    switch (fitMode) {
    case 0: scaleX = scaleY = fitX; break;
    case 1: scaleX = scaleY = fitY; break;
    case 2: scaleX = fitX; scaleY = fitY; break;
    case 3: scaleX = scaleY = std::min(fitX, fitY); break;
    default: fitted = false; break;
    }
    if (fitted && scaleX > 0.0f && scaleY > 0.0f)
        viewSize = cocos2d::Size(visible.width / scaleX, visible.height / scaleY);
    zoom = 1.0f;
    applyViewTransform();
}

void GameWorldLayer::setViewAnchor(const cocos2d::Vec2& anchor) { viewAnchor = anchor; }

cocos2d::Vec2 GameWorldLayer::getViewPosition() const { return -offset; }

const cocos2d::Size& GameWorldLayer::getViewSize() const { return viewSize; }

float GameWorldLayer::getZoom() const { return zoom; }

void GameWorldLayer::addViewListener(ViewListener listener, const void* owner)
{
    viewListeners.push_back(std::move(listener));
    viewListenerOwners.push_back(owner);
}

void GameWorldLayer::clearViewListeners()
{
    viewListeners.clear();
    viewListenerOwners.clear();
}

bool GameWorldLayer::hasViewListener(const void* owner) const
{
    return owner && std::find(viewListenerOwners.begin(), viewListenerOwners.end(), owner) != viewListenerOwners.end();
}

void GameWorldLayer::moveViewBy(float dx, float dy)
{
    offset.set(offset.x - dx, offset.y - dy);
    applyViewTransform();
}

void GameWorldLayer::setZoom(float newZoom)
{
    if (newZoom > 0.0f && std::isfinite(newZoom))
        zoom = newZoom;
    applyViewTransform();
}

void GameWorldLayer::setViewPosition(float x, float y)
{
    offset.set(-x, -y);
    applyViewTransform();
}

void GameWorldLayer::setViewPositionAndZoom(float x, float y, float newZoom)
{
    offset.set(-x, -y);
    // A zoom of 0 (or a broken one) would divide the view by zero: the
    // view keeps the zoom it has.
    if (newZoom > 0.0f && std::isfinite(newZoom))
        zoom = newZoom;
    applyViewTransform();
}

cocos2d::Rect GameWorldLayer::getVisibleWorldRect() const
{
    const float w = viewSize.width / zoom;
    const float h = viewSize.height / zoom;
    return cocos2d::Rect(-offset.x - viewAnchor.x * w, -offset.y - viewAnchor.y * h, w, h);
}
