// The in-game scene's parallax background: a pale colour, tiled textures
// that scroll and zoom more slowly than the world, and fields of scattered
// particle sprites at several depths, in one of two looks chosen by the
// arena's environment. It follows the camera through view listeners only.

#include <algorithm>
#include <cmath>

#include "Director.h"
#include "Layer.h"
#include "PartitionNode.h"
#include "Sprite.h"
#include "SpriteFrame.h"
#include "Texture2D.h"
#include "TextureCache.h"
#include "app/Random.h"
#include "app/Saturate.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/TessivarScene.h"
#include "resources/Images.h"
#include "world/Arena.h"

namespace {

struct TiledLayer {
    const Gfx* file;
    float tile;
    float scroll;
    float zoomExponent;
    int opacity;
};

struct ParticleLayer {
    const Gfx* file;
    float baseSize;
    float sizeVariance;
    int density;
    float scroll;
    float zoomExponent;
    float areaFactor;
    int opacity;
    cocos2d::Color3B baseColour;
    cocos2d::Color3B colourVariance;
};

// One background layer: tiled when `tiled` is set, else particles.
struct BackgroundLayer {
    bool tiled;
    TiledLayer tiles;
    ParticleLayer particles;
};

BackgroundLayer tiles(const Gfx& file, float tile, float scroll, float zoomExponent, int opacity)
{
    return {true, {&file, tile, scroll, zoomExponent, opacity}, {}};
}

BackgroundLayer particles(const Gfx& file, float base, float variance, int density, float scroll, float zoomExponent,
                          float areaFactor, int opacity, cocos2d::Color3B colour, cocos2d::Color3B colourVariance)
{
    return {false, {}, {&file, base, variance, density, scroll, zoomExponent, areaFactor, opacity, colour, colourVariance}};
}

// The "greenish" arenas.
const std::vector<BackgroundLayer>& greenishSet()
{
    static const std::vector<BackgroundLayer> set = {
        tiles(GFX_BG_SET_2_THICK, 50, 0.1f, 0.2f, 160),
        tiles(GFX_BG_SET_2_THIN, 90, 0.3f, 0.4f, 120),
        tiles(GFX_BG_SET_2_THIN, 42, 0.35f, 0.45f, 120),
        particles(GFX_BG_SET_2_PARTICLE_1, 48, 8, 4, 0.45f, 0.55f, 0.45f, 180, {0, 0, 0}, {0, 0, 0}),
        tiles(GFX_BG_SET_2_THIN, 66, 0.45f, 0.55f, 130),
        particles(GFX_BG_SET_2_PARTICLE_2, 27, 8, 4, 0.75f, 0.8f, 0.75f, 160, {180, 180, 200}, {20, 16, 8}),
        tiles(GFX_BG_SET_2_THIN, 90, 0.65f, 0.7f, 150),
        particles(GFX_BG_SET_2_PARTICLE_2, 33, 6, 5, 1.0f, 1.0f, 1.0f, 80, {233, 127, 144}, {20, 16, 8}),
    };
    return set;
}

// Every other arena.
const std::vector<BackgroundLayer>& defaultSet()
{
    static const std::vector<BackgroundLayer> set = {
        tiles(GFX_BG_THICK, 60, 0.1f, 0.2f, 160),
        tiles(GFX_BG_THIN, 22, 0.15f, 0.3f, 96),
        tiles(GFX_BG_THICK, 35, 0.25f, 0.4f, 128),
        particles(GFX_BG_PARTICLE_3, 18, 4, 4, 0.45f, 0.55f, 0.45f, 112, {167, 117, 154}, {12, 4, 4}),
        particles(GFX_BG_PARTICLE_3, 12, 3, 5, 0.75f, 0.8f, 0.75f, 128, {187, 137, 174}, {12, 4, 4}),
        particles(GFX_BG_PARTICLE_3, 4, 2, 8, 1.0f, 1.0f, 1.0f, 96, {180, 130, 170}, {12, 4, 4}),
    };
    return set;
}

// A fresh draw in -1..1.
float signedRandom() { return 2.0f * rand01() - 1.0f; }

// Whatever the arena's size, view or zoom, the background stays a bounded
// amount of work: a particle layer holds at most this many sprites (the
// shipped arenas need at most 238, more in larger worlds and smaller
// views), and a tiled layer repeats its picture at most this many times
// across the screen (it is drawn as one quad per repeat; the shipped arenas
// need about 10 at the camera's widest zoom).
constexpr int kMaxParticlesPerLayer = 2400;
constexpr float kMaxTileRepeats = 32.0f;

// The (parallax) zoom a tiled layer shows: held where its tile would repeat
// more than kMaxTileRepeats times across the view.
float tiledZoom(const cocos2d::Size& view, const cocos2d::Size& tile, float zoom)
{
    const float least = std::max(view.width / tile.width, view.height / tile.height) / kMaxTileRepeats;
    if (zoom >= least && zoom > 0.0f) // false for a zoom that is no number
        return zoom;
    return least > 0.0f ? least : 1.0f;
}

// The background is soft and low in detail: it is drawn at this fraction
// of the window's size in each direction and shown scaled up.
constexpr float kBackgroundResolution = 0.25f;

} // namespace

