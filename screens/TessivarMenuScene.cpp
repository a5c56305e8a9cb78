#include "screens/TessivarMenuScene.h"

#include <cmath>

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Director.h"
#include "Layer.h"
#include "Sprite.h"
#include "Texture2D.h"
#include "app/ScreenUtils.h"
#include "app/SettingsStore.h"
#include "menu/BioMenu.h"
#include "menu/BioNotificationManager.h"
#include "menu/MenuWidgets.h"
#include "menu/TessivarNotificationBuilder.h"
#include "resources/Images.h"
#include "menu/Wobble.h"

namespace {

constexpr int backgroundZ = 0;
constexpr int counterZ = 999;
const cocos2d::Color4B backgroundColour(224, 219, 223, 255);

// The patterns are drawn at this size at rest, whatever their tile.
constexpr float patternWidth = 55.0f;
constexpr float patternHeight = 48.0f;

struct PatternLayer {
    const Gfx* image;
    float zoomExponent;
    float drift;
    float tile;
    uint8_t opacity;
};

// Later layers are drawn on top; the finer ones grow faster with the zoom.
const PatternLayer patternLayers[] = {
    {&GFX_BG_THICK, 0.2f, 0.01f, 60.0f, 160},
    {&GFX_BG_THICK, 0.3f, 0.015f, 35.0f, 128},
    {&GFX_BG_THIN, 0.4f, 0.025f, 22.0f, 96},
};

// The patterns are soft: drawn at this fraction of the window's size in
// each direction and shown scaled up.
constexpr float backgroundResolution = 0.25f;

} // namespace

TessivarMenuScene::TessivarMenuScene(bool withCounter) : withPlasmaCounter(withCounter) {}

TessivarMenuScene::~TessivarMenuScene()
{
    delete notificationManager;
    updaters.clear();
}

void TessivarMenuScene::buildBackground()
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    auto* background = cocos2d::CachedLayer::create(backgroundResolution);
    addChild(background, backgroundZ);
    const cocos2d::Size visible = director->getVisibleSize();
    cocos2d::LayerColor* colour = cocos2d::LayerColor::create(backgroundColour, visible.width, visible.height);
    background->addChild(colour);
    background->setBackdrop(colour);

    // The drift is updated first, so every layer reads this frame's offset.
    auto wobble = makeRandomWobble(windowDiagonal(), 360.0f);
    updaters.push_back([this, wobble] { wobbleOffset = wobble(elapsed); });
    for (const PatternLayer& layer : patternLayers) {
        if (cocos2d::SpriteExt* sprite = addTiledLayer(background, layer.image->getName(), layer.zoomExponent,
                                                       cocos2d::Size(layer.tile, layer.tile), layer.drift))
            sprite->setOpacity(layer.opacity);
    }
    // At rest, the rings of the page at the bottom of the stack stand still
    // right above the patterns: they go into the same picture, so a frame
    // fills the window once for both.
    updaters.push_back([this, background] { background->setGuest(stillRings()); });

    if (!withPlasmaCounter)
        return;
    plasmaCounter = cocos2d::Node::create();
    buildCounter(plasmaCounter, SettingsStore::getInt("plasma_count", 0), 0.25f, 1.0f);
    plasmaCounter->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
    // The top-right corner, less half the plate in each direction.
    cocos2d::Size plate;
    if (!plasmaCounter->getChildren().empty())
        plate = plasmaCounter->getChildren().front()->getContentSize();
    const cocos2d::Size half = pointsToDiagonalUnits(plate) * 0.5f;
    const cocos2d::Vec2 corner = fractionToDiagonalUnits(cocos2d::Vec2(0.5f, 0.5f));
    const float diagonal = windowDiagonal();
    plasmaCounter->setPosition((corner - cocos2d::Vec2(half.width, half.height)) * diagonal +
                               cocos2d::Vec2(visible.width / 2.0f, visible.height / 2.0f));
    plasmaCounter->setVisible(false);
    addChild(plasmaCounter, counterZ);
}

cocos2d::Node* TessivarMenuScene::stillRings() const
{
    if (getStateId() != BioMenuStateId::Idle || menuStack.empty() || !menuStack.front()->hasNode())
        return nullptr;
    return menuStack.front()->node->getChildByTag(menu_layer::backgroundTag);
}

