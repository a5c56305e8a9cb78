#include "Layer.h"

#include "Director.h"
#include "Renderer.h"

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

} // namespace cocos2d
