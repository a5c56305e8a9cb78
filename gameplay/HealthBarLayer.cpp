#include "gameplay/HealthBarLayer.h"

#include <algorithm>
#include <cmath>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "app/AudioManager.h"
#include "app/ScreenUtils.h"
#include "gameplay/GameDirector.h"
#include "objects/Player.h"
#include "resources/Images.h"
#include "resources/Sounds.h"

namespace {

constexpr float kFull = 0.9999f;
constexpr float kThird = 1.0f / 3.0f;
constexpr float kEpsilon = 0.0001f;

bool isWhole(float value) { return std::fabs(std::fmod(value, 1.0f)) < kEpsilon; }

// The number of pips a health value shows: one per started point.
int pipsFor(float value) { return std::max(0, static_cast<int>(std::ceil(value - kEpsilon))); }

} // namespace

// ---- HealthPointNode ----

HealthPointNode* HealthPointNode::create(HealthBarLayer* parent, int index)
{
    auto* pip = new HealthPointNode();
    if (!pip->initWithIndex(parent, index, GFX_HUD_HEALTH_POINT.getName(), 1.0f)) {
        delete pip;
        return nullptr;
    }
    pip->autorelease();
    return pip;
}

HealthPointNode* HealthPointNode::createBonus(HealthBarLayer* parent, int index, float fill)
{
    auto* pip = new HealthPointNode();
    if (!pip->initWithIndex(parent, index, GFX_HUD_BONUS_HEALTH_POINT.getName(), fill)) {
        delete pip;
        return nullptr;
    }
    pip->autorelease();
    return pip;
}

bool HealthPointNode::initWithIndex(HealthBarLayer* parent_, int index_, const std::string& image, float fill_)
{
    if (!initWithFile(image))
        return false;
    parent = parent_;
    index = index_;
    fill = fill_;
    // 0.032 of the window diagonal high, the image's proportions kept.
    const cocos2d::Size own = getContentSize();
    const float height = 0.032f * windowDiagonal();
    const float width = own.height > 0.0f ? own.width * height / own.height : height;
    setContentSize(cocos2d::Size(width, height));
    const float x = (0.45f * static_cast<float>(index) + 0.5f) * width;
    const float y = (index % 2 == 0 ? -0.5f : -0.65f) * height;
    setPosition(cocos2d::Vec2(x, y));
    const cocos2d::Vec2 scale = scaleForFill(fill);
    setScale(scale.x, scale.y);
    setOpacity(64);
    return true;
}

cocos2d::Vec2 HealthPointNode::scaleForFill(float value) const
{
    // Fills of 0 or below (pips beyond the health) show at the smallest step.
    const float f = value >= kFull ? value : std::floor(std::max(value, 0.0f) / kThird) * 0.25f + 0.25f;
    return index % 2 == 0 ? cocos2d::Vec2(f, f) : cocos2d::Vec2(f, -f);
}

uint8_t HealthPointNode::opacityForFill(float value)
{
    float r = 1.0f;
    if (value < kFull) {
        const float q = std::floor(value / kThird);
        r = (value - q * kThird) / kThird;
    }
    return static_cast<uint8_t>(64 + static_cast<int>(96.0f * r));
}

void HealthPointNode::appear()
{
    if (parent)
        parent->addChild(this, 10);
    animateChange(fill, nullptr);
}

void HealthPointNode::disappear(Callback callback)
{
    if (!callback) {
        removeFromParent();
        return;
    }
    stopAllActions();
    runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::EaseOut::create(cocos2d::ScaleTo::create(0.3f, 0.0f), 1.5f),
                               cocos2d::FadeTo::create(0.3f, 0)),
        cocos2d::CallFunc::create([this, callback = std::move(callback)] {
            // Kept alive to the end of the frame: the callback may be the
            // last word on this pip.
            Callback then = callback;
            retain();
            autorelease();
            removeFromParentAndCleanup(true);
            then();
        })));
}

void HealthPointNode::animateChange(float newFill, Callback callback)
{
    const cocos2d::Vec2 s = scaleForFill(newFill);
    if (!callback) {
        setOpacity(fill >= kFull ? 160 : opacityForFill(newFill));
        setScale(s.x, s.y);
    } else if (std::fabs(newFill - 1.0f) >= kEpsilon) {
        stopAllActions();
        runAction(cocos2d::Sequence::create(
            cocos2d::EaseOut::create(cocos2d::ScaleTo::create(0.2f, 1.2f * s.x, 1.2f * s.y), 1.5f),
            cocos2d::EaseIn::create(cocos2d::ScaleTo::create(0.1f, s.x, s.y), 1.5f),
            cocos2d::CallFunc::create(std::move(callback))));
    } else {
        // The pip became full: a flourish with its sound.
        const cocos2d::Vec2 big = scaleForFill(1.0f + kThird);
        stopAllActions();
        runAction(cocos2d::Sequence::create(
            cocos2d::CallFunc::create([] { playEffect(&GAME_EXTRA_HEALTH, false, 1.0f); }),
            cocos2d::Spawn::create(
                cocos2d::Sequence::create(
                    cocos2d::EaseOut::create(cocos2d::ScaleTo::create(0.3f, big.x, big.y), 1.5f),
                    cocos2d::EaseIn::create(cocos2d::ScaleTo::create(0.2f, s.x, s.y), 1.5f)),
                cocos2d::Sequence::create(cocos2d::EaseOut::create(cocos2d::FadeTo::create(0.05f, 255), 1.5f),
                                          cocos2d::EaseIn::create(cocos2d::FadeTo::create(0.45f, 160), 1.5f))),
            cocos2d::CallFunc::create(std::move(callback))));
    }
    fill = newFill;
}

