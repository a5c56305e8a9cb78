#pragma once

class b2Shape;
struct b2Vec2;

// What Box2D can take. Its assertions stay on in the system's build, so a
// body at a place it can't hold or a shape of a mass it can't compute ends
// the game; every body and fixture made from arena data is checked here
// first and left out when it fails.

// Farther out than any arena reaches (the loader keeps positions within a
// few thousand units): past this, float steps lose the precision Box2D's
// contact solving needs.
constexpr float kMaxBodyCoordinate = 1.0e5f;

// Finite and within kMaxBodyCoordinate on both axes.
bool isUsableBodyPosition(const b2Vec2& position);

// The shape's mass and rotational inertia at `density` are finite, and the
// inertia about its centre is positive (or it has no mass at all).
bool hasUsableMass(const b2Shape& shape, float density);
