#include "objects/ArenaHelpers.h"

#include <cmath>
#include <cstdlib>

#include "Node.h"
#include "app/Random.h"
#include <box2d/box2d.h>

#include "gameplay/GameDirector.h"
#include "world/GameObject.h"
#include "world/GameObjectManager.h"

cocos2d::SpriteExt* makeSizedSprite(const Gfx& image, const cocos2d::Size& size)
{
    cocos2d::SpriteExt* sprite = cocos2d::SpriteExt::create(image.getName());
    if (!sprite)
        sprite = cocos2d::SpriteExt::create();
    sprite->setContentSize(size);
    return sprite;
}

void forEachPointOnCircle(int count, float radius, float startAngle,
                          const std::function<void(const cocos2d::Vec2&, float, int, int)>& fn)
{
    for (int i = 0; i < count; ++i) {
        const float a = startAngle + static_cast<float>(i) * 2.0f * static_cast<float>(M_PI) / static_cast<float>(count);
        fn(cocos2d::Vec2(radius * std::cos(a), radius * std::sin(a)), a, i, count);
    }
}

float randSigned() { return 2.0f * rand01() - 1.0f; }

float randomHalfTurn() { return static_cast<float>(std::rand() % 1024) * static_cast<float>(M_PI) / 1024.0f; }

cocos2d::Vec2 pointInNodeFrame(const cocos2d::Node* node, const cocos2d::Vec2& point)
{
    const cocos2d::Vec2 d = point - node->getPosition();
    // A node turned clockwise by r degrees shows its frame turned by -r.
    const float a = node->getRotation() / kDegreesPerRadian;
    return cocos2d::Vec2(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
}

void filterOutBody(b2Body* body)
{
    if (!body)
        return;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        b2Filter filter = fixture->GetFilterData();
        filter.categoryBits = 0;
        filter.maskBits = 0;
        fixture->SetFilterData(filter);
    }
}

void removeFromManager(GameObject* object)
{
    GameDirector* director = object->getDirector();
    if (GameObjectManager* manager = director ? director->getObjectManager() : nullptr)
        manager->removeObject(static_cast<int>(object->getId()));
}

void destroyOwnBody(GameObject* object, b2Body*& body)
{
    if (!body)
        return;
    b2Body* gone = body;
    body = nullptr;
    gone->GetUserData().pointer = 0;
    gone->GetWorld()->DestroyBody(gone);
    object->setUserObject(nullptr); // last: may drop the self-reference
}
