// The booster catalogue the shop sells from, and the slots that offer it.

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "AppFixture.h"
#include "app/BoosterSlot.h"
#include "app/SettingsStore.h"
#include "resources/Resource.h"

namespace {

std::vector<const Booster*> boostersOf(const BoosterTable& table)
{
    std::vector<const Booster*> all;
    for (const auto& entry : table)
        for (const Booster* booster : entry.second) {
            EXPECT_EQ(booster->kind, entry.first);
            all.push_back(booster);
        }
    return all;
}

} // namespace

TEST(BoosterCatalogueTest, EveryKindHasItsTextsAndEveryBoosterItsPriceAndIcon)
{
    struct Case {
        BoosterType kind;
        std::string name, description;
        // (level, price, icon) per booster of the kind, level 1 first
        std::vector<std::tuple<int, int, std::string>> boosters;
    };
    const Case cases[] = {
        {BOOSTER_SHOCKWAVE, "Shockwave", "Increases range of the shockwave effect",
         {{1, 20, "booster_icon_shockwave_1.webp"}, {2, 50, "booster_icon_shockwave_2.webp"}}},
        {BOOSTER_ACCELERATION, "Acceleration", "Better acceleration",
         {{1, 40, "booster_icon_acceleration_1.webp"}, {2, 100, "booster_icon_acceleration_2.webp"}}},
        {BOOSTER_PLASMA_MAGNET, "Plasma magnet", "Attracts plasma from larger distance",
         {{1, 60, "booster_icon_plasma_magnet_1.webp"}, {2, 150, "booster_icon_plasma_magnet_2.webp"}}},
        {BOOSTER_PAINKILLER, "Painkiller", "Post-hit immunity lasts longer",
         {{1, 20, "booster_icon_post_hit_immunity_1.webp"}, {2, 50, "booster_icon_post_hit_immunity_2.webp"}}},
        {BOOSTER_AGILITY, "Agility", "Makes the microbe more maneuverable",
         {{1, 40, "booster_icon_agility_1.webp"}, {2, 100, "booster_icon_agility_2.webp"}}},
        {BOOSTER_REDUCE_COOLDOWN, "Reduce Cooldown", "Wait less for special ability to regenerate",
         {{1, 60, "booster_icon_special_cooldown_1.webp"}, {2, 150, "booster_icon_special_cooldown_2.webp"}}},
        {BOOSTER_EXTRA_BOOST, "Extra Boost", "Makes special ability more powerful",
         {{2, 50, "booster_icon_special_boost.webp"}}},
        {BOOSTER_SHOCKING, "Shocking!", "Adds extra shockwave to special ability",
         {{2, 75, "booster_icon_special_shockwave.webp"}}},
        {BOOSTER_HEALTH_SUPPLEMENT, "Health supplement", "Adds one extra bonus HP slot",
         {{2, 100, "booster_icon_normal_extra_bonus_hp.webp"}}},
        {BOOSTER_PATHOGEN, "Pathogen", "Increases infection rate", {{2, 50, "booster_icon_fast_infect_rate.webp"}}},
        {BOOSTER_LONG_RANGE, "Long Range", "Increases range of the special ability",
         {{2, 75, "booster_icon_fast_special_range.webp"}}},
        {BOOSTER_TASER, "Taser", "Adds stun effect to the special ability",
         {{2, 100, "booster_icon_fast_stun_effect.webp"}}},
        {BOOSTER_BOOST_DURATION, "Boost Duration", "Increases duration of special ability.",
         {{2, 50, "booster_icon_slow_special_duration.webp"}}},
        {BOOSTER_REPELLENT, "Repellent", "Adds repelling effect to special ability",
         {{2, 75, "booster_icon_slow_special_repulsor.webp"}}},
        {BOOSTER_CHEAPER_HEALTH, "Cheaper Health", "Reduces plasma cost of extra HP",
         {{2, 100, "booster_icon_slow_lower_extra_hp_req.webp"}}},
    };

    // Every booster on offer anywhere, by kind.
    std::vector<const Booster*> offered = boostersOf(commonBoostersA);
    for (const BoosterTable* table : {&commonBoostersB, &specialBoosters.at(BACTERIA_NORMAL),
                                      &specialBoosters.at(BACTERIA_FAST), &specialBoosters.at(BACTERIA_SLOW)}) {
        const std::vector<const Booster*> more = boostersOf(*table);
        offered.insert(offered.end(), more.begin(), more.end());
    }
    EXPECT_EQ(offered.size(), 21u);
    EXPECT_EQ(std::set<const Booster*>(offered.begin(), offered.end()).size(), 21u);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(boosterName(c.kind), std::make_pair(c.name, c.description));
        std::vector<std::tuple<int, int, std::string>> found;
        for (const Booster* booster : offered)
            if (booster->kind == c.kind)
                found.emplace_back(booster->level, booster->price, booster->icon->getName());
        EXPECT_EQ(found, c.boosters);
    }
    for (int outside : {15, -1, 1000})
        EXPECT_EQ(boosterName(static_cast<BoosterType>(outside)), std::make_pair(std::string(), std::string()));
}

TEST(BoosterCatalogueTest, SlotsOfferTheCommonTablesAndEachMicrobesOwnBoosters)
{
    const std::vector<const BoosterSlot*> slots(boosterSlots.begin(), boosterSlots.end());
    ASSERT_EQ(slots.size(), 3u);
    for (BacteriaType kind : {BACTERIA_NORMAL, BACTERIA_FAST, BACTERIA_SLOW}) {
        SCOPED_TRACE(kind);
        // The same tables, never copies.
        EXPECT_EQ(slots[0]->allowedBoosters(kind), &commonBoostersA);
        EXPECT_EQ(slots[1]->allowedBoosters(kind), &commonBoostersB);
        EXPECT_EQ(slots[2]->allowedBoosters(kind), &specialBoosters.at(kind));
        for (int slot : {0, 1}) {
            const std::vector<const Booster*> offered = boostersOf(*slots[slot]->allowedBoosters(kind));
            ASSERT_EQ(offered.size(), 6u);
            for (size_t i = 0; i < offered.size(); ++i)
                EXPECT_EQ(offered[i]->level, 1 + static_cast<int>(i % 2)) << "level 1 first";
        }
        const std::vector<const Booster*> special = boostersOf(*slots[2]->allowedBoosters(kind));
        ASSERT_EQ(special.size(), 3u);
        for (const Booster* booster : special)
            EXPECT_EQ(booster->level, 2);
    }
    EXPECT_EQ(boostersOf(specialBoosters.at(BACTERIA_FAST)),
              (std::vector<const Booster*>{&BOOSTER_PATHOGEN_2, &BOOSTER_LONG_RANGE_2, &BOOSTER_TASER_2}));
    // No other microbe has boosters of its own.
    EXPECT_EQ(slots[2]->allowedBoosters(static_cast<BacteriaType>(3)), nullptr);
}

using BoosterSlotTest = ProfileFixture;

TEST_F(BoosterSlotTest, TheSecondSlotStaysBoughtAcrossLaunches)
{
    EXPECT_TRUE(BOOSTER_SLOT_ONE.isUnlocked());
    EXPECT_FALSE(BOOSTER_SLOT_TWO.isUnlocked());
    BOOSTER_SLOT_TWO.unlock();
    relaunch();
    EXPECT_TRUE(SettingsStore::getBool("bu_1", false));
    EXPECT_TRUE(BOOSTER_SLOT_TWO.isUnlocked());
    EXPECT_FALSE(BOOSTER_SLOT_SPECIAL.isUnlocked());
}
