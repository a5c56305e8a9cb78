#include "Sprite.h"

#include <algorithm>
#include <cmath>

#include "Director.h"
#include "SpriteFrame.h"
#include "Texture2D.h"
#include "TextureCache.h"

namespace cocos2d {

namespace {

template <class T, class Init> T* makeSprite(Init init)
{
    T* sprite = new T();
    return autoreleaseIfInitialised(sprite, init(sprite));
}

// The most repeats drawn along one axis; beyond it the rest of the range is
// dropped rather than building an unbounded number of quads.
constexpr int kMaxRepeatsPerAxis = 1024;

struct Span {
    float t0, t1; // along the sprite, 0..1
    float c0, c1; // texture coordinate within one repeat, 0..1
};

// Splits the coordinate range a0 .. a0 + d into the pieces that fall into
// one repeat each.
void splitRepeats(float a0, float d, std::vector<Span>& out)
{
    out.clear();
    if (d == 0.0f || !std::isfinite(a0) || !std::isfinite(d)) {
        float c = a0 - std::floor(a0);
        out.push_back({0.0f, 1.0f, c, c});
        return;
    }
    const float a1 = a0 + d;
    const float lo = std::min(a0, a1), hi = std::max(a0, a1);
    const float first = std::floor(lo);
    int cells = int(std::ceil(hi) - first);
    cells = std::max(1, std::min(cells, kMaxRepeatsPerAxis));
    for (int i = 0; i < cells; ++i) {
        const float k = first + float(i);
        const float s = std::max(lo, k), e = std::min(hi, k + 1.0f);
        if (e <= s)
            continue;
        // In the sprite's direction: from the a0 end towards a1.
        const float from = d > 0.0f ? s : e, to = d > 0.0f ? e : s;
        out.push_back({(from - a0) / d, (to - a0) / d, from - k, to - k});
    }
}

} // namespace

Sprite::Sprite() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

Sprite::~Sprite() { safeRelease(_texture); }

Sprite* Sprite::create() { return makeSprite<Sprite>([](Sprite* s) { return s->init(); }); }

Sprite* Sprite::create(const std::string& filename)
{
    return makeSprite<Sprite>([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect)
{
    return makeSprite<Sprite>([&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    return makeSprite<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect)
{
    return makeSprite<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return makeSprite<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

bool Sprite::init() { return true; }

bool Sprite::initWithFile(const std::string& filename)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    if (!texture)
        return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect)
{
    if (!texture)
        return false;
    setTexture(texture);
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame)
        return false;
    return initWithTexture(frame->getTexture(), frame->getRect());
}

void Sprite::setTexture(Texture2D* texture)
{
    if (texture == _texture)
        return;
    safeRetain(texture);
    safeRelease(_texture);
    _texture = texture;
    if (texture) {
        // The old rectangle belongs to the old image: show the whole new one.
        // A sprite that had no size yet (made empty) takes the image's.
        _rect = Rect(Vec2::ZERO, texture->getContentSize());
        if (_contentSize.equals(Size::ZERO))
            Node::setContentSize(_rect.size);
    }
    contentChanged();
}

void Sprite::setTexture(const std::string& filename)
{
    setTexture(Director::getInstance()->getTextureCache()->addImage(filename));
}

void Sprite::setTextureRect(const Rect& rect)
{
    _rect = rect;
    setContentSize(rect.size);
    contentChanged();
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame)
        return;
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect());
}

SpriteFrame* Sprite::getSpriteFrame() const { return SpriteFrame::createWithTexture(_texture, _rect); }

void Sprite::setFlippedX(bool flipped)
{
    _flippedX = flipped;
    contentChanged();
}

void Sprite::setFlippedY(bool flipped)
{
    _flippedY = flipped;
    contentChanged();
}

void Sprite::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    contentChanged();
}

void Sprite::copyLookTo(Sprite* other) const
{
    other->setTexture(_texture);
    other->setTextureRect(_rect);
    other->setContentSize(_contentSize);
    other->setAnchorPoint(_anchorPoint);
    other->setColor(_realColor);
    other->setOpacity(_realOpacity);
    other->setBlendFunc(_blendFunc);
    other->setFlippedX(_flippedX);
    other->setFlippedY(_flippedY);
}

Sprite* Sprite::clone() const
{
    Sprite* copy = Sprite::create();
    copyLookTo(copy);
    return copy;
}

Color4B Sprite::vertexColor() const
{
    const unsigned o = _displayedOpacity;
    return Color4B(uint8_t(_displayedColor.r * o / 255), uint8_t(_displayedColor.g * o / 255),
                   uint8_t(_displayedColor.b * o / 255), uint8_t(o));
}

void Sprite::rectUVs(float& u0, float& v0, float& u1, float& v1) const
{
    const float tw = float(_texture->getPixelsWide()), th = float(_texture->getPixelsHigh());
    u0 = _rect.getMinX() / tw;
    u1 = _rect.getMaxX() / tw;
    v0 = _rect.getMinY() / th; // top row of the rectangle
    v1 = _rect.getMaxY() / th;
    if (_flippedX)
        std::swap(u0, u1);
    if (_flippedY)
        std::swap(v0, v1);
}

bool Sprite::drawShownParts(Renderer* renderer, const AffineTransform& transform, const Color4B& colour)
{
    const std::vector<Texture2D::ShownPart>& parts = _texture->getShownParts();
    // Switched off with the outlines, every quad is drawn whole.
    if (parts.empty() || _flippedX || _flippedY || !Renderer::areOutlinesAndCullingEnabled())
        return false;
    // The outline leaves more out, in fewer triangles.
    if (!_texture->getOutline().empty() && _texture->getOutlineShare() <= _texture->getCoverageShare())
        return false;
    const float tw = float(_texture->getPixelsWide()), th = float(_texture->getPixelsHigh());
    if (_rect.origin.x != 0.0f || _rect.origin.y != 0.0f || _rect.size.width != tw || _rect.size.height != th)
        return false;
    // Blends where a transparent texel leaves the pixel as it is.
    if ((_blendFunc.src != backend::ONE && _blendFunc.src != backend::SRC_ALPHA) ||
        (_blendFunc.dst != backend::ONE_MINUS_SRC_ALPHA && _blendFunc.dst != backend::ONE))
        return false;
    const float w = _contentSize.width, h = _contentSize.height;
    // Pieces cost triangles: only where the picture covers much of the
    // screen, and the pixels they leave out cost more than the triangles.
    const float scale = renderer->getPixelsPerPoint();
    const float area = std::fabs(transform.a * transform.d - transform.b * transform.c) * w * h * scale * scale;
    if (!(area >= 256.0f * 256.0f) ||
        !renderer->arePiecesWorthIt(area * (1.0f - _texture->getCoverageShare()), 2 * int(parts.size())))
        return false;

    static std::vector<V2F_C4B_T2F> vertices;
    static std::vector<int> indices;
    vertices.clear();
    indices.clear();
    // A texel place (x, y), rows from the top, as a corner.
    auto corner = [&](float x, float y) {
        const Vec2 uv(x / tw, y / th);
        return V2F_C4B_T2F{transform.apply(Vec2(w * uv.x, h * (1.0f - uv.y))), colour, uv};
    };
    for (const Texture2D::ShownPart& part : parts) {
        const int base = int(vertices.size());
        vertices.push_back(corner(part.left1, part.y1));
        vertices.push_back(corner(part.right1, part.y1));
        vertices.push_back(corner(part.left0, part.y0));
        vertices.push_back(corner(part.right0, part.y0));
        for (int i : {0, 1, 2, 2, 1, 3})
            indices.push_back(base + i);
    }
    renderer->drawTriangles(_texture, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()),
                            _blendFunc);
    return true;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform, uint32_t)
{
    if (!renderer || !_texture || _displayedOpacity == 0)
        return;
    const Color4B c = vertexColor();
    if (drawShownParts(renderer, transform, c))
        return;
    float u0, v0, u1, v1;
    rectUVs(u0, v0, u1, v1);
    const float w = _contentSize.width, h = _contentSize.height;
    V2F_C4B_T2F quad[4] = {
        {transform.apply(Vec2(0, 0)), c, Vec2(u0, v1)},
        {transform.apply(Vec2(w, 0)), c, Vec2(u1, v1)},
        {transform.apply(Vec2(0, h)), c, Vec2(u0, v0)},
        {transform.apply(Vec2(w, h)), c, Vec2(u1, v0)},
    };
    renderer->drawQuad(_texture, quad, _blendFunc);
}

