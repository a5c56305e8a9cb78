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
    const unsigned o = _displayedOpacity;
    Color4B c(uint8_t(_displayedColor.r * o / 255), uint8_t(_displayedColor.g * o / 255),
              uint8_t(_displayedColor.b * o / 255), uint8_t(o));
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
} // namespace

CachedLayer::CachedLayer() = default;

CachedLayer::~CachedLayer()
{
    setGuest(nullptr);
    safeRelease(_picture);
}

void CachedLayer::setGuest(Node* guest)
{
    if (guest == _guest)
        return;
    if (_guest) {
        _guest->setDrawnElsewhere(false);
        _guest->release();
    }
    _guest = guest;
    if (_guest) {
        _guest->retain();
        _guest->setDrawnElsewhere(true);
    }
    _dirty = true;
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

namespace {

void appendNodeKey(const Node* node, std::vector<float>& key)
{
    const AffineTransform t = node->getNodeToParentTransform();
    const Color3B c = node->getDisplayedColor();
    const Size& size = node->getContentSize();
    key.insert(key.end(), {t.a, t.b, t.c, t.d, t.tx, t.ty, float(node->getDisplayedOpacity()), float(c.r),
                           float(c.g), float(c.b), node->isVisible() ? 1.0f : 0.0f, size.width, size.height});
    for (const Node* child : node->getChildren())
        if (child)
            appendNodeKey(child, key);
}

} // namespace

AffineTransform CachedLayer::guestPlace() const
{
    const AffineTransform world = _guest->getParent()->getNodeToWorldTransform();
    return _parent ? _parent->getNodeToWorldTransform().inverse() * world : world;
}

void CachedLayer::readGuestKey(std::vector<float>& key) const
{
    key.clear();
    if (!guestShown())
        return;
    const AffineTransform place = guestPlace();
    key.insert(key.end(), {place.a, place.b, place.c, place.d, place.tx, place.ty});
    appendNodeKey(_guest, key);
}

void CachedLayer::drawGuest(Renderer* renderer, const AffineTransform& parentTransform, uint32_t flags)
{
    if (!guestShown())
        return;
    const AffineTransform place = guestPlace();
    _guest->setDrawnElsewhere(false);
    _guest->visit(renderer, parentTransform * place, flags);
    _guest->setDrawnElsewhere(true);
}

CachedLayer* CachedLayer::create(float fraction)
{
    auto* layer = new CachedLayer();
    layer->_fraction = (fraction > 0.0f && fraction <= 1.0f) ? fraction : 1.0f;
    return autoreleaseIfInitialised(layer, layer->init());
}

void CachedLayer::setCachingEnabled(bool enabled) { s_cachingEnabled = enabled; }

bool CachedLayer::isCachingEnabled() { return s_cachingEnabled; }

void CachedLayer::setViewKey(std::vector<float> key) { _key = std::move(key); }

bool CachedLayer::keyMoved(float tolerance) const
{
    if (_key.size() != _drawnKey.size())
        return true;
    for (size_t i = 0; i < _key.size(); ++i)
        if (!(std::fabs(_key[i] - _drawnKey[i]) < tolerance)) // a value that is no number redraws too
            return true;
    return false;
}

bool CachedLayer::ensurePicture(Renderer* renderer, int width, int height)
{
    SDL_Renderer* sdl = renderer->getSDLRenderer();
    if (_picture && _pictureRenderer == sdl && _picture->getSDLTexture() && _picture->getPixelsWide() == width &&
        _picture->getPixelsHigh() == height)
        return true;
    safeRelease(_picture);
    _pictureRenderer = nullptr;
    if (!sdl || sdl != Texture2D::getSDLRenderer())
        return false;
    _picture = Texture2D::createRenderTarget(width, height);
    if (!_picture)
        return false;
    _picture->retain();
    _pictureRenderer = sdl;
    _dirty = true;
    return true;
}

void CachedLayer::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    if (!_visible) {
        drawGuest(renderer, parentTransform, parentFlags); // it is not the layer's to hide
        return;
    }
    const Size destination = renderer ? renderer->getTargetSize() : Size::ZERO;
    // The picture's pixels per point of what it is shown in.
    const float density = _fraction * (renderer ? renderer->getPixelsPerPoint() : 1.0f);
    const int width = int(std::ceil(destination.width * density));
    const int height = int(std::ceil(destination.height * density));
    if (!s_cachingEnabled || !renderer || width <= 0 || height <= 0 || width > 8192 || height > 8192 ||
        !ensurePicture(renderer, width, height)) {
        Node::visit(renderer, parentTransform, parentFlags);
        drawGuest(renderer, parentTransform, parentFlags);
        return;
    }

    const AffineTransform transform = parentTransform * getNodeToParentTransform();
    const bool backdrop = _backdrop && _backdrop->getParent() == this && _backdrop->isVisible() &&
                          _backdrop->getDisplayedOpacity() == 255;
    const float tolerance = 0.5f / density; // half a picture pixel, in points
    readGuestKey(_guestKey);
    if (_dirty || !(_drawnSize == destination) || !(_drawnTransform == transform) || keyMoved(tolerance) ||
        _guestKey != _drawnGuestKey) {
        const float sx = float(width) / destination.width, sy = float(height) / destination.height;
        renderer->pushTarget(_picture->getSDLTexture(), width, height);
        if (backdrop) {
            const Color3B c = _backdrop->getDisplayedColor();
            renderer->clear(Color4B(c.r, c.g, c.b, 255));
            _backdrop->setVisible(false); // the clear drew it
        } else {
            renderer->clear(Color4B(0, 0, 0, 0));
        }
        Node::visit(renderer, AffineTransform::scale(sx, sy) * parentTransform, parentFlags);
        if (backdrop)
            _backdrop->setVisible(true);
        drawGuest(renderer, AffineTransform::scale(sx, sy) * parentTransform, parentFlags);
        renderer->popTarget();
        _drawnSize = destination;
        _drawnTransform = transform;
        _drawnKey = _key;
        _drawnGuestKey = _guestKey;
        _dirty = false;
        ++_redraws;
    }

    const Color4B white(255, 255, 255, 255);
    const float w = destination.width, h = destination.height;
    V2F_C4B_T2F quad[4] = {
        {Vec2(0, 0), white, Vec2(0, 1)},
        {Vec2(w, 0), white, Vec2(1, 1)},
        {Vec2(0, h), white, Vec2(0, 0)},
        {Vec2(w, h), white, Vec2(1, 0)},
    };
    renderer->drawQuad(_picture, quad, backdrop ? BlendFunc::DISABLE : BlendFunc::ALPHA_PREMULTIPLIED);
}

} // namespace cocos2d
