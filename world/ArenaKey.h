#pragma once

#include <string>

// The password of an arena archive, derived from its file name whenever the
// archive is read or written: every lower-case ASCII letter is swapped for
// another by a fixed permutation of the alphabet; every other byte stays.
// The game's loader and the archive packer in tools/ both use this one
// rule, so changing it means repacking every arena.
namespace arenakey {

// Where each of 'a'..'z' goes (a permutation of the 26 letters).
inline constexpr char kSubstitution[27] = "cydpsrftwlxjgkzomqvabniehu";

inline std::string fromFileName(const std::string& fileName)
{
    std::string key = fileName;
    for (char& c : key) {
        if (c >= 'a' && c <= 'z')
            c = kSubstitution[c - 'a'];
    }
    return key;
}

} // namespace arenakey