void TessivarScene::createBackground(GameWorldLayer* layer)
{
    cocos2d::safeRelease(backgroundRoot);
    cocos2d::CachedLayer* root = cocos2d::CachedLayer::create(kBackgroundResolution);
    backgroundRoot = root;
    backgroundRoot->retain();
    addChild(backgroundRoot, 10);
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    cocos2d::LayerColor* colour =
        cocos2d::LayerColor::create(cocos2d::Color4B(224, 219, 223, 255), visible.width, visible.height);
    backgroundRoot->addChild(colour);
    root->setBackdrop(colour);
    if (!layer)
        return;

    cocos2d::Size worldSize;
    if (arena) {
        const cocos2d::Rect bounds = arena->getBounds();
        if (bounds.size.width >= 0.0f && bounds.size.height >= 0.0f) {
            const float minX = bounds.origin.x, maxX = bounds.origin.x + bounds.size.width;
            const float minY = bounds.origin.y, maxY = bounds.origin.y + bounds.size.height;
            worldSize = cocos2d::Size(2.0f * std::max(std::fabs(minX), maxX), 2.0f * std::max(std::fabs(minY), maxY));
        }
    }
    const cocos2d::Size halo = layer->getViewSize() * 1.7f;

    const bool greenish = arena && arena->environment == 1;
    // The particle layers above every tiled one scroll nearly with the
    // world: in the picture they would have it drawn again almost every
    // frame the camera moves. They are few small sprites, drawn over it.
    std::vector<cocos2d::Node*> particleLayersOnTop;
    for (const BackgroundLayer& entry : greenish ? greenishSet() : defaultSet()) {
        if (entry.tiled)
            particleLayersOnTop.clear();
        if (entry.tiled) {
            const TiledLayer& t = entry.tiles;
            if (cocos2d::SpriteExt* sprite = createTiledParallaxLayer(layer, backgroundRoot, t.file->getName(),
                                                                      cocos2d::Size(t.tile, t.tile), t.scroll,
                                                                      t.zoomExponent))
                sprite->setOpacity(static_cast<uint8_t>(t.opacity));
        } else {
            const ParticleLayer& p = entry.particles;
            const cocos2d::Size area(worldSize.width * p.areaFactor + halo.width,
                                     worldSize.height * p.areaFactor + halo.height);
            if (GameWorldLayer* particles = createParticleParallaxLayer(
                    layer, backgroundRoot, p.file->getName(), p.density, p.baseSize, p.sizeVariance, p.opacity,
                    p.baseColour, p.colourVariance, area, p.scroll, p.zoomExponent))
                particleLayersOnTop.push_back(particles);
        }
    }
    for (cocos2d::Node* particles : particleLayersOnTop)
        root->setDrawnOver(particles);
}

