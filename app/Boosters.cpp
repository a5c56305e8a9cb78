#include "app/Boosters.h"

#include "resources/Images.h"

std::pair<std::string, std::string> boosterName(BoosterType kind)
{
    switch (kind) {
    case BOOSTER_SHOCKWAVE: return {"Shockwave", "Increases range of the shockwave effect"};
    case BOOSTER_ACCELERATION: return {"Acceleration", "Better acceleration"};
    case BOOSTER_PLASMA_MAGNET: return {"Plasma magnet", "Attracts plasma from larger distance"};
    case BOOSTER_PAINKILLER: return {"Painkiller", "Post-hit immunity lasts longer"};
    case BOOSTER_AGILITY: return {"Agility", "Makes the microbe more maneuverable"};
    case BOOSTER_REDUCE_COOLDOWN: return {"Reduce Cooldown", "Wait less for special ability to regenerate"};
    case BOOSTER_EXTRA_BOOST: return {"Extra Boost", "Makes special ability more powerful"};
    case BOOSTER_SHOCKING: return {"Shocking!", "Adds extra shockwave to special ability"};
    case BOOSTER_HEALTH_SUPPLEMENT: return {"Health supplement", "Adds one extra bonus HP slot"};
    case BOOSTER_PATHOGEN: return {"Pathogen", "Increases infection rate"};
    case BOOSTER_LONG_RANGE: return {"Long Range", "Increases range of the special ability"};
    case BOOSTER_TASER: return {"Taser", "Adds stun effect to the special ability"};
    case BOOSTER_BOOST_DURATION: return {"Boost Duration", "Increases duration of special ability."};
    case BOOSTER_REPELLENT: return {"Repellent", "Adds repelling effect to special ability"};
    case BOOSTER_CHEAPER_HEALTH: return {"Cheaper Health", "Reduces plasma cost of extra HP"};
    }
    return {};
}

Booster::Booster(BoosterType kind_, int level_, int price_, const Gfx* icon_)
    : kind(kind_), level(level_), price(price_), icon(icon_)
{
}

// The boosters come first in this file: the tables below point at them.
const Booster BOOSTER_SHOCKWAVE_1{BOOSTER_SHOCKWAVE, 1, 20, &GFX_BOOSTER_ICON_SHOCKWAVE_1};
const Booster BOOSTER_SHOCKWAVE_2{BOOSTER_SHOCKWAVE, 2, 50, &GFX_BOOSTER_ICON_SHOCKWAVE_2};
const Booster BOOSTER_ACCELERATION_1{BOOSTER_ACCELERATION, 1, 40, &GFX_BOOSTER_ICON_ACCELERATION_1};
const Booster BOOSTER_ACCELERATION_2{BOOSTER_ACCELERATION, 2, 100, &GFX_BOOSTER_ICON_ACCELERATION_2};
const Booster BOOSTER_PLASMA_MAGNET_1{BOOSTER_PLASMA_MAGNET, 1, 60, &GFX_BOOSTER_ICON_PLASMA_MAGNET_1};
const Booster BOOSTER_PLASMA_MAGNET_2{BOOSTER_PLASMA_MAGNET, 2, 150, &GFX_BOOSTER_ICON_PLASMA_MAGNET_2};
const Booster BOOSTER_PAINKILLER_1{BOOSTER_PAINKILLER, 1, 20, &GFX_BOOSTER_ICON_POST_HIT_IMMUNITY_1};
const Booster BOOSTER_PAINKILLER_2{BOOSTER_PAINKILLER, 2, 50, &GFX_BOOSTER_ICON_POST_HIT_IMMUNITY_2};
const Booster BOOSTER_AGILITY_1{BOOSTER_AGILITY, 1, 40, &GFX_BOOSTER_ICON_AGILITY_1};
const Booster BOOSTER_AGILITY_2{BOOSTER_AGILITY, 2, 100, &GFX_BOOSTER_ICON_AGILITY_2};
const Booster BOOSTER_REDUCE_COOLDOWN_1{BOOSTER_REDUCE_COOLDOWN, 1, 60, &GFX_BOOSTER_ICON_SPECIAL_COOLDOWN_1};
const Booster BOOSTER_REDUCE_COOLDOWN_2{BOOSTER_REDUCE_COOLDOWN, 2, 150, &GFX_BOOSTER_ICON_SPECIAL_COOLDOWN_2};
const Booster BOOSTER_EXTRA_BOOST_2{BOOSTER_EXTRA_BOOST, 2, 50, &GFX_BOOSTER_ICON_SPECIAL_BOOST};
const Booster BOOSTER_SHOCKING_2{BOOSTER_SHOCKING, 2, 75, &GFX_BOOSTER_ICON_SPECIAL_SHOCKWAVE};
const Booster BOOSTER_HEALTH_SUPPLEMENT_2{BOOSTER_HEALTH_SUPPLEMENT, 2, 100, &GFX_BOOSTER_ICON_NORMAL_EXTRA_BONUS_HP};
const Booster BOOSTER_PATHOGEN_2{BOOSTER_PATHOGEN, 2, 50, &GFX_BOOSTER_ICON_FAST_INFECT_RATE};
const Booster BOOSTER_LONG_RANGE_2{BOOSTER_LONG_RANGE, 2, 75, &GFX_BOOSTER_ICON_FAST_SPECIAL_RANGE};
const Booster BOOSTER_TASER_2{BOOSTER_TASER, 2, 100, &GFX_BOOSTER_ICON_FAST_STUN_EFFECT};
const Booster BOOSTER_BOOST_DURATION_2{BOOSTER_BOOST_DURATION, 2, 50, &GFX_BOOSTER_ICON_SLOW_SPECIAL_DURATION};
const Booster BOOSTER_REPELLENT_2{BOOSTER_REPELLENT, 2, 75, &GFX_BOOSTER_ICON_SLOW_SPECIAL_REPULSOR};
const Booster BOOSTER_CHEAPER_HEALTH_2{BOOSTER_CHEAPER_HEALTH, 2, 100, &GFX_BOOSTER_ICON_SLOW_LOWER_EXTRA_HP_REQ};