// ---------------------------------------------------------------- SpriteExt

SpriteExt::SpriteExt() = default;
SpriteExt::~SpriteExt() = default;

SpriteExt* SpriteExt::create() { return makeSprite<SpriteExt>([](SpriteExt* s) { return s->init(); }); }

SpriteExt* SpriteExt::create(const std::string& filename)
{
    return makeSprite<SpriteExt>([&](SpriteExt* s) { return s->initWithFile(filename); });
}

SpriteExt* SpriteExt::create(const std::string& filename, const Rect& rect)
{
    return makeSprite<SpriteExt>([&](SpriteExt* s) { return s->initWithFile(filename, rect); });
}

SpriteExt* SpriteExt::createWithTexture(Texture2D* texture)
{
    return makeSprite<SpriteExt>([&](SpriteExt* s) { return s->initWithTexture(texture); });
}

SpriteExt* SpriteExt::createWithTexture(Texture2D* texture, const Rect& rect)
{
    return makeSprite<SpriteExt>([&](SpriteExt* s) { return s->initWithTexture(texture, rect); });
}

SpriteExt* SpriteExt::createWithSpriteFrame(SpriteFrame* frame)
{
    return makeSprite<SpriteExt>([&](SpriteExt* s) { return s->initWithSpriteFrame(frame); });
}

