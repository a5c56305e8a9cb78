#pragma once

#include <string>

class GameDirector;

namespace cocos2d {
class Node;
class SpriteExt;
} // namespace cocos2d

// Small helpers for the nodes that effects put into the world.

// A sprite of `image`, retained for the effect that asks for it. A missing
// image still gives a (blank) sprite, so the effect runs its course unseen
// instead of failing.
cocos2d::SpriteExt* retainedEffectSprite(const std::string& image);

// Adds `node` to the director's world layer at `zOrder`; nothing without a layer.
void addToWorldLayer(GameDirector* director, cocos2d::Node* node, int zOrder);

// Takes `node` out of the director's world layer with cleanup (its actions
// and schedules stop). A null node, or one that is no longer in the layer,
// is left alone.
void removeFromWorldLayer(GameDirector* director, cocos2d::Node* node);
