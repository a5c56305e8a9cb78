#pragma once

#include <functional>
#include <vector>

#include "Layer.h"

// The layer that carries the game world: every game object's node and
// every effect node is its child. It maps world units to the screen with a
// fit scale, a zoom, a view position and a view anchor, applied as one
// additional transform. The camera moves it; view listeners hear every
// change (the director culls objects with one).
class GameWorldLayer : public cocos2d::Layer {
public:
    // (view position, view anchor, view size at zoom 1, zoom)
    using ViewListener = std::function<void(const cocos2d::Vec2& position, const cocos2d::Vec2& anchor,
                                            const cocos2d::Size& viewSize, const float& zoom)>;

    static GameWorldLayer* create();
    bool init() override;

    // Rebuilds the transform, then tells every view listener.
    virtual void applyViewTransform();
    // Fit scale and view size for `designSize` (enlarged by 1.4) in the
    // visible area: fitMode 0 fits the width, 1 the height, 2 fills both
    // axes, 3 crops (the smaller scale). Zoom back to 1.
    virtual void setup(const cocos2d::Size& designSize, int fitMode);
    // Where on the screen, as fractions of it, the view position shows;
    // takes effect at the next view change.
    virtual void setViewAnchor(const cocos2d::Vec2& anchor);
    virtual cocos2d::Vec2 getViewPosition() const;
    virtual const cocos2d::Size& getViewSize() const;
    virtual float getZoom() const;
    // Moves the view position by (dx, dy), applied at once.
    virtual void moveViewBy(float dx, float dy);
    virtual void setZoom(float zoom);
    // Appends a listener; `owner` (optional) names who added it.
    virtual void addViewListener(ViewListener listener, const void* owner = nullptr);
    virtual void clearViewListeners();
    // Places the view at world (x, y) with `zoom`, applied at once.
    virtual void setViewPositionAndZoom(float x, float y, float zoom);
    virtual void setViewPosition(float x, float y);

    bool hasViewListener(const void* owner) const;
    size_t getViewListenerCount() const { return viewListeners.size(); }

    const cocos2d::Vec2& getViewAnchor() const { return viewAnchor; }
    // The world area on the screen.
    cocos2d::Rect getVisibleWorldRect() const;

    GameWorldLayer();
    ~GameWorldLayer() override;

protected:
    float scaleX = 1.0f, scaleY = 1.0f;
    cocos2d::Size viewSize;
    float zoom = 1.0f;
    cocos2d::Vec2 offset; // the negated view position
    cocos2d::Vec2 viewAnchor{0.5f, 0.5f};
    std::vector<ViewListener> viewListeners;
    std::vector<const void*> viewListenerOwners; // parallel to viewListeners
};
