#pragma once

// Registers how the arena's object kinds and their controllers are made
// from their Specs (walls, the player microbes, the graviton pull, drones with
// their steering chains, spawn points). The
// program and the tests call it once at start-up, after
// registerEffectKinds() and before any arena is created; calling it again
// changes nothing.
void registerObjectKinds();