// ---- HealthBarLayer ----

HealthBarLayer::HealthBarLayer(GameDirector* director_) : director(director_) {}

HealthBarLayer::~HealthBarLayer()
{
    for (HealthPointNode* pip : pips)
        pip->release();
}

HealthBarLayer* HealthBarLayer::create(GameDirector* director)
{
    auto* layer = new HealthBarLayer(director);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool HealthBarLayer::init()
{
    if (!Layer::init())
        return false;
    setAnchorPoint(cocos2d::Vec2(0.5f, 1.0f));
    setCascadeOpacityEnabled(true);
    const Player* player = director ? director->getPlayer() : nullptr;
    const int points = player ? player->getSpec().health : 0;
    for (int i = 0; i < points; ++i) {
        if (HealthPointNode* pip = HealthPointNode::create(this, i)) {
            pip->retain();
            pips.push_back(pip);
        }
    }
    health = static_cast<float>(pips.size());
    for (HealthPointNode* pip : pips)
        pip->appear();
    return true;
}

void HealthBarLayer::setHealth(float h)
{
    if (h == health)
        return;
    // One step per point of change, so the row always ends with a pip per
    // started point, however large the change.
    float current = health;
    if (h < current) {
        while (current - h >= 1.0f - kEpsilon) {
            const float next = current - 1.0f;
            if (isWhole(current))
                steps.push_back([this] { dropLast(); });
            else
                steps.push_back([this, next] { dropFraction(next); });
            current = next;
        }
        if (current > h) {
            if (pipsFor(current) == pipsFor(h))
                steps.push_back([this] { updateLast(); });
            else
                steps.push_back([this, h] { dropFraction(h); });
        }
    } else {
        while (h - current >= 1.0f - kEpsilon) {
            steps.push_back([this] { addPip(); });
            current += 1.0f;
        }
        if (h > current) {
            if (std::fabs(std::ceil(current) - std::ceil(h)) < kEpsilon)
                steps.push_back([this] { growLast(); });
            else
                steps.push_back([this] { addPip(); });
        }
    }
    health = h;
    if (!running)
        runNextStep();
}

void HealthBarLayer::refreshPips()
{
    float rest = health;
    for (HealthPointNode* pip : pips) {
        pip->animateChange(std::min(rest, 1.0f), nullptr);
        rest -= 1.0f;
    }
}

void HealthBarLayer::runNextStep()
{
    if (steps.empty()) {
        running = false;
        return;
    }
    running = true;
    Step step = std::move(steps.front());
    steps.pop_front();
    step();
}

void HealthBarLayer::finishStep()
{
    refreshPips();
    runNextStep();
}

HealthPointNode* HealthBarLayer::takeLast()
{
    if (pips.empty())
        return nullptr;
    HealthPointNode* pip = pips.back();
    pips.pop_back();
    // The bar keeps showing it until it has faded: it stays a child.
    pip->autorelease();
    return pip;
}

void HealthBarLayer::dropLast()
{
    HealthPointNode* pip = takeLast();
    if (!pip) {
        finishStep();
        return;
    }
    pip->disappear([this] { finishStep(); });
}

void HealthBarLayer::dropFraction(float h)
{
    // The partial pip goes, then the last full one; a pip for what is left
    // of the point comes back when anything is left.
    HealthPointNode* partial = takeLast();
    auto afterBoth = [this, h] {
        if (h > kEpsilon)
            reAddFraction();
        else
            finishStep();
    };
    auto dropSecond = [this, afterBoth] {
        HealthPointNode* second = takeLast();
        if (second)
            second->disappear(afterBoth);
        else
            afterBoth();
    };
    if (partial)
        partial->disappear(dropSecond);
    else
        afterBoth();
}

void HealthBarLayer::reAddFraction()
{
    const int count = static_cast<int>(pips.size());
    if (count < pipsFor(health)) {
        if (HealthPointNode* pip = HealthPointNode::createBonus(this, count, std::fmod(health, 1.0f))) {
            pip->retain();
            pips.push_back(pip);
            pip->appear();
        }
    }
    finishStep();
}

void HealthBarLayer::addPip()
{
    const int count = static_cast<int>(pips.size());
    if (count >= pipsFor(health)) {
        finishStep();
        return;
    }
    const float fill = health - static_cast<float>(count) < 1.0f ? std::fmod(health, 1.0f) : 1.0f;
    if (HealthPointNode* pip = HealthPointNode::createBonus(this, count, fill)) {
        pip->retain();
        pips.push_back(pip);
        pip->appear();
    }
    finishStep();
}

void HealthBarLayer::growLast()
{
    if (health - static_cast<float>(pips.size()) <= 0.0f) {
        updateLast();
        return;
    }
    // More pips are due first: the last one grows once they are there.
    steps.push_back([this] { updateLast(); });
    runNextStep();
}

void HealthBarLayer::updateLast()
{
    if (pips.empty()) {
        finishStep();
        return;
    }
    float fill = std::fmod(health, 1.0f);
    if (fill < kEpsilon)
        fill = 1.0f;
    pips.back()->animateChange(fill, [this] { finishStep(); });
}
