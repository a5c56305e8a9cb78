#pragma once

#include <functional>

#include "Sprite.h"
#include "Vec2.h"
#include "resources/Resource.h"

// Small picture helpers shared by the arena's creatures.

// A sprite of the image at the given content size; a missing image gives an
// empty sprite, so the creature is still whole (only that picture lacks).
cocos2d::SpriteExt* makeSizedSprite(const Gfx& image, const cocos2d::Size& size);

// Calls fn(point, angle, index, count) for `count` points evenly spread on
// the circle of `radius`, starting at `startAngle` (radians).
void forEachPointOnCircle(int count, float radius, float startAngle,
                          const std::function<void(const cocos2d::Vec2&, float, int, int)>& fn);

// A uniform draw in [-1, 1].
float randSigned();
// A random angle in [0, pi) in 1024 steps.
float randomHalfTurn();

namespace cocos2d {
class Node;
}
// A point of the world layer in the node's own frame (its position and
// rotation undone; the node's scale is left out, as wobbles change it).
cocos2d::Vec2 pointInNodeFrame(const cocos2d::Node* node, const cocos2d::Vec2& point);

class b2Body;
class GameObject;

// Every fixture of the body gets category and mask 0 (the group stays):
// the body touches nothing any more.
void filterOutBody(b2Body* body);

// Asks the object manager to remove the object (destroyed objects go so).
void removeFromManager(GameObject* object);

// For objects that build their own body: forgets it (the body's user data
// and the node's self-reference) and destroys it; `body` becomes null.
void destroyOwnBody(GameObject* object, b2Body*& body);
