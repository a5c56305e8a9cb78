#include "gameplay/WarmupScreenLayer.h"

#include <algorithm>
#include <cmath>

#include "ActionEase.h"
#include "ActionInterval.h"
#include "Director.h"
#include "Sprite.h"
#include "app/AudioManager.h"
#include "resources/Images.h"
#include "resources/Sounds.h"

namespace {

const cocos2d::Color3B kTint(117, 15, 60);

cocos2d::SpriteExt* makeSprite(const Gfx& image, const cocos2d::Size& size, const cocos2d::Vec2& anchor)
{
    cocos2d::SpriteExt* sprite = cocos2d::SpriteExt::create(image.getName());
    if (!sprite)
        sprite = cocos2d::SpriteExt::create(); // a missing image leaves an empty sprite
    sprite->setContentSize(size);
    sprite->setAnchorPoint(anchor);
    return sprite;
}

uint8_t toOpacity(float value) { return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255)); }

} // namespace

WarmupScreenLayer::WarmupScreenLayer(std::function<void()> onDone_) : onDone(std::move(onDone_)) {}

WarmupScreenLayer* WarmupScreenLayer::create(std::function<void()> onDone)
{
    auto* layer = new WarmupScreenLayer(std::move(onDone));
    if (!layer->Layer::init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    layer->init();
    return layer;
}

bool WarmupScreenLayer::init()
{
    phaseDurations[0] = 0.75f * 0.66f;
    phaseDurations[1] = 1.25f * 0.7f;
    phaseDurations[2] = 0.75f * 0.5f;

    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    const float m = std::max(visible.width, visible.height);
    const cocos2d::Vec2 centre(visible.width * 0.5f, visible.height * 0.5f);

    auto* backdrop = makeSprite(GFX_SOLID, visible, cocos2d::Vec2(0, 0));
    backdrop->setColor(cocos2d::Color3B(242, 237, 241));
    addChild(backdrop, 0, TAG_BACKDROP);

    auto* glow = makeSprite(GFX_BG_BLUR, cocos2d::Size(m, m), cocos2d::Vec2(0.5f, 0.5f));
    glow->setPosition(centre);
    glow->setColor(kTint);
    glow->setVisible(false);
    addChild(glow, 2, TAG_GLOW);

    auto* ring = cocos2d::Node::create();
    ring->setPosition(centre);
    ring->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    ring->setCascadeOpacityEnabled(true);
    ring->setVisible(false);
    const float step = 2.0f * static_cast<float>(M_PI) / kPetals;
    for (int i = 0; i < kPetals; ++i) {
        const float a = i * step;
        auto* petal = makeSprite(GFX_DEATH_INDICATOR, cocos2d::Size(0.32f * m * 1.5f, 0.32f * m * 2.2f),
                                 cocos2d::Vec2(0.5f, 0.75f));
        petal->setColor(kTint);
        petal->setPosition(cocos2d::Vec2(std::cos(a) * m * 0.5f, std::sin(a) * m * 0.5f));
        petal->setRotation(-a * 57.29578f - 90.0f);
        ring->addChild(petal);
    }
    addChild(ring, 1, TAG_RING);

    auto* burst = makeSprite(GFX_WARMUP_BURST, cocos2d::Size(0.8f * m, 0.8f * m), cocos2d::Vec2(0.5f, 0.5f));
    burst->setPosition(centre);
    burst->setColor(kTint);
    burst->setVisible(false);
    addChild(burst, 2, TAG_BURST);
    return true;
}

void WarmupScreenLayer::begin() { setState(1); }

void WarmupScreenLayer::startLoop()
{
    // A stop-all elsewhere (leaving a level) silences the loop without us:
    // the loop no longer listed as playing is started again.
    if (loopPlaying && loopingEffects.count(loopSoundId) == 0)
        loopPlaying = false;
    if (effectsLevel == 0 || loopPlaying)
        return;
    const int id = playEffect(&GAME_WARMUP, true, 1.0f);
    if (id < 0)
        return;
    loopSoundId = id;
    loopPlaying = true;
}

void WarmupScreenLayer::stopLoop()
{
    if (loopPlaying)
        stopEffect(loopSoundId);
    loopPlaying = false;
}

void WarmupScreenLayer::setState(int newPhase)
{
    if (newPhase == phase)
        return;
    using namespace cocos2d;
    Node* backdrop = getChildByTag(TAG_BACKDROP);
    Node* glow = getChildByTag(TAG_GLOW);
    Node* ring = getChildByTag(TAG_RING);
    Node* burst = getChildByTag(TAG_BURST);
    if (phase == 1)
        glow->setVisible(false);
    if (phase == 2) {
        stopLoop();
        ring->setVisible(false);
    }
    phase = newPhase;
    const float d = newPhase >= 1 && newPhase <= 3 ? phaseDurations[newPhase - 1] : 0.0f;
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 centre(visible.width * 0.5f, visible.height * 0.5f);
    switch (newPhase) {
    case 0:
        // Cut short from the burst-in as well: the loop never outlives the
        // warm-up it belongs to.
        stopLoop();
        setVisible(false);
        if (onDone)
            onDone();
        break;
    case 1:
        startLoop();
        remaining = d;
        ring->stopAllActions();
        ring->setVisible(true);
        ring->setScale(2.0f);
        ring->setRotation(0.0f);
        ring->setOpacity(0);
        ring->runAction(EaseIn::create(FadeTo::create(d, 64), 2.0f));
        ring->runAction(ScaleTo::create(d, 1.0f));
        backdrop->stopAllActions();
        backdrop->setOpacity(255);
        backdrop->setVisible(true);
        glow->setVisible(true);
        glow->stopAllActions();
        glow->setOpacity(160);
        glow->setScale(0.0f);
        glow->runAction(ScaleTo::create(d, 4.0f));
        glow->runAction(EaseIn::create(FadeOut::create(d), 0.5f));
        burst->stopAllActions();
        burst->setVisible(true);
        burst->setOpacity(0);
        burst->setScale(0.01f);
        burst->setPosition(centre);
        burst->runAction(EaseOut::create(ScaleTo::create(d, 1.0f), 3.0f));
        burst->runAction(EaseOut::create(FadeTo::create(d, 48), 2.0f));
        setVisible(true);
        break;
    case 2:
        remaining = d;
        break;
    case 3:
        playEffect(&GAME_WARMUP_FINISHED, false, 1.0f);
        remaining = d;
        backdrop->runAction(FadeOut::create(d));
        burst->runAction(EaseOut::create(ScaleTo::create(d, 5.0f), 2.0f));
        burst->runAction(EaseIn::create(FadeOut::create(d), 0.7f));
        break;
    default:
        break;
    }
}

void WarmupScreenLayer::update(float dt)
{
    remaining -= dt;
    if (phase == 1 || phase == 2)
        startLoop();
    if (phase == 1) {
        if (remaining <= 0.0f)
            setState(2);
    } else if (phase == 2) {
        const float k = 1.0f - std::clamp(remaining / phaseDurations[1], 0.0f, 1.0f);
        cocos2d::Node* backdrop = getChildByTag(TAG_BACKDROP);
        cocos2d::Node* ring = getChildByTag(TAG_RING);
        cocos2d::Node* burst = getChildByTag(TAG_BURST);
        burst->setScale(0.2f * (0.2f + 0.8f * (1.0f - k)) + 0.8f * burst->getScale());
        burst->setOpacity(toOpacity(0.3f * (48 + std::floor(80 * k)) + 0.7f * burst->getOpacity()));
        backdrop->setOpacity(toOpacity(255 - std::floor(64 * k)));
        ring->setScale(1.0f - 0.5f * k);
        ring->setRotation(0.3f * 120.0f * k + 0.7f * ring->getRotation());
        ring->setOpacity(toOpacity(0.3f * std::floor(64 * (1.0f - k)) + 0.7f * ring->getOpacity()));
        if (remaining <= 0.0f)
            setState(3);
    } else if (phase == 3) {
        if (remaining <= 0.0f)
            setState(0);
    }
}
