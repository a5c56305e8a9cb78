#pragma once

// The boosters the shop sells: fifteen kinds, each bought at one or two
// levels for plasma before a run, and the tables of what each booster slot
// offers. Fixed data, built before the first screen.

#include <list>
#include <map>
#include <string>
#include <utility>

#include "app/BacteriaType.h"

struct Gfx;

enum BoosterType : int {
    BOOSTER_SHOCKWAVE = 0,
    BOOSTER_ACCELERATION = 1,
    BOOSTER_PLASMA_MAGNET = 2,
    BOOSTER_PAINKILLER = 3,
    BOOSTER_AGILITY = 4,
    BOOSTER_REDUCE_COOLDOWN = 5,
    BOOSTER_EXTRA_BOOST = 6,
    BOOSTER_SHOCKING = 7,
    BOOSTER_HEALTH_SUPPLEMENT = 8,
    BOOSTER_PATHOGEN = 9,
    BOOSTER_LONG_RANGE = 10,
    BOOSTER_TASER = 11,
    BOOSTER_BOOST_DURATION = 12,
    BOOSTER_REPELLENT = 13,
    BOOSTER_CHEAPER_HEALTH = 14,
};

// (display name, description) of a booster kind; two empty strings for a
// value that names no kind.
std::pair<std::string, std::string> boosterName(BoosterType kind);

// One booster on offer: a kind at a level, its price and its icon.
class Booster {
public:
    Booster(BoosterType kind, int level, int price, const Gfx* icon);
    virtual ~Booster() = default;

    BoosterType kind;
    int level; // 1 or 2
    int price; // plasma
    const Gfx* icon;
};

extern const Booster BOOSTER_SHOCKWAVE_1;
extern const Booster BOOSTER_SHOCKWAVE_2;
extern const Booster BOOSTER_ACCELERATION_1;
extern const Booster BOOSTER_ACCELERATION_2;
extern const Booster BOOSTER_PLASMA_MAGNET_1;
extern const Booster BOOSTER_PLASMA_MAGNET_2;
extern const Booster BOOSTER_PAINKILLER_1;
extern const Booster BOOSTER_PAINKILLER_2;
extern const Booster BOOSTER_AGILITY_1;
extern const Booster BOOSTER_AGILITY_2;
extern const Booster BOOSTER_REDUCE_COOLDOWN_1;
extern const Booster BOOSTER_REDUCE_COOLDOWN_2;
extern const Booster BOOSTER_EXTRA_BOOST_2;
extern const Booster BOOSTER_SHOCKING_2;
extern const Booster BOOSTER_HEALTH_SUPPLEMENT_2;
extern const Booster BOOSTER_PATHOGEN_2;
extern const Booster BOOSTER_LONG_RANGE_2;
extern const Booster BOOSTER_TASER_2;
extern const Booster BOOSTER_BOOST_DURATION_2;
extern const Booster BOOSTER_REPELLENT_2;
extern const Booster BOOSTER_CHEAPER_HEALTH_2;

// A kind's boosters in level order (level 1 first), by kind.
using BoosterTable = std::map<BoosterType, std::list<const Booster*>>;

// Shockwave, Acceleration and Plasma magnet at both levels (the first slot).
extern const BoosterTable commonBoostersA;
// Painkiller, Agility and Reduce Cooldown at both levels (the second slot).
extern const BoosterTable commonBoostersB;
// Each microbe's own three boosters, level 2 only (the third slot).
extern const std::map<BacteriaType, BoosterTable> specialBoosters;
