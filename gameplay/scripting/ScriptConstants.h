#pragma once

// The hash tables Lua's parser looks strings and numbers up in, as the
// count of its work (ScriptParserWork.cpp) charges them: the string table
// every short string is kept in once, and each function's constants.
//
// Lua hashes a string by sampling it: its length, and of a string of l
// bytes every ((l >> 5) + 1)th byte from the last one. Strings of one
// length that agree on those bytes share their hash whatever the seed,
// which is drawn anew for every state: in any of Lua's tables they share
// one chain, walked one key at a time. Strings that differ there, and
// strings against numbers, share a chain only by chance, and are charged
// as if they never did.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ScriptCompiler::detail {

// Distinct strings, grouped by the bytes Lua's hash reads of them. The
// texts it is given must outlive it.
class StringGroups {
public:
    // The string met: the distinct strings of its group besides it (a
    // walk along their chain compares it with each); true in `fresh` when
    // it had not been met before.
    long meet(std::string_view text, bool& fresh);
    // Distinct strings met.
    long count() const { return static_cast<long>(strings.size()); }
    // The largest group: the longest chain its strings make.
    long largest() const { return largestGroup; }

private:
    std::unordered_set<std::string_view> strings;
    std::unordered_map<std::string, long> groups; // of strings the hash leaves bytes out of
    long largestGroup = 0;
};

// Steps comparing two strings of `length` bytes, byte by byte.
long compareSteps(size_t length);

// Lua's string table, where the lexer keeps each string of up to 40 bytes
// once: a new one walks its bucket, comparing its hash, its length and its
// bytes with those of every string there.
class StringTable {
public:
    // The string the lexer read (a text that outlives this): the steps
    // keeping it takes.
    long keep(std::string_view text);

private:
    StringGroups shortOnes;
};

// One function's constants, kept by Lua in a table whose hash part has
// 2^k nodes; a lookup walks the chain of the keys that share its main
// node. Every name, keyword and string the lexer reads is put there (and
// looked up again when the parser keeps it as a constant), and every
// number the parser keeps.
class Constants {
public:
    // A number looked up, and added if new: the steps it takes.
    long number(double value);
    // A name, keyword or string read and kept (a text that outlives
    // this): the steps it takes.
    long string(std::string_view text);
    // The table's growth: at each size it may have had, every key put
    // back along its chain, and moved out of another chain's way.
    long grown();

private:
    long keys() const { return static_cast<long>(hashes.size()) + strings.count(); }
    long walk() const;
    void track();
    void add(int32_t hash, int k);

    // Numbers: their hashes, and their chains at each size tracked.
    std::unordered_set<uint64_t> numbers;
    std::vector<int32_t> hashes;
    int tracked = -1;
    std::vector<std::vector<int32_t>> tallies;
    std::vector<long> pairs;   // of numbers sharing a main node, at each size
    std::vector<long> longest; // chain of numbers, at each size
    // Strings: their chains are the same at every size.
    StringGroups strings;
    long stringPairs = 0; // steps comparing each string with those before it of its chain
    long heaviestCompare = 1;
};

} // namespace ScriptCompiler::detail