cocos2d::SpriteExt* TessivarScene::createTiledParallaxLayer(GameWorldLayer* layer, cocos2d::Node* parent,
                                                            const std::string& file, const cocos2d::Size& tile,
                                                            float scroll, float zoomExponent)
{
    cocos2d::SpriteExt* sprite = cocos2d::SpriteExt::create(file);
    if (!sprite)
        return nullptr;
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    sprite->setAnchorPoint(cocos2d::Vec2(0, 0));
    sprite->setContentSize(visible);
    if (cocos2d::Texture2D* texture = sprite->getTexture()) {
        cocos2d::Texture2D::TexParams params;
        params.wrapS = params.wrapT = 0x2901; // repeat
        texture->setTexParameters(params);
    }
    const cocos2d::Size view = layer->getViewSize();
    const float startZoom = tiledZoom(view, tile, 1.0f);
    sprite->setUVRect(cocos2d::Rect(0, 0, view.width / tile.width / startZoom, view.height / tile.height / startZoom));
    layer->addViewListener([sprite, view, tile, scroll, zoomExponent](const cocos2d::Vec2& p, const cocos2d::Vec2& a,
                                                                      const cocos2d::Size& s, const float& z) {
        const float zoom = tiledZoom(view, tile, std::pow(z, zoomExponent));
        const float u = std::fmod(scroll * p.x - a.x * s.width / zoom, tile.width) / tile.width;
        const float v = std::fmod(scroll * p.y - a.y * s.height / zoom, tile.height) / tile.height;
        sprite->setUVRect(cocos2d::Rect(u, v, view.width / tile.width / zoom, view.height / tile.height / zoom));
    });
    parent->addChild(sprite);
    return sprite;
}

GameWorldLayer* TessivarScene::createParticleParallaxLayer(GameWorldLayer* layer, cocos2d::Node* parent, const std::string& file,
                                                int density, float baseSize, float sizeVariance, int opacity,
                                                const cocos2d::Color3B& baseColour,
                                                const cocos2d::Color3B& colourVariance, const cocos2d::Size& area,
                                                float scroll, float zoomExponent)
{
    cocos2d::Texture2D* texture = cocos2d::Director::getInstance()->getTextureCache()->addImage(file);
    if (!texture || texture->getPixelsWide() <= 0)
        return nullptr;
    cocos2d::SpriteFrame* frame = cocos2d::SpriteFrame::createWithTexture(texture);
    const float aspect = static_cast<float>(texture->getPixelsHigh()) / static_cast<float>(texture->getPixelsWide());
    const cocos2d::Size view = layer->getViewSize();
    if (view.width <= 0.0f || view.height <= 0.0f)
        return nullptr;
    const int count = std::min(kMaxParticlesPerLayer,
                               saturatedInt(std::floor(static_cast<double>(area.width) * area.height
                                                       / (static_cast<double>(view.width) * view.height) * density)));

    GameWorldLayer* sublayer = GameWorldLayer::create();
    sublayer->setup(view, 1);
    parent->addChild(sublayer);
    auto* partition = cocos2d::PartitionNode::create(
        cocos2d::Rect(-area.width / 2, -area.height / 2, area.width, area.height), view * 0.7f,
        cocos2d::Size(baseSize / 2, baseSize / 2));
    sublayer->addChild(partition);

    const bool tinted = baseColour != cocos2d::Color3B(0, 0, 0);
    for (int i = 0; i < count; ++i) {
        const float size = baseSize + sizeVariance * signedRandom();
        const float y = signedRandom() * (area.height / 2 - baseSize / 2);
        const float x = signedRandom() * (area.width / 2 - baseSize / 2);
        cocos2d::SpriteExt* sprite = createSprite(partition, frame, x, y, size, size * aspect);
        if (!sprite)
            continue;
        sprite->setOpacity(static_cast<uint8_t>(opacity));
        sprite->setRotation(rand01() * 360.0f);
        if (tinted) {
            // 8-bit arithmetic, as the colours were tuned with.
            const uint8_t b = static_cast<uint8_t>(baseColour.b + static_cast<int>(colourVariance.b * signedRandom()));
            const uint8_t g = static_cast<uint8_t>(baseColour.g + static_cast<int>(colourVariance.g * signedRandom()));
            const uint8_t r = static_cast<uint8_t>(baseColour.r + static_cast<int>(colourVariance.r * signedRandom()));
            sprite->setColor(cocos2d::Color3B(r, g, b));
        }
    }
    layer->addViewListener([sublayer, scroll, zoomExponent](const cocos2d::Vec2& p, const cocos2d::Vec2& a,
                                                           const cocos2d::Size&, const float& z) {
        sublayer->setViewAnchor(a);
        sublayer->setViewPositionAndZoom(p.x * scroll, p.y * scroll, std::pow(z, zoomExponent));
    });
    return sublayer;
}