cocos2d::SpriteExt* TessivarMenuScene::addTiledLayer(cocos2d::Node* parent, const std::string& image,
                                                     float zoomExponent, const cocos2d::Size& tile, float drift)
{
    cocos2d::SpriteExt* sprite = cocos2d::SpriteExt::create(image);
    if (!sprite)
        return nullptr;
    sprite->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
    sprite->setContentSize(cocos2d::Director::getInstance()->getVisibleSize());
    if (cocos2d::Texture2D* texture = sprite->getTexture()) {
        cocos2d::Texture2D::TexParams params;
        params.wrapS = params.wrapT = 0x2901; // repeat
        texture->setTexParameters(params);
    }
    const cocos2d::Vec2 scale(patternWidth / tile.width, patternHeight / tile.height);
    updaters.push_back([this, sprite, scale, tile, drift, zoomExponent] {
        const cocos2d::Vec2 o = -getRootOffset();
        const float p = std::pow(getZoomScale(), zoomExponent);
        const float x0 = drift * o.x - patternWidth / p;
        const float y0 = drift * o.y - patternHeight / p;
        const float u = std::fmod(x0, tile.width) / tile.width;
        const float v = std::fmod(y0, tile.height) / tile.height;
        sprite->setUVRect(cocos2d::Rect(u, v, scale.x / p, scale.y / p));
    });
    parent->addChild(sprite);
    return sprite;
}

void TessivarMenuScene::update(float dt)
{
    if (!ready)
        return;
    BioMenuScene::update(dt);
    if (!ready)
        return;
    elapsed += dt;
    for (auto& updater : updaters)
        updater();
}

void TessivarMenuScene::onEnter()
{
    BioMenuScene::onEnter();
    for (auto& updater : updaters)
        updater();
    if (!notificationManager)
        notificationManager = new BioNotificationManager(rootNode, "bionotificationmanager");
    // Toasts wait while the first menu is still to open.
    notificationManager->paused = menuStack.empty();
}

void TessivarMenuScene::onExit()
{
    delete notificationManager;
    notificationManager = nullptr;
    BioMenuScene::onExit();
}

void TessivarMenuScene::onStateEnter(BioMenuStateId id)
{
    if (id == BioMenuStateId::Idle && notificationManager)
        notificationManager->paused = false;
}

cocos2d::Vec2 TessivarMenuScene::getRootOffset() { return BioMenuScene::getRootOffset() + wobbleOffset; }

void TessivarMenuScene::onGamepadConnected(cocos2d::Controller*)
{
    showNotification(" Gamepad connected.", &GFX_NOTIFICATION_JOYPAD);
}

void TessivarMenuScene::onGamepadDisconnected(cocos2d::Controller*)
{
    showNotification(" Gamepad disconnected.", &GFX_NOTIFICATION_JOYPAD);
}

void TessivarMenuScene::showNotification(const std::string& text, const Gfx* icon)
{
    if (!notificationManager)
        return;
    TessivarNotificationBuilder builder;
    if (icon)
        builder.setIcon(*icon, cocos2d::Size(0.05f, 0.05f), cocos2d::Vec2::ANCHOR_MIDDLE_LEFT);
    const cocos2d::Size window = cocos2d::Director::getInstance()->getWinSize();
    builder.setText(text, 1.1f)
        .setSlideAnimation(TessivarNotificationBuilder::Fade)
        .setMargin(cocos2d::Size(0.02f, 0.02f))
        .setSpacing(cocos2d::Size(0.02f, 0.02f))
        .setPosition(cocos2d::Vec2::ANCHOR_MIDDLE_BOTTOM)
        .setOffset(cocos2d::Vec2(-window.width / 2.0f, -window.height / 2.0f));
    auto* notification = new BioNotification();
    builder.applyTo(*notification);
    notificationManager->clear();
    notificationManager->push(notification, true, true);
}

void TessivarMenuScene::showPlasmaCounter()
{
    if (!plasmaCounter || plasmaCounter->isVisible())
        return;
    plasmaCounter->setVisible(true);
    plasmaCounter->setScale(0.0f);
    plasmaCounter->setOpacity(0);
    plasmaCounter->runAction(cocos2d::Spawn::create(cocos2d::FadeIn::create(counterPopSeconds),
                                                    cocos2d::ScaleTo::create(counterPopSeconds, 1.0f)));
}

void TessivarMenuScene::hidePlasmaCounter()
{
    if (!plasmaCounter || !plasmaCounter->isVisible())
        return;
    cocos2d::Node* counter = plasmaCounter;
    plasmaCounter->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::FadeOut::create(counterPopSeconds),
                               cocos2d::ScaleTo::create(counterPopSeconds, 0.0f)),
        cocos2d::CallFunc::create([counter] { counter->setVisible(false); })));
}

void TessivarMenuScene::refreshPlasmaCounter()
{
    if (plasmaCounter)
        setCounterValue(plasmaCounter, SettingsStore::getInt("plasma_count", 0));
}
