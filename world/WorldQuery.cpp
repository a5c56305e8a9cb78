#include "world/WorldQuery.h"

#include "world/GameObject.h"

namespace {

bool anyFixtureMaskMeets(b2Body* body, uint16_t mask)
{
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        if ((fixture->GetFilterData().maskBits & mask) != 0)
            return true;
    }
    return false;
}

} // namespace

cocos2d::Vec2 WorldQuery::getCenter()
{
    if (selfBody) {
        const b2Vec2& c = selfBody->GetWorldCenter();
        centre.set(c.x, c.y);
    }
    return centre;
}

bool WorldQuery::ReportFixture(b2Fixture* fixture)
{
    b2Body* body = fixture->GetBody();
    if (selfBody)
        getCenter();
    if (body == selfBody || body->GetType() == b2_staticBody)
        return true;

    // The links of a chain resolve to the chain's owner, as in the contact
    // reports; a body without a game object passes only the open query.
    GameObject* object = gameObjectOfBody(body);
    const bool filtered = typeFilter != 1 || traitMask != 0 || typeMask != 0 || fixtureMask != 0;
    if (filtered) {
        if (!object)
            return true;
        if (typeFilter != 1 && object->getType() != typeFilter)
            return true;
        if (traitMask != 0) {
            const int shared = object->getTraits() & traitMask;
            if (matchAllTraits ? shared != traitMask : shared == 0)
                return true;
        }
        if (typeMask != 0 && (object->getType() & typeMask) == 0)
            return true;
        if (fixtureMask != 0 && !anyFixtureMaskMeets(body, fixtureMask))
            return true;
    }

    if (accept(body)) {
        bodies.insert(body);
        if (object)
            objectIds.insert(object->getId());
    }
    return true;
}

bool WorldQuery::accept(b2Body*) { return true; }

void WorldQuery::run(b2World* world)
{
    if (!world)
        return;
    const cocos2d::Vec2 c = selfBody ? getCenter() : centre;
    b2AABB box;
    box.lowerBound.Set(c.x - size.x * 0.5f, c.y - size.y * 0.5f);
    box.upperBound.Set(c.x + size.x * 0.5f, c.y + size.y * 0.5f);
    world->QueryAABB(this, box);
}

void WorldQuery::clearResults()
{
    bodies.clear();
    objectIds.clear();
}

bool RadialWorldQuery::accept(b2Body* body)
{
    const b2Vec2& c = body->GetWorldCenter();
    const float dx = c.x - centre.x;
    const float dy = c.y - centre.y;
    return dx * dx + dy * dy < radiusSquared;
}

void RadialWorldQuery::setRadius(float r)
{
    radius = r;
    radiusSquared = r * r;
    size.set(2.0f * r, 2.0f * r);
}
