#pragma once

// The shipped arenas as authored under data/arenas: which of them belong to
// a level of the game, which world that is, and which have a route file for
// the arena bot (<name>.route.json beside <name>.json).

#include <string>
#include <vector>

struct Level;

namespace arenas {

// The game's level of that arena (a file stem), or null for the arenas no
// menu lists (the try-out arenas).
Level* levelOf(const std::string& name);

// The name of the world the arena's level belongs to, empty for none.
std::string worldOf(const std::string& name);

// Survival arenas are played through their waves; the others are won.
bool isSurvival(const std::string& name);

// The arenas of the game's levels authored in `sourceDir` (file stems,
// sorted).
std::vector<std::string> authoredArenas(const std::string& sourceDir);

// Those of them with a route file.
std::vector<std::string> routedArenas(const std::string& sourceDir);

// The route file of an arena in `sourceDir`.
std::string routePath(const std::string& sourceDir, const std::string& name);

} // namespace arenas
