#include "Layer.h"

#include <algorithm>
#include <cmath>

#include "Director.h"
#include "Renderer.h"
#include "Texture2D.h"

namespace cocos2d {

Layer::Layer()
{
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Layer::~Layer() = default;

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init()
{
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

namespace {
// A colour at an opacity, premultiplied as the normal blend wants it.
Color4B premultiplied(const Color3B& colour, unsigned opacity)
{
    return Color4B(uint8_t(colour.r * opacity / 255), uint8_t(colour.g * opacity / 255),
                   uint8_t(colour.b * opacity / 255), uint8_t(opacity));
}
} // namespace

LayerColor::LayerColor() = default;
LayerColor::~LayerColor() = default;

LayerColor* LayerColor::create()
{
    auto* layer = new LayerColor();
    return autoreleaseIfInitialised(layer, layer->init());
}

LayerColor* LayerColor::create(const Color4B& color)
{
    auto* layer = new LayerColor();
    return autoreleaseIfInitialised(layer, layer->initWithColor(color));
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    auto* layer = new LayerColor();
    return autoreleaseIfInitialised(layer, layer->initWithColor(color, width, height));
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color)
{
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    setContentSize(Size(width, height));
    setColor(Color3B(color));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform, uint32_t)
{
    if (!renderer || _displayedOpacity == 0)
        return;
    const Color4B c = premultiplied(_displayedColor, _displayedOpacity);
    const float w = _contentSize.width, h = _contentSize.height;
    V2F_C4B_T2F quad[4] = {
        {transform.apply(Vec2(0, 0)), c, Vec2(0, 1)},
        {transform.apply(Vec2(w, 0)), c, Vec2(1, 1)},
        {transform.apply(Vec2(0, h)), c, Vec2(0, 0)},
        {transform.apply(Vec2(w, h)), c, Vec2(1, 0)},
    };
    renderer->drawQuad(nullptr, quad, _blendFunc);
}

namespace {
bool s_cachingEnabled = true;
// The layers that drew their guest into their picture in the frame being
// drawn, and whether one of them found it out of place.
std::vector<CachedLayer*> s_guestsTaken;
bool s_frameSpoilt = false;
} // namespace

CachedLayer::CachedLayer() = default;

CachedLayer::~CachedLayer()
{
    setGuest(nullptr);
    for (Node* child : _over)
        child->release();
    s_guestsTaken.erase(std::remove(s_guestsTaken.begin(), s_guestsTaken.end(), this), s_guestsTaken.end());
    safeRelease(_picture);
}

void CachedLayer::setGuest(Node* guest)
{
    if (guest == _guest || (guest && guest->_guestOf && guest->_guestOf != this))
        return;
    if (_guest) {
        _guest->_guestOf = nullptr;
        _guest->release();
    }
    _guest = guest;
    if (_guest) {
        _guest->retain();
        _guest->_guestOf = this;
    }
    // Only a frame that saw nothing drawn between the two lets it in.
    _guestClear = false;
}

bool CachedLayer::guestShown() const
{
    if (!_guest || !_guest->isRunning() || !_guest->getParent())
        return false;
    for (const Node* n = _guest; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

AffineTransform CachedLayer::guestPlace() const
{
    const AffineTransform world = _guest->getParent()->getNodeToWorldTransform();
    return _parent ? _parent->getNodeToWorldTransform().inverse() * world : world;
}

bool CachedLayer::guestDrawnInPicture(Node* guest, Renderer* renderer)
{
    if (guest != _guest || _drawingGuest)
        return false;
    // Right after the layer's quad, with nothing drawn since: the picture
    // is the place it stands in.
    const bool clear = _quadRenderer && renderer == _quadRenderer && renderer->getDrawMark() == _afterQuad;
    if (!_guestReached) {
        _guestReached = true;
        _guestClear = clear;
    } else {
        _guestClear = false; // reached twice: it stands in more than one place
    }
    if (!_tookGuest)
        return false;
    if (!_guestClear)
        s_frameSpoilt = true; // drawn under what came between: the frame is drawn again
    return _guestClear;
}

void CachedLayer::beginFrame()
{
    s_guestsTaken.clear();
    s_frameSpoilt = false;
}

bool CachedLayer::endFrame()
{
    for (CachedLayer* layer : s_guestsTaken) {
        if (!layer->_guestReached) {
            // Its place was never drawn: it was not to be seen.
            layer->_guestClear = false;
            s_frameSpoilt = true;
        }
    }
    s_guestsTaken.clear();
    const bool good = !s_frameSpoilt;
    s_frameSpoilt = false;
    return good;
}

CachedLayer* CachedLayer::create(float fraction)
{
    auto* layer = new CachedLayer();
    layer->_fraction = (fraction > 0.0f && fraction <= 1.0f) ? fraction : 1.0f;
    return autoreleaseIfInitialised(layer, layer->init());
}

void CachedLayer::setCachingEnabled(bool enabled) { s_cachingEnabled = enabled; }

bool CachedLayer::isCachingEnabled() { return s_cachingEnabled; }

bool CachedLayer::ensurePicture(Renderer* renderer, int width, int height)
{
    SDL_Renderer* sdl = renderer->getSDLRenderer();
    if (_picture && _pictureRenderer == sdl && _picture->getSDLTexture() && _picture->getPixelsWide() == width &&
        _picture->getPixelsHigh() == height && _pictureEpoch == renderer->getRenderTargetEpoch())
        return true;
    // A new picture, or one whose pixels the renderer lost: made again.
    safeRelease(_picture);
    _pictureRenderer = nullptr;
    _dirty = true;
    if (!sdl || sdl != Texture2D::getSDLRenderer())
        return false;
    _picture = Texture2D::createRenderTarget(width, height);
    if (!_picture)
        return false;
    _picture->retain();
    _pictureRenderer = sdl;
    _pictureEpoch = renderer->getRenderTargetEpoch();
    return true;
}

void CachedLayer::setDrawnOver(Node* child)
{
    if (child && std::find(_over.begin(), _over.end(), child) == _over.end()) {
        child->retain();
        _over.push_back(child);
    }
}

void CachedLayer::drawQuad(Renderer* renderer, bool opaque)
{
    // The layer's own opacity and colour, and what its parent cascades.
    const unsigned o = _displayedOpacity;
    if (o == 0)
        return;
    const Color4B c = premultiplied(_displayedColor, o);
    const Size destination = renderer->getTargetSize();
    const float w = destination.width, h = destination.height;
    V2F_C4B_T2F quad[4] = {
        {Vec2(0, 0), c, Vec2(0, 1)},
        {Vec2(w, 0), c, Vec2(1, 1)},
        {Vec2(0, h), c, Vec2(0, 0)},
        {Vec2(w, h), c, Vec2(1, 0)},
    };
    renderer->drawQuad(_picture, quad, opaque && o == 255 ? BlendFunc::DISABLE : BlendFunc::ALPHA_PREMULTIPLIED);
}

void CachedLayer::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    // The guest is drawn in its place unless the picture takes it below.
    _tookGuest = false;
    _guestReached = false;
    _quadRenderer = nullptr;
    _drawnOverCount = 0;
    // Where the layer's drawing ends: the guest's place should come next.
    auto drawnUpToHere = [this, renderer] {
        _quadRenderer = renderer;
        _afterQuad = renderer ? renderer->getDrawMark() : 0;
    };
    if (!_visible)
        return drawnUpToHere();
    const Size destination = renderer ? renderer->getTargetSize() : Size::ZERO;
    // The picture's pixels per point of what it is shown in.
    const float density = _fraction * (renderer ? renderer->getPixelsPerPoint() : 1.0f);
    const int width = int(std::ceil(destination.width * density));
    const int height = int(std::ceil(destination.height * density));
    // Only while the layer is shown as it is do the guest and the topmost
    // children stand outside its fade and tint.
    const bool unfaded = _displayedOpacity == 255 && _displayedColor == Color3B::WHITE;
    if (!s_cachingEnabled || !renderer || width <= 0 || height <= 0 || width > 8192 || height > 8192 ||
        !ensurePicture(renderer, width, height)) {
        // Without a picture the children are drawn straight, faded and
        // tinted by the layer as its picture would be; the guest stays in
        // its place.
        if (_displayedOpacity > 0) {
            if (renderer && !unfaded)
                renderer->pushTint(_displayedColor, _displayedOpacity);
            Node::visit(renderer, parentTransform, parentFlags);
            if (renderer && !unfaded)
                renderer->popTint();
        }
        return drawnUpToHere();
    }

    const bool backdrop = _backdrop && _backdrop->getParent() == this && _backdrop->isVisible() &&
                          _backdrop->getDisplayedOpacity() == 255;
    // The topmost children to draw over the picture: only those after
    // every other child, so each still lies above what it lay above. The
    // layer's own fade and tint apply to its picture, not to its children
    // drawn straight: while it has one, they go into the picture.
    std::vector<Node*> over;
    if (!_over.empty() && unfaded) {
        sortAllChildren();
        for (size_t i = _children.size(); i-- > 0;) {
            Node* child = _children[i];
            if (!child)
                continue;
            if (std::find(_over.begin(), _over.end(), child) == _over.end())
                break;
            if (child->isVisible())
                over.push_back(child);
        }
        std::reverse(over.begin(), over.end());
    }
    // Those no longer its children are let go.
    for (Node*& child : _over)
        if (child->getParent() != this) {
            child->release();
            child = nullptr;
        }
    _over.erase(std::remove(_over.begin(), _over.end(), nullptr), _over.end());
    // Something drawn over the picture lies between it and the guest. The
    // picture's quad would fade and tint the guest with the layer: a faded
    // or tinted layer leaves it in its place.
    Node* const guest = _guestClear && unfaded && over.empty() && guestShown() ? _guest : nullptr;
    bool tookGuest = false;
    const float sx = float(width) / destination.width, sy = float(height) / destination.height;
    const AffineTransform toPicture = AffineTransform::scale(sx, sy) * parentTransform;

    // The backdrop as a clear, the children, then the guest.
    auto drawContent = [&] {
        if (backdrop) {
            const Color3B c = _backdrop->getDisplayedColor();
            renderer->clear(Color4B(c.r, c.g, c.b, 255));
            _backdrop->setVisible(false); // the clear drew it
        } else {
            renderer->clear(Color4B(0, 0, 0, 0));
        }
        for (Node* child : over)
            child->setVisible(false); // drawn over the picture instead
        Node::visit(renderer, toPicture, parentFlags);
        for (Node* child : over)
            child->setVisible(true);
        if (backdrop)
            _backdrop->setVisible(true);
        // A child's draw may have taken the guest away (out of the scene,
        // hidden, given back or replaced): then it is not drawn here.
        tookGuest = guest && guest == _guest && _guestClear && guestShown();
        if (tookGuest) {
            _drawingGuest = true;
            _guest->visit(renderer, toPicture * guestPlace(), parentFlags);
            _drawingGuest = false;
        }
    };
    // What the picture would show now, recorded without drawing it, and
    // drawn only when it differs from what the picture shows: anything
    // moved by half a picture pixel or more, or changed.
    renderer->beginRecord(_record, width, height);
    drawContent();
    renderer->endRecord();
    if (_record.isBroken()) {
        // A texture went away while it was recorded: drawn straight.
        renderer->pushTarget(_picture);
        drawContent();
        renderer->popTarget();
        _drawnRecord.reset();
        _dirty = true; // nothing to compare the next frame with
        ++_redraws;
    } else if (_dirty || !_record.drawsLike(_drawnRecord, 0.5f)) {
        renderer->replay(_record, _picture);
        _record.swap(_drawnRecord);
        _dirty = false;
        ++_redraws;
    }

    drawQuad(renderer, backdrop);
    drawnUpToHere();
    _tookGuest = tookGuest;
    if (tookGuest)
        s_guestsTaken.push_back(this);
    _drawnOverCount = int(over.size());
    if (!over.empty()) {
        const AffineTransform transform = parentTransform * getNodeToParentTransform();
        for (Node* child : over)
            child->retain();
        for (Node* child : over) {
            if (child->getParent() == this)
                child->visit(renderer, transform, parentFlags);
            child->release();
        }
    }
}

} // namespace cocos2d