void SpriteExt::setUVRect(const Rect& uv)
{
    _uvRect = uv;
    _useUVRect = true;
    _quadsDirty = true;
}

void SpriteExt::clearUVRect()
{
    _uvRect = Rect(0, 0, 1, 1);
    _useUVRect = false;
    _quadsDirty = true;
}

Sprite* SpriteExt::clone() const
{
    SpriteExt* copy = SpriteExt::create();
    copyLookTo(copy);
    if (_useUVRect)
        copy->setUVRect(_uvRect);
    return copy;
}

void SpriteExt::buildQuads()
{
    _quads.clear();
    _quadsDirty = false;
    if (!_texture)
        return;
    float u0, v0, u1, v1;
    rectUVs(u0, v0, u1, v1);
    const float w = _contentSize.width, h = _contentSize.height;
    if (!_useUVRect) {
        _quads.push_back({{Vec2(0, 0), Vec2(w, 0), Vec2(0, h), Vec2(w, h)},
                          {Vec2(u0, v1), Vec2(u1, v1), Vec2(u0, v0), Vec2(u1, v0)}});
        return;
    }
    // Kept between calls: a sliding pattern is split again every frame.
    static std::vector<Span> across, down;
    splitRepeats(_uvRect.origin.x, _uvRect.size.width, across);
    splitRepeats(_uvRect.origin.y, _uvRect.size.height, down);
    // Coordinates within one repeat map into the texture rectangle.
    auto texU = [&](float c) { return u0 + (u1 - u0) * c; };
    auto texV = [&](float c) { return v0 + (v1 - v0) * c; };
    _quads.reserve(across.size() * down.size());
    for (const Span& dy : down) {
        // The rectangle's origin is at the sprite's top edge.
        const float yTop = h * (1.0f - dy.t0), yBottom = h * (1.0f - dy.t1);
        for (const Span& dx : across) {
            const float xLeft = w * dx.t0, xRight = w * dx.t1;
            _quads.push_back({{Vec2(xLeft, yBottom), Vec2(xRight, yBottom), Vec2(xLeft, yTop), Vec2(xRight, yTop)},
                              {Vec2(texU(dx.c0), texV(dy.c1)), Vec2(texU(dx.c1), texV(dy.c1)),
                               Vec2(texU(dx.c0), texV(dy.c0)), Vec2(texU(dx.c1), texV(dy.c0))}});
        }
    }
}

size_t SpriteExt::getQuadCount()
{
    if (_quadsDirty)
        buildQuads();
    return _quads.size();
}

void SpriteExt::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    if (!_useUVRect) {
        Sprite::draw(renderer, transform, flags);
        return;
    }
    if (!renderer || !_texture || _displayedOpacity == 0)
        return;
    if (_quadsDirty)
        buildQuads();
    const Color4B c = vertexColor();
    _vertices.clear();
    _indices.clear();
    for (const LocalQuad& q : _quads) {
        const int base = int(_vertices.size());
        for (int i = 0; i < 4; ++i)
            _vertices.push_back({transform.apply(q.pos[i]), c, q.uv[i]});
        for (int i : {0, 1, 2, 2, 1, 3})
            _indices.push_back(base + i);
    }
    renderer->drawTriangles(_texture, _vertices.data(), int(_vertices.size()), _indices.data(), int(_indices.size()),
                            _blendFunc);
}

} // namespace cocos2d
