#pragma once

#include <cstdlib>

// A uniform value in 0..1 from the C library's generator. Everything that
// wants a random fraction (effects, wobble paths, drones) goes through here,
// so seeding with srand() steers all of them and the range does not depend
// on the platform's RAND_MAX.
inline float rand01()
{
    return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
}

// The seed of a generator of its own (an arena script has one), drawn from
// the C library's: one draw, so the seed the game's generator was given
// decides that one's numbers too.
inline unsigned int drawSeed() { return static_cast<unsigned int>(std::rand()); }
