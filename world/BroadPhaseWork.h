#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include <box2d/box2d.h>

// What a change of a body's place in the physics world's broad phase (a
// body made, switched on, its filter changed, switched off by its filter)
// costs the next step, counted the way the world pays for it. The step
// looks up every proxy such a change brings in and, for every proxy that
// meets it (statics and sensors too, whether or not the two can touch),
// walks the contact list of the pair's second body before it asks whether
// they may touch; a filter change first walks the body's own list once per
// fixture, and contacts it ends are dropped one by one.
struct PhysicsWork {
    size_t contacts = 0; // contacts the change starts
    size_t pairs = 0;    // pairs met, plus the contact list entries walked for them

    PhysicsWork& operator+=(const PhysicsWork& other)
    {
        contacts += other.contacts;
        pairs += other.pairs;
        return *this;
    }
    bool none() const { return contacts == 0 && pairs == 0; }
};

// The lengths of the bodies' contact lists, each walked once; valid until
// the next step (or a body's contacts are ended at once).
class ContactListLengths {
public:
    size_t of(const b2Body* body);
    void clear() { lengths.clear(); }

private:
    std::unordered_map<const b2Body*, size_t> lengths;
};

// The work bringing `body` into the next step costs: with `maskBits`, the
// work of giving all its fixtures those mask bits (nothing when they have
// them); without, the work of its proxies coming in as made or switched on
// (a body out of the world, disabled, is counted as it would come back).
PhysicsWork countBroadPhaseWork(const b2World* world, const b2Body* body, const uint16_t* maskBits,
                                ContactListLengths& lists);
