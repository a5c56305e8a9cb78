#pragma once

#include <vector>

#include "Node.h"

namespace cocos2d {

// A full-window container.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    Layer();
    ~Layer() override;
};

// A layer filled with one colour (its opacity is the colour's alpha).
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

    LayerColor();
    ~LayerColor() override;

protected:
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

class Texture2D;

// A full-window layer whose children are drawn into an offscreen picture at
// a fraction of the window's size, shown scaled up as one opaque quad. The
// picture is drawn again only when what it shows changed: when the view key
// moved by half a picture pixel or more, on markDirty, or when the window's
// size or renderer changed. Made for soft, slow backgrounds: the opaque
// colour layer under them (the backdrop) is drawn by clearing the picture
// to its colour. A still node drawn just above the layer (the guest) can
// go into the picture too.
class CachedLayer : public Layer {
public:
    // `fraction` of the window's pixels in each direction (0..1].
    static CachedLayer* create(float fraction);

    // Where what the layer shows stands, as distances in window points (a
    // camera's position in points, its zoom as a distance at the screen's
    // edge, ...). The owner sets it whenever its view changes.
    void setViewKey(std::vector<float> key);
    // Something else changed what the children draw.
    void markDirty() { _dirty = true; }
    // A child filling the layer with one opaque colour: drawn by clearing.
    void setBackdrop(LayerColor* backdrop) { _backdrop = backdrop; }
    // A node elsewhere in the scene that is drawn right after the layer
    // (nothing lies between them) and stands still: it is drawn over the
    // children, into the picture when there is one, instead of where it
    // stands, so a frame that shows it fills its pixels only once. The
    // picture is drawn again when the guest or anything under it moved,
    // turned, changed size, colour or opacity, or was shown or hidden.
    // Null gives it back to its place.
    void setGuest(Node* guest);
    Node* getGuest() const { return _guest; }

    float getFraction() const { return _fraction; }
    // Times the picture was drawn (for tests).
    int getRedrawCount() const { return _redraws; }

    // Off, every CachedLayer draws its children straight into the window,
    // at full resolution (for comparing the two pictures).
    static void setCachingEnabled(bool enabled);
    static bool isCachingEnabled();

    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

    CachedLayer();
    ~CachedLayer() override;

private:
    bool ensurePicture(Renderer* renderer, int width, int height);
    bool keyMoved(float tolerance) const;
    // The guest drawn as it would be where it stands, the layer's parent
    // drawn with `parentTransform`; nothing when it is not shown there.
    void drawGuest(Renderer* renderer, const AffineTransform& parentTransform, uint32_t flags);
    bool guestShown() const;
    // The guest's parent's place, relative to the layer's parent.
    AffineTransform guestPlace() const;
    // Where the guest stands relative to the layer's parent, and how every
    // node under it is placed and coloured.
    void readGuestKey(std::vector<float>& key) const;

    float _fraction = 0.5f;
    Texture2D* _picture = nullptr; // retained
    void* _pictureRenderer = nullptr;
    Size _drawnSize;
    AffineTransform _drawnTransform;
    std::vector<float> _key, _drawnKey;
    LayerColor* _backdrop = nullptr; // a child, not retained
    Node* _guest = nullptr; // retained
    std::vector<float> _guestKey, _drawnGuestKey;
    bool _dirty = true;
    int _redraws = 0;
};

} // namespace cocos2d
