#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

#include "world/TouchingPairs.h"

namespace {

// Stand-ins for bodies and contacts: only their addresses count.
b2Body* body(size_t i) { return reinterpret_cast<b2Body*>(0x10000 + i * 0xA0); }
b2Contact* contact(size_t i) { return reinterpret_cast<b2Contact*>(0x900000 + i * 0x100); }

using Key = std::pair<b2Body*, b2Body*>;

Key keyOf(b2Body* a, b2Body* b) { return a < b ? Key(a, b) : Key(b, a); }

// Every pair the reference holds is found where the table says, with its
// contact, and the table holds nothing else.
void expectSame(const TouchingPairs& pairs, const std::map<Key, b2Contact*>& reference)
{
    ASSERT_EQ(pairs.size(), reference.size());
    for (const auto& [key, c] : reference) {
        const size_t at = pairs.find(key.second, key.first);
        ASSERT_NE(at, TouchingPairs::npos);
        EXPECT_EQ(pairs[at].first, key.first);
        EXPECT_EQ(pairs[at].second, key.second);
        EXPECT_EQ(pairs[at].contact, c);
    }
}

TEST(TouchingPairs, FindsWhatWasPutInAcrossGrowthAndErasure)
{
    // Bodies from a small set, so pairs come and go and come back; many
    // share probe runs, which is where erasing can lose an entry.
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> anyBody(0, 90);
    TouchingPairs pairs;
    std::map<Key, b2Contact*> reference;
    for (size_t round = 0; round < 20000; ++round) {
        b2Body* a = body(anyBody(random));
        b2Body* b = body(anyBody(random));
        if (a == b)
            continue;
        const Key key = keyOf(a, b);
        const size_t at = pairs.find(a, b);
        ASSERT_EQ(at == TouchingPairs::npos, reference.count(key) == 0) << "round " << round;
        if (at == TouchingPairs::npos) {
            pairs.insert(b, a, contact(round));
            reference[key] = contact(round);
        } else {
            pairs.erase(at);
            reference.erase(key);
        }
        if (round % 997 == 0)
            expectSame(pairs, reference);
    }
    expectSame(pairs, reference);

    // Emptied one by one from the front (each time the last moves up).
    while (!pairs.empty()) {
        reference.erase(keyOf(pairs[0].first, pairs[0].second));
        pairs.erase(0);
    }
    EXPECT_TRUE(reference.empty());
    EXPECT_EQ(pairs.find(body(1), body(2)), TouchingPairs::npos);

    pairs.insert(body(1), body(2), contact(1));
    pairs.clear();
    EXPECT_EQ(pairs.find(body(1), body(2)), TouchingPairs::npos);
    EXPECT_EQ(pairs.size(), 0u);
}

} // namespace
