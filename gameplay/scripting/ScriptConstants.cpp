// Lua 5.2's string hash and number hash, and the chains they make in the
// string table and in a function's constants (lstring.c, ltable.c).

#include "gameplay/scripting/ScriptConstants.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace ScriptCompiler::detail {

namespace {

// The longest string Lua keeps in its string table; longer ones are
// compared byte by byte wherever they are looked up.
constexpr size_t kLongestShort = 40;

// What Lua's hash of a string reads of it, the seed aside: its length and
// every ((l >> 5) + 1)th byte from the last.
std::string hashedBytes(std::string_view text)
{
    const size_t length = text.size();
    const size_t step = (length >> 5) + 1;
    std::string read(reinterpret_cast<const char*>(&length), sizeof length);
    for (size_t left = length; left >= step; left -= step)
        read.push_back(text[left - 1]);
    return read;
}

// Lua 5.2's hash of a number (its IEEE 754 trick on this machine).
int32_t numberHash(double value)
{
    const double shifted = value + 1.0;
    uint64_t bits = 0;
    std::memcpy(&bits, &shifted, sizeof bits);
    const auto hash = static_cast<int32_t>(static_cast<uint32_t>(bits) + static_cast<uint32_t>(bits >> 32));
    if (hash >= 0)
        return hash;
    return hash == INT32_MIN ? 0 : -hash;
}

long size(int k) { return 1L << k; }
// A number's main node is its hash modulo 2^k - 1 (odd).
uint32_t modulus(int k) { return (static_cast<uint32_t>(size(k)) - 1) | 1u; }
uint32_t residue(int32_t hash, int k) { return static_cast<uint32_t>(hash) % modulus(k); }

// No script the game takes holds more keys in one table than 2^this.
constexpr int kLargest = 17;
// Keys a function's constants may hold besides its numbers and strings:
// nil, true, false, and zero and NaN (kept under strings of their bytes).
constexpr long kOtherKeys = 4;

} // namespace

long StringGroups::meet(std::string_view text, bool& fresh)
{
    fresh = strings.insert(text).second;
    // The hash reads every byte of a string shorter than this: none
    // shares its hash whatever the seed.
    if (text.size() < 32) {
        largestGroup = std::max(largestGroup, 1L);
        return 0;
    }
    long& group = groups[hashedBytes(text)];
    if (fresh) {
        ++group;
        largestGroup = std::max(largestGroup, group);
    }
    return group - 1;
}

long compareSteps(size_t length) { return 1 + static_cast<long>(length / 16); }

long StringTable::keep(std::string_view text)
{
    if (text.size() > kLongestShort)
        return 0; // not kept there
    bool fresh = false;
    return shortOnes.meet(text, fresh) * compareSteps(text.size()) + 1;
}

// The size of the table is not known here: Lua sizes it by all its keys,
// and where a string's key falls depends on the seed. So a lookup is
// charged the longest its chain can be at any size the table may have,
// never more keys than that size holds.
long Constants::number(double value)
{
    // Zero and NaN are kept under a string of their bytes.
    if (value == 0.0 || std::isnan(value))
        return 2;
    const int32_t hash = numberHash(value);
    track();
    long chain = 0;
    for (int k = 0; k <= tracked; ++k)
        chain = std::max(chain, std::min(size(k), static_cast<long>(tallies[k][residue(hash, k)])));
    long steps = chain + 2;
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if (!numbers.insert(bits).second)
        return steps;
    steps += walk();
    hashes.push_back(hash);
    for (int k = 0; k <= tracked; ++k)
        add(hash, k);
    return steps;
}

long Constants::string(std::string_view text)
{
    bool fresh = false;
    const long before = strings.meet(text, fresh);
    // Short strings are told apart by their address, long ones byte by byte.
    const long each = text.size() <= kLongestShort ? 1 : compareSteps(text.size());
    // The lexer's lookup, then the parser's when it keeps it as a constant.
    long steps = 2 * (before * each + 1);
    if (fresh) {
        steps += walk();
        stringPairs += before * each;
        heaviestCompare = std::max(heaviestCompare, each);
    }
    return steps;
}

// A new key whose main node another chain's key holds moves that key,
// finding the node before it along its chain.
long Constants::walk() const
{
    long most = strings.largest();
    for (int k = 0; k <= tracked; ++k)
        most = std::max(most, std::min(size(k), longest[k]));
    return most;
}

long Constants::grown()
{
    track();
    long steps = 0;
    const long count = keys();
    for (int k = 1; k <= tracked; ++k) {
        const long nodes = size(k);
        const long most = nodes * (nodes - 1) / 2;
        const long chain = std::max(longest[k], strings.largest());
        steps += std::min(pairs[k], most) + std::min(stringPairs, most * heaviestCompare) +
                 std::min(count, nodes) * (1 + std::min(nodes, chain));
    }
    return steps;
}

void Constants::add(int32_t hash, int k)
{
    const int32_t before = tallies[k][residue(hash, k)]++;
    pairs[k] += before;
    longest[k] = std::max(longest[k], static_cast<long>(before) + 1);
}

// The sizes the table may have: up to the first power of two past all its
// keys and the one being added.
void Constants::track()
{
    const long most = keys() + kOtherKeys + 1;
    while (tracked < 0 || (tracked < kLargest && size(tracked) < most)) {
        const int k = ++tracked;
        tallies.emplace_back(modulus(k), 0);
        pairs.push_back(0);
        longest.push_back(0);
        for (int32_t hash : hashes)
            add(hash, k);
    }
}

} // namespace ScriptCompiler::detail
