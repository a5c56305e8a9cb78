#pragma once

#include <vector>

#include "Node.h"
#include "Renderer.h"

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
// a fraction of the window's size, shown scaled up as one quad. Every frame
// the children's draws are recorded (not drawn) and compared with those
// the picture was drawn from: the picture is drawn again only when they
// differ (anything moved by half a picture pixel or more, a colour,
// texture, blend or the list of draws changed), when the window's size or
// renderer changed, or when the render targets lost their pixels. Made for
// soft, slow backgrounds: the opaque colour layer under them (the backdrop)
// is drawn by clearing the picture to its colour. The layer's opacity and
// colour (its own and what its parent cascades) apply to the picture as a
// whole; its children are drawn into it at their own. A node drawn right
// above the layer (the guest) can go into the picture too, while the layer
// is shown unfaded and untinted.
//
// Without a picture (caching off, no render targets, a window too large for
// one) the children are drawn straight, each faded and tinted by the
// layer's opacity and colour as the picture would have been (where faded
// children overlap, the one below shows through: the picture would show
// only the top one).
class CachedLayer : public Layer {
public:
    // `fraction` of the window's pixels in each direction (0..1].
    static CachedLayer* create(float fraction);

    // A child filling the layer with one opaque colour: drawn by clearing.
    void setBackdrop(LayerColor* backdrop) { _backdrop = backdrop; }
    // A node elsewhere in the scene that stands still right above the
    // layer: it is drawn over the children, into the picture, instead of
    // where it stands, so a frame that shows it fills its pixels only once.
    // That holds only while nothing is drawn between the layer and the
    // guest's place, which is checked every frame: a frame that draws
    // anything in between is drawn again with the guest in its place, and
    // it stays there until a frame draws nothing in between again. While
    // the layer is faded or tinted the guest is drawn in its place too (the
    // picture would fade it with the layer), and a guest that leaves the
    // scene while the children are drawn is not drawn. Null gives it back
    // to its place.
    void setGuest(Node* guest);
    Node* getGuest() const { return _guest; }
    // Whether the last frame drew the guest into the picture.
    bool isGuestInPicture() const { return _tookGuest; }

    // Children drawn over the picture, straight into what the layer is
    // drawn in, rather than into it: small things that move with the view
    // faster than the rest and would make the picture be drawn again each
    // frame. Only those that come after every other child (the topmost)
    // are taken out, and only while the layer shows its picture unfaded
    // and untinted; else they go into the picture like the others.
    void setDrawnOver(Node* child);
    // How many children the last frame drew over the picture.
    int getDrawnOverCount() const { return _drawnOverCount; }

    float getFraction() const { return _fraction; }
    // Times the picture was drawn (for tests).
    int getRedrawCount() const { return _redraws; }

    // Off, every CachedLayer draws its children straight into the window,
    // at full resolution (for comparing the two pictures).
    static void setCachingEnabled(bool enabled);
    static bool isCachingEnabled();

    // The director draws a frame between these two. False from endFrame:
    // a guest went into a picture though something was drawn between it
    // and its layer (or its place was not reached): the frame must be
    // drawn again, and is then drawn with that guest in its place.
    static void beginFrame();
    static bool endFrame();

    // The opacity and colour stay the picture's: they are not cascaded.
    void setCascadeOpacityEnabled(bool) override {}
    void setCascadeColorEnabled(bool) override {}

    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

    CachedLayer();
    ~CachedLayer() override;

private:
    friend class Node;
    bool ensurePicture(Renderer* renderer, int width, int height);
    bool guestShown() const;
    // The guest's parent's place, relative to the layer's parent.
    AffineTransform guestPlace() const;
    void drawQuad(Renderer* renderer, bool opaque);
    // Reached by the guest's own draw: true when the picture holds it
    // and nothing was drawn since the layer, so it is not drawn again.
    bool guestDrawnInPicture(Node* guest, Renderer* renderer);

    float _fraction = 0.5f;
    Texture2D* _picture = nullptr; // retained
    void* _pictureRenderer = nullptr;
    unsigned _pictureEpoch = 0;
    DrawRecord _record, _drawnRecord; // this frame's draws, and the picture's
    LayerColor* _backdrop = nullptr; // a child, not retained
    Node* _guest = nullptr; // retained
    bool _tookGuest = false;   // the picture drawn last holds the guest
    bool _drawingGuest = false;
    bool _guestClear = false;  // nothing was drawn between the layer and the guest's place last time
    bool _guestReached = true; // the guest's place was reached since the layer was drawn
    uint64_t _afterQuad = 0;   // the renderer's draw mark right after the layer's quad
    Renderer* _quadRenderer = nullptr;
    bool _dirty = true;
    int _redraws = 0;
    std::vector<Node*> _over; // children to draw over the picture (retained)
    int _drawnOverCount = 0;
};

} // namespace cocos2d
