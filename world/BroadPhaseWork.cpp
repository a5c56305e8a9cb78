#include "world/BroadPhaseWork.h"

#include <algorithm>

namespace {

// Whether the two filters let their fixtures touch, as Box2D's own contact
// filter decides.
bool filtersTouch(const b2Filter& a, const b2Filter& b)
{
    if (a.groupIndex == b.groupIndex && a.groupIndex != 0)
        return a.groupIndex > 0;
    return (a.maskBits & b.categoryBits) != 0 && (a.categoryBits & b.maskBits) != 0;
}

// A fixture's proxies in the broad phase, which Box2D keeps to itself:
// which list a pair walks depends on their ids.
struct FixtureProxies : b2Fixture {
    static const b2FixtureProxy* of(const b2Fixture* fixture, int32& count)
    {
        count = fixture->*(&FixtureProxies::m_proxyCount);
        return fixture->*(&FixtureProxies::m_proxies);
    }
};

// The pairs one proxy of the body meets, as the step finds them.
class PairCount {
public:
    PairCount(const b2BroadPhase& broadPhase_, const b2Body* body_, ContactListLengths& lists_, size_t ownLength_)
        : broadPhase(broadPhase_), body(body_), lists(lists_), ownLength(ownLength_),
          moving(body_->GetType() == b2_dynamicBody)
    {
    }

    bool QueryCallback(int32 proxyId)
    {
        if (proxyId == queryProxy)
            return true;
        const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase.GetUserData(proxyId));
        const b2Fixture* other = proxy->fixture;
        const b2Body* otherBody = other->GetBody();
        ++work.pairs;
        // Fixtures of one body: the step stops before any walk.
        if (otherBody == body)
            return true;
        // The pair's second body (the larger proxy id) has its list walked;
        // for a proxy not made yet, whichever is longer. This body's own
        // list grows by each contact the pass starts.
        const size_t own = ownLength + made;
        if (queryProxy < 0)
            work.pairs += std::max(own, lists.of(otherBody));
        else
            work.pairs += proxyId > queryProxy ? lists.of(otherBody) : own;
        if ((moving || otherBody->GetType() == b2_dynamicBody) && filtersTouch(filter, other->GetFilterData())) {
            ++work.contacts;
            ++made;
        }
        return true;
    }

    const b2BroadPhase& broadPhase;
    const b2Body* body;
    ContactListLengths& lists;
    size_t ownLength;
    bool moving;
    b2Filter filter;
    int32 queryProxy = -1; // -1: a proxy yet to be made
    size_t made = 0;
    PhysicsWork work;
};

} // namespace

size_t ContactListLengths::of(const b2Body* body)
{
    auto found = lengths.find(body);
    if (found != lengths.end())
        return found->second;
    size_t length = 0;
    for (const b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next)
        ++length;
    lengths.emplace(body, length);
    return length;
}

PhysicsWork countBroadPhaseWork(const b2World* world, const b2Body* body, const uint16_t* maskBits,
                                ContactListLengths& lists)
{
    if (!world || !body)
        return {};
    const bool inWorld = body->IsEnabled();
    // A filter given to a body out of the world touches no proxy: it is
    // counted when the body comes in.
    if (maskBits && !inWorld)
        return {};
    const b2BroadPhase& broadPhase = world->GetContactManager().m_broadPhase;
    const size_t ownLength = inWorld ? lists.of(body) : 0;
    PairCount count(broadPhase, body, lists, ownLength);
    bool refiltered = false;
    const b2Vec2 margin(b2_aabbExtension, b2_aabbExtension);
    for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        count.filter = fixture->GetFilterData();
        if (maskBits) {
            if (count.filter.maskBits == *maskBits)
                continue; // left as it is: not looked at again
            count.filter.maskBits = *maskBits;
            // The new filter is handed to every contact of the body.
            count.work.pairs += ownLength;
            refiltered = true;
        }
        if (inWorld) {
            int32 proxies = 0;
            const b2FixtureProxy* proxy = FixtureProxies::of(fixture, proxies);
            for (int32 i = 0; i < proxies; ++i) {
                count.queryProxy = proxy[i].proxyId;
                broadPhase.Query(&count, broadPhase.GetFatAABB(proxy[i].proxyId));
            }
            continue;
        }
        // As it will be filed: its box at the body's place, with the margin.
        count.queryProxy = -1;
        const b2Shape* shape = fixture->GetShape();
        for (int32 child = 0; child < shape->GetChildCount(); ++child) {
            b2AABB box;
            shape->ComputeAABB(&box, body->GetTransform(), child);
            box.lowerBound -= margin;
            box.upperBound += margin;
            broadPhase.Query(&count, box);
        }
    }
    // The contacts the new filter no longer lets touch end one by one.
    if (refiltered)
        count.work.pairs += ownLength;
    return count.work;
}
