#include "gameplay/HealthBarLayer.h"

#include "gameplay/GameDirector.h"

HealthBarLayer::HealthBarLayer(GameDirector* director_) : director(director_) {}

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
    return true;
}

void HealthBarLayer::setHealth(float value)
{
    if (value == health)
        return;
    health = value;
}
