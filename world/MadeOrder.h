#pragma once

#include <cstdint>

// Orders pointers to things that know their place in the order they were
// made (getSerial()) by that place, not by where they lie in memory: a set
// walked in this order takes its members' turns the same way in every run.
// Transparent: a walk can step on by a serial once its member has gone.
template <class T>
struct MadeOrder {
    using is_transparent = void;
    bool operator()(const T* a, const T* b) const { return a->getSerial() < b->getSerial(); }
    bool operator()(const T* a, uint64_t b) const { return a->getSerial() < b; }
    bool operator()(uint64_t a, const T* b) const { return a < b->getSerial(); }
};
