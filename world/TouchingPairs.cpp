#include "world/TouchingPairs.h"

#include <algorithm>
#include <functional>

namespace {

constexpr size_t kFirstTableSize = 64;

void order(b2Body*& a, b2Body*& b)
{
    if (std::less<b2Body*>()(b, a))
        std::swap(a, b);
}

} // namespace

size_t TouchingPairs::homeSlot(const b2Body* first, const b2Body* second) const
{
    // Body addresses are aligned and close together: mix both before
    // taking the low bits.
    uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(first)) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(second)) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    return static_cast<size_t>(h) & (slots.size() - 1);
}

size_t TouchingPairs::find(b2Body* a, b2Body* b) const
{
    if (slots.empty())
        return npos;
    order(a, b);
    const size_t mask = slots.size() - 1;
    for (size_t slot = homeSlot(a, b);; slot = (slot + 1) & mask) {
        const uint32_t entry = slots[slot];
        if (entry == 0)
            return npos;
        const Pair& pair = pairs[entry - 1];
        if (pair.first == a && pair.second == b)
            return entry - 1;
    }
}

TouchingPairs::Pair& TouchingPairs::insert(b2Body* a, b2Body* b, b2Contact* contact)
{
    // At most half full, so probes stay short.
    if ((pairs.size() + 1) * 2 > slots.size())
        grow();
    order(a, b);
    Pair pair;
    pair.first = a;
    pair.second = b;
    pair.contact = contact;
    pairs.push_back(pair);
    place(pairs.size() - 1);
    return pairs.back();
}

void TouchingPairs::erase(size_t position)
{
    const size_t mask = slots.size() - 1;
    // Free the entry's slot and pull later entries of the same probe run
    // back into the gap, as far as their home slots allow.
    size_t hole = slotOf(position);
    for (size_t slot = (hole + 1) & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
        const Pair& pair = pairs[slots[slot] - 1];
        const size_t home = homeSlot(pair.first, pair.second);
        const bool staysPut = hole <= slot ? (hole < home && home <= slot) : (hole < home || home <= slot);
        if (!staysPut) {
            slots[hole] = slots[slot];
            hole = slot;
        }
    }
    slots[hole] = 0;

    const size_t last = pairs.size() - 1;
    if (position != last) {
        slots[slotOf(last)] = static_cast<uint32_t>(position + 1);
        pairs[position] = pairs[last];
    }
    pairs.pop_back();
}

void TouchingPairs::clear()
{
    pairs.clear();
    std::fill(slots.begin(), slots.end(), 0u);
}

size_t TouchingPairs::slotOf(size_t position) const
{
    const Pair& pair = pairs[position];
    const size_t mask = slots.size() - 1;
    size_t slot = homeSlot(pair.first, pair.second);
    while (slots[slot] != position + 1)
        slot = (slot + 1) & mask;
    return slot;
}

void TouchingPairs::place(size_t position)
{
    const Pair& pair = pairs[position];
    const size_t mask = slots.size() - 1;
    size_t slot = homeSlot(pair.first, pair.second);
    while (slots[slot] != 0)
        slot = (slot + 1) & mask;
    slots[slot] = static_cast<uint32_t>(position + 1);
}

void TouchingPairs::grow()
{
    slots.assign(slots.empty() ? kFirstTableSize : slots.size() * 2, 0u);
    for (size_t position = 0; position < pairs.size(); ++position)
        place(position);
}
