#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/GameObject.h"

class b2Body;
class b2Contact;
class b2Fixture;

// The body pairs whose contacts the object manager reports, kept flat: the
// entries lie side by side in one vector, walked by position, and an
// open-addressed table finds a pair's entry from its two bodies. Erasing
// moves the last entry into the gap, so positions (and the walking order)
// change only by erasing. Nothing here looks into Box2D's objects. The
// pieces of one wall the manager joined count as one body: the first.
class TouchingPairs {
public:
    struct Pair {
        b2Body* first = nullptr; // the lower address of the two
        b2Body* second = nullptr;
        // A fixture contact between the two that touches: the one that
        // began last, or another once that one has ended.
        b2Contact* contact = nullptr;
        // The contact ended while the manager updated: not reported any
        // more, erased when the update is done with the pairs.
        bool ended = false;
        // Kept by the object manager for its reports: the contact's
        // fixtures A and B (firstIsA: A's body is `first`) and what the two
        // bodies led to when last looked up.
        bool firstIsA = true;
        b2Fixture* fixtureA = nullptr;
        b2Fixture* fixtureB = nullptr;
        BodyObjectMemo objectA;
        BodyObjectMemo objectB;
    };

    static constexpr size_t npos = static_cast<size_t>(-1);

    size_t size() const { return pairs.size(); }
    bool empty() const { return pairs.empty(); }
    Pair& operator[](size_t position) { return pairs[position]; }
    const Pair& operator[](size_t position) const { return pairs[position]; }

    // The position of the pair of these two bodies (in either order), or npos.
    size_t find(b2Body* a, b2Body* b) const;
    // Adds the pair of a and b, which must not be there yet; returns its entry.
    Pair& insert(b2Body* a, b2Body* b, b2Contact* contact);
    // Erases the entry at `position`; the last entry takes its place.
    void erase(size_t position);
    void clear();

private:
    size_t homeSlot(const b2Body* first, const b2Body* second) const;
    size_t slotOf(size_t position) const;
    void place(size_t position);
    void grow();

    std::vector<Pair> pairs;
    // Power-of-two table, linear probing: 0 is free, otherwise position + 1.
    std::vector<uint32_t> slots;
};
