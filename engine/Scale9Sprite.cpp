#include "Scale9Sprite.h"

#include <algorithm>

#include "Director.h"
#include "Texture2D.h"
#include "TextureCache.h"

namespace cocos2d {
namespace ui {

namespace {

// Two triangles for each of the nine patches of the 4 x 4 vertex grid.
struct PatchIndices {
    int values[54];
    PatchIndices()
    {
        int* out = values;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                int bl = row * 4 + col, br = bl + 1, tl = bl + 4, tr = tl + 1;
                for (int i : {bl, br, tl, tl, br, tr})
                    *out++ = i;
            }
    }
};
const PatchIndices kPatchIndices;

// Where the cuts fall along one side of `length` for caps of `low` and
// `high`: corners keep their size unless they don't fit together.
void cuts(float length, float low, float high, float out[4])
{
    float scale = low + high > length && low + high > 0.0f ? length / (low + high) : 1.0f;
    out[0] = 0.0f;
    out[1] = low * scale;
    out[2] = length - high * scale;
    out[3] = length;
}

Rect thirds(Texture2D* texture)
{
    float w = float(texture->getPixelsWide()), h = float(texture->getPixelsHigh());
    return Rect(w / 3.0f, h / 3.0f, w / 3.0f, h / 3.0f);
}

} // namespace

Scale9Sprite* Scale9Sprite::create(const std::string& file)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    return texture ? createWithTexture(texture) : nullptr;
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    return texture ? createAutoreleased<Scale9Sprite>(texture, capInsets) : nullptr;
}

Scale9Sprite* Scale9Sprite::createWithTexture(Texture2D* texture)
{
    return texture ? createAutoreleased<Scale9Sprite>(texture, thirds(texture)) : nullptr;
}

Scale9Sprite::~Scale9Sprite() { safeRelease(_texture); }

bool Scale9Sprite::init(Texture2D* texture, const Rect& capInsets)
{
    if (!texture)
        return false;
    _texture = texture;
    _texture->retain();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCapInsets(capInsets);
    setContentSize(getOriginalSize());
    return true;
}

Size Scale9Sprite::getOriginalSize() const
{
    return _texture ? Size(float(_texture->getPixelsWide()), float(_texture->getPixelsHigh())) : Size::ZERO;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets)
{
    // A centre outside the image (or empty) falls back to thirds.
    Size image = getOriginalSize();
    Rect r = capInsets;
    bool valid = r.size.width > 0.0f && r.size.height > 0.0f && r.getMinX() >= 0.0f && r.getMinY() >= 0.0f &&
                 r.getMaxX() <= image.width && r.getMaxY() <= image.height;
    _capInsets = valid || !_texture ? r : thirds(_texture);
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    if (!renderer || !_texture || _contentSize.width <= 0.0f || _contentSize.height <= 0.0f)
        return;
    const Size image = getOriginalSize();
    const float left = _capInsets.getMinX(), right = image.width - _capInsets.getMaxX();
    const float top = _capInsets.getMinY(), bottom = image.height - _capInsets.getMaxY();
    float xs[4], ys[4];
    cuts(_contentSize.width, left, right, xs);
    cuts(_contentSize.height, bottom, top, ys); // y runs upwards from the bottom edge
    const float us[4] = {0.0f, left / image.width, 1.0f - right / image.width, 1.0f};
    const float vs[4] = {1.0f, 1.0f - bottom / image.height, top / image.height, 0.0f};

    const uint8_t o = _displayedOpacity;
    const Color4B color(uint8_t(_displayedColor.r * o / 255), uint8_t(_displayedColor.g * o / 255),
                        uint8_t(_displayedColor.b * o / 255), o);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            V2F_C4B_T2F& v = _vertices[row * 4 + col];
            v.position = transform.apply(Vec2(xs[col], ys[row]));
            v.color = color;
            v.texCoords = Vec2(us[col], vs[row]);
        }
    renderer->drawTriangles(_texture, _vertices, 16, kPatchIndices.values, 54, _blendFunc);
}

} // namespace ui
} // namespace cocos2d
