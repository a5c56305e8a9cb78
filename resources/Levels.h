#pragma once

// The game's 22 levels in 5 worlds. "Tutorial", "Fuyamata" and "Hizuraku"
// (the Infect mode) unlock level by level as levels are completed; a
// level's unlock requirement there is the number of completed predecessors
// it needs. "Solumeri" and "Optiberi" (Survival) sell their levels for
// plasma; the requirement is the price, 0 for a free level.

#include <cstdint>
#include <string>
#include <vector>

#include "resources/Images.h"
#include "resources/Resource.h"

enum class Trophy { None, Bronze, Silver, Gold };

// `name` is the arena archive's file name; the progress keys and the
// best-score record are formed from it.
struct Level : Resource {
    Level(std::string arenaFile, std::string title, Gfx thumbnail, int32_t score1, int32_t score2, int32_t score3,
          int32_t unlockRequirement);

    std::string getTitle() const;
    // The trophy a score of this level earns: a score reaches a threshold
    // when it is at least as high.
    Trophy trophyFor(int32_t score) const;

    // ---- progress, kept in the settings store ----
    // Bought (Survival levels); always true when the requirement is below 1.
    bool isUnlocked() const;
    // The caller pays the price.
    void unlock();
    bool isCompleted() const;
    // Marks the level completed and credits the level that follows it in its
    // world; completing it again credits nothing.
    void markCompleted();
    // The next level of the same world, or null for the last one (and for
    // Survival levels).
    Level* getNextLevel() const;
    // Whether enough predecessors are completed to play this level.
    bool arePredecessorsCompleted() const;
    // Counts one more completed predecessor; true when that reaches the
    // requirement.
    bool addCompletedPredecessor();

    Gfx thumbnail; // the level's card image
    std::string title;
    int32_t unlockRequirement;
    int32_t scoreThresholds[3]; // bronze, silver, gold; ascending
};

struct World : Resource {
    World(std::vector<Level*> levels, std::string name);

    std::vector<Level*> getLevels() const;
    // True when every level of every world this one requires is completed
    // (Fuyamata requires Tutorial, Hizuraku requires Fuyamata).
    bool arePrerequisitesCompleted() const;
    // Makes each level of this world lead to the next one.
    void linkLevels() const;

    std::vector<Level*> levels; // play order; not owned
};

// Tutorial
inline Level LEVEL_BASICS{"tutorial_surviving.bin", "Basics", GFX_ICON_TUTORIAL_1, 100, 400, 1000, 0};
inline Level LEVEL_ADVANCED{"tutorial_advanced.bin", "Advanced", GFX_ICON_TUTORIAL_2, 100, 400, 1000, 1};
inline Level LEVEL_INFECT{"tutorial_infecting.bin", "Infect", GFX_ICON_TUTORIAL_3, 100, 400, 1000, 1};
inline Level LEVEL_SURVIVAL{"tutorial_survival.bin", "Survival", GFX_ICON_TUTORIAL_4, 100, 400, 1000, 1};
// Fuyamata
inline Level LEVEL_FUSUKI{"infect_random_1.bin", "FUSUKI", GFX_ICON_RANDOM_1, 2000, 3000, 4000, 0};
inline Level LEVEL_KOBASA{"infect_graviton_slalom.bin", "KOBASA", GFX_ICON_GRAVITON_SLALOM, 2200, 2800, 3800, 1};
inline Level LEVEL_DOTAGI{"infect_mega_hex.bin", "DOTAGI", GFX_ICON_MEGAHEX, 3000, 4500, 5500, 1};
inline Level LEVEL_ANKORO{"infect_spiral.bin", "ANKORO", GFX_ICON_SPIRAL, 5000, 6000, 7000, 1};
// Hizuraku
inline Level LEVEL_REISHI{"infect_barrier.bin", "REISHI", GFX_ICON_BARRIER, 2200, 2600, 3100, 0};
inline Level LEVEL_KOZUKU{"infect_race_normal.bin", "KOZUKU", GFX_ICON_RACE, 6000, 7000, 8000, 1};
inline Level LEVEL_CHAREN{"infect_neuron_network.bin", "CHAREN", GFX_ICON_NEURON_NETWORK, 1600, 1750, 2000, 1};
inline Level LEVEL_DAGATO{"infect_3stage_hell.bin", "DAGATO", GFX_ICON_HELL, 3000, 3500, 4000, 1};
inline Level LEVEL_TAWAGA{"infect_race_loopy.bin", "TAWAGA", GFX_ICON_RACE_LOOPY, 4500, 5500, 6500, 1};
// Solumeri
inline Level LEVEL_VETATI{"survival_ping_pong.bin", "VETATI", GFX_ICON_PING_PONG, 2000, 5000, 10000, 0};
inline Level LEVEL_NEQUIR{"survival_pure_waves_02.bin", "NEQUIR", GFX_ICON_PURE_WAVES_2, 2500, 5000, 7500, 75};
inline Level LEVEL_GLORAT{"survival_infect_waves.bin", "GLORAT", GFX_ICON_INFECT_WAVES, 2000, 3500, 5500, 200};
inline Level LEVEL_INTISS{"survival_heart.bin", "INTISS", GFX_ICON_HEART, 3000, 6000, 9000, 300};
// Optiberi: its first level is the dearest
inline Level LEVEL_FIERRO{"survival_pure_waves_01.bin", "FIERRO", GFX_ICON_PURE_WAVES_1, 3000, 8000, 12000, 500};
inline Level LEVEL_ANTIAT{"survival_uncertainty.bin", "ANTIAT", GFX_ICON_UNCERTAINTY, 5000, 9000, 12000, 150};
inline Level LEVEL_TUERRE{"survival_traps.bin", "TUERRE", GFX_ICON_TRAPS, 3000, 6000, 12000, 150};
inline Level LEVEL_TRUTAT{"survival_repulsive.bin", "TRUTAT", GFX_ICON_REPULSIVE, 1500, 3000, 4500, 300};
inline Level LEVEL_MORTUM{"survival_degenerating.bin", "MORTUM", GFX_ICON_DEGENERATING, 3000, 5000, 9000, 300};

inline World WORLD_TUTORIAL{{&LEVEL_BASICS, &LEVEL_ADVANCED, &LEVEL_INFECT, &LEVEL_SURVIVAL}, "Tutorial"};
inline World WORLD_FUYAMATA{{&LEVEL_FUSUKI, &LEVEL_KOBASA, &LEVEL_DOTAGI, &LEVEL_ANKORO}, "Fuyamata"};
inline World WORLD_HIZURAKU{{&LEVEL_REISHI, &LEVEL_KOZUKU, &LEVEL_CHAREN, &LEVEL_DAGATO, &LEVEL_TAWAGA}, "Hizuraku"};
inline World WORLD_SOLUMERI{{&LEVEL_VETATI, &LEVEL_NEQUIR, &LEVEL_GLORAT, &LEVEL_INTISS}, "Solumeri"};
inline World WORLD_OPTIBERI{{&LEVEL_FIERRO, &LEVEL_ANTIAT, &LEVEL_TUERRE, &LEVEL_TRUTAT, &LEVEL_MORTUM}, "Optiberi"};
