#pragma once

// Which level follows which, and which world needs which. Built once, on
// first use, from the world table; the player's progress itself lives in
// the settings store under keys formed from each level's storage key:
//   <key>       bool  the level was bought
//   "c_" <key>  bool  the level is completed
//   "u_" <key>  int   completed predecessors counted for the level

#include <map>
#include <vector>

#include "resources/Levels.h"

struct LevelGraph {
    std::map<const Level*, std::vector<Level*>> nextLevels;
    std::map<const World*, std::vector<World*>> worldPrerequisites;
    bool built = false;
};

// The graph, built when first asked for.
const LevelGraph& levelGraph();
// Links the levels of the Infect worlds and sets the world prerequisites.
bool buildLevelGraph();