const BoosterTable commonBoostersA{
    {BOOSTER_SHOCKWAVE, {&BOOSTER_SHOCKWAVE_1, &BOOSTER_SHOCKWAVE_2}},
    {BOOSTER_ACCELERATION, {&BOOSTER_ACCELERATION_1, &BOOSTER_ACCELERATION_2}},
    {BOOSTER_PLASMA_MAGNET, {&BOOSTER_PLASMA_MAGNET_1, &BOOSTER_PLASMA_MAGNET_2}},
};

const BoosterTable commonBoostersB{
    {BOOSTER_PAINKILLER, {&BOOSTER_PAINKILLER_1, &BOOSTER_PAINKILLER_2}},
    {BOOSTER_AGILITY, {&BOOSTER_AGILITY_1, &BOOSTER_AGILITY_2}},
    {BOOSTER_REDUCE_COOLDOWN, {&BOOSTER_REDUCE_COOLDOWN_1, &BOOSTER_REDUCE_COOLDOWN_2}},
};

const std::map<BacteriaType, BoosterTable> specialBoosters{
    {BACTERIA_NORMAL,
     {{BOOSTER_EXTRA_BOOST, {&BOOSTER_EXTRA_BOOST_2}},
      {BOOSTER_SHOCKING, {&BOOSTER_SHOCKING_2}},
      {BOOSTER_HEALTH_SUPPLEMENT, {&BOOSTER_HEALTH_SUPPLEMENT_2}}}},
    {BACTERIA_FAST,
     {{BOOSTER_PATHOGEN, {&BOOSTER_PATHOGEN_2}},
      {BOOSTER_LONG_RANGE, {&BOOSTER_LONG_RANGE_2}},
      {BOOSTER_TASER, {&BOOSTER_TASER_2}}}},
    {BACTERIA_SLOW,
     {{BOOSTER_BOOST_DURATION, {&BOOSTER_BOOST_DURATION_2}},
      {BOOSTER_REPELLENT, {&BOOSTER_REPELLENT_2}},
      {BOOSTER_CHEAPER_HEALTH, {&BOOSTER_CHEAPER_HEALTH_2}}}},
};
