#include "Showcase.h"

#include <cmath>
#include <vector>

#include "ActionEase.h"
#include "ActionInterval.h"
#include "Director.h"
#include "DrawNode.h"
#include "FileUtils.h"
#include "Label.h"
#include "Layer.h"
#include "ParticleSystem.h"
#include "Sprite.h"
#include "Texture2D.h"
#include "TextureCache.h"
#include "Transition.h"

using namespace cocos2d;

namespace showcase {

namespace {

constexpr float kPi = 3.14159265358979f;

// A white disc with a soft rim, straight alpha; cached by key so each
// texture is made once.
Texture2D* discTexture(int size, float softness)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    const std::string key = "showcase:disc:" + std::to_string(size) + ":" + std::to_string(softness);
    if (Texture2D* cached = cache->getTextureForKey(key))
        return cached;
    std::vector<unsigned char> px(size_t(size) * size * 4);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r; // 0 centre, 1 rim
            float a = d >= 1.0f ? 0.0f : std::fmin(1.0f, (1.0f - d) / softness);
            unsigned char* p = &px[(size_t(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(a * 255.0f + 0.5f);
        }
    Texture2D* texture = Texture2D::createWithRGBAData(px.data(), size, size);
    cache->addTexture(texture, key);
    return texture;
}

// A tile of faint cells for the scrolling backdrop.
Texture2D* cellTileTexture()
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    const std::string key = "showcase:cells";
    if (Texture2D* cached = cache->getTextureForKey(key))
        return cached;
    const int n = 64;
    std::vector<unsigned char> px(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Two rings per tile, placed so the tile repeats seamlessly.
            auto ring = [&](float cx, float cy, float radius) {
                float dx = std::fabs(x + 0.5f - cx), dy = std::fabs(y + 0.5f - cy);
                dx = std::fmin(dx, n - dx);
                dy = std::fmin(dy, n - dy);
                float d = std::fabs(std::hypot(dx, dy) - radius);
                return d < 2.0f ? 1.0f - d / 2.0f : 0.0f;
            };
            float a = std::fmax(ring(16, 16, 11), ring(48, 44, 7));
            unsigned char* p = &px[(size_t(y) * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(a * 255.0f);
        }
    Texture2D* texture = Texture2D::createWithRGBAData(px.data(), n, n);
    cache->addTexture(texture, key);
    return texture;
}

Color3B hue(float h)
{
    auto channel = [&](float offset) {
        float v = std::fabs(std::fmod(h * 6.0f + offset, 6.0f) - 3.0f) - 1.0f;
        return static_cast<uint8_t>(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f);
    };
    return Color3B(channel(0.0f), channel(4.0f), channel(2.0f));
}

} // namespace

Color4B backgroundColor(int variant)
{
    return variant % 2 == 0 ? Color4B(18, 38, 58, 255) : Color4B(52, 22, 60, 255);
}

ShowcaseScene* ShowcaseScene::create(int variant, bool crossFades)
{
    auto* scene = new ShowcaseScene();
    return autoreleaseIfInitialised(scene, scene->initShowcase(variant, crossFades));
}

bool ShowcaseScene::initShowcase(int variant, bool crossFades)
{
    if (!Scene::init())
        return false;
    _variant = variant;
    _crossFades = crossFades;
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);

    addChild(LayerColor::create(backgroundColor(variant)), -10);

    // Backdrop: one tile repeated over the window, scrolled in update().
    if (Texture2D* tile = cellTileTexture()) {
        _backdrop = SpriteExt::createWithTexture(tile);
        _backdrop->setAnchorPoint(Vec2::ZERO);
        _backdrop->setContentSize(win);
        _backdrop->setUVRect(Rect(0, 0, win.width / 64.0f, win.height / 64.0f));
        _backdrop->setOpacity(40);
        addChild(_backdrop, -5);
    }

    // A ring of tinted discs, turning as a whole, each pulsing.
    Node* ring = Node::create();
    ring->setPosition(centre);
    addChild(ring);
    const int count = 12;
    const float radius = std::fmin(win.width, win.height) * 0.3f;
    for (int i = 0; i < count; ++i) {
        Sprite* disc = Sprite::createWithTexture(discTexture(64, 0.35f));
        if (!disc)
            continue;
        float a = 2.0f * kPi * i / count;
        disc->setPosition(std::cos(a) * radius, std::sin(a) * radius);
        disc->setScale(0.6f);
        disc->setColor(hue(float(i) / count + 0.5f * variant));
        ring->addChild(disc);
        // Slightly different periods keep the pulses out of step.
        const float period = 0.6f + 0.05f * i;
        auto* grow = EaseInOut::create(ScaleTo::create(period, 0.8f), 2.0f);
        auto* shrink = EaseInOut::create(ScaleTo::create(period, 0.6f), 2.0f);
        disc->runAction(RepeatForever::create(Sequence::create(grow, shrink)));
    }
    ring->runAction(RepeatForever::create(RotateBy::create(12.0f, variant % 2 == 0 ? 360.0f : -360.0f)));

    // The marker at the centre.
    if (Sprite* marker = Sprite::createWithTexture(discTexture(64, 0.2f))) {
        marker->setPosition(centre);
        marker->setScale(0.5f);
        addChild(marker, 5);
    }

    // A microbe drifting left and right with eased moves.
    if (Sprite* microbe = Sprite::createWithTexture(discTexture(64, 0.6f))) {
        microbe->setColor(Color3B(120, 255, 140));
        microbe->setContentSize(Size(48, 36));
        microbe->setPosition(win.width * 0.2f, win.height * 0.2f);
        addChild(microbe, 2);
        auto* there = EaseInOut::create(MoveBy::create(2.0f, Vec2(win.width * 0.6f, 0)), 2.0f);
        auto* back = EaseInOut::create(MoveBy::create(2.0f, Vec2(-win.width * 0.6f, 0)), 2.0f);
        microbe->runAction(RepeatForever::create(Sequence::create(there, back)));
    }

    // A hexagon in the lower left corner.
    if (DrawNode* shape = DrawNode::create()) {
        Vec2 points[6];
        for (int i = 0; i < 6; ++i) {
            float a = kPi / 3.0f * i;
            points[i] = Vec2(std::cos(a), std::sin(a)) * 28.0f;
        }
        shape->drawSolidPoly(points, 6, Color4F(1.0f, 0.55f, 0.1f, 0.9f));
        shape->setPosition(44, 44);
        addChild(shape, 1);
        shape->runAction(RepeatForever::create(RotateBy::create(6.0f, 360.0f)));
    }

    // A fountain of additive sparks in the lower right corner.
    ValueMap sparks;
    sparks["maxParticles"] = 160;
    sparks["duration"] = -1.0f;
    sparks["particleLifespan"] = 1.6f;
    sparks["particleLifespanVariance"] = 0.4f;
    sparks["speed"] = win.height * 0.35f;
    sparks["speedVariance"] = win.height * 0.08f;
    sparks["angle"] = 90.0f;
    sparks["angleVariance"] = 18.0f;
    sparks["gravityy"] = -win.height * 0.3f;
    sparks["startParticleSize"] = 14.0f;
    sparks["finishParticleSize"] = 3.0f;
    sparks["startColorRed"] = variant % 2 == 0 ? 0.3f : 1.0f;
    sparks["startColorGreen"] = 0.8f;
    sparks["startColorBlue"] = variant % 2 == 0 ? 1.0f : 0.3f;
    sparks["startColorAlpha"] = 1.0f;
    sparks["finishColorAlpha"] = 0.0f;
    sparks["blendFuncSource"] = 770;
    sparks["blendFuncDestination"] = 1;
    if (ParticleSystemQuad* fountain = ParticleSystemQuad::create(sparks)) {
        fountain->setPosition(win.width * 0.85f, win.height * 0.1f);
        addChild(fountain, 3);
    }

    // The title, in the menu font when there is one.
    if (FileUtils::getInstance()->isFileExist("fonts/Asap-Bold.ttf") ||
        FileUtils::getInstance()->isFileExist("Asap-Bold.ttf")) {
        std::string font = FileUtils::getInstance()->isFileExist("fonts/Asap-Bold.ttf") ? "fonts/Asap-Bold.ttf"
                                                                                        : "Asap-Bold.ttf";
        if (Label* title = Label::createWithTTF("TESSIVAR", font, std::fmax(12.0f, win.height * 0.08f))) {
            title->setPosition(centre.x, win.height * 0.9f);
            title->setTextColor(Color4B::WHITE);
            title->enableOutline(Color4B(0, 0, 0, 255), 2);
            addChild(title, 10);
        }
    }

    scheduleUpdate();
    return true;
}

void ShowcaseScene::update(float dt)
{
    if (_backdrop) {
        _scroll += Vec2(0.05f, 0.02f) * dt;
        _scroll.x -= std::floor(_scroll.x);
        _scroll.y -= std::floor(_scroll.y);
        Rect uv = _backdrop->getUVRect();
        uv.origin = _scroll;
        _backdrop->setUVRect(uv);
    }
    if (!_crossFades || _leaving)
        return;
    _shown += dt;
    if (_shown >= kStaySeconds) {
        _leaving = true;
        Director::getInstance()->replaceScene(
            TransitionCrossFade::create(kFadeSeconds, ShowcaseScene::create(_variant + 1, true)));
    }
}

} // namespace showcase
