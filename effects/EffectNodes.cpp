#include "effects/EffectNodes.h"

#include "Sprite.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"

cocos2d::SpriteExt* retainedEffectSprite(const std::string& image)
{
    cocos2d::SpriteExt* sprite = cocos2d::SpriteExt::create(image);
    if (!sprite)
        sprite = cocos2d::SpriteExt::create();
    sprite->retain();
    return sprite;
}

void addToWorldLayer(GameDirector* director, cocos2d::Node* node, int zOrder)
{
    GameWorldLayer* layer = director ? director->getWorldLayer() : nullptr;
    if (layer && node)
        layer->addChild(node, zOrder);
}

void removeFromWorldLayer(GameDirector* director, cocos2d::Node* node)
{
    GameWorldLayer* layer = director ? director->getWorldLayer() : nullptr;
    if (layer && node && node->getParent() == layer)
        layer->removeChild(node, true);
}
