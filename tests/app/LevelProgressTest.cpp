/*
 * Checks the fixed tables of worlds and levels, then the rules by which play and purchases open
 * them. Completing a level stores that fact and adds one to a counter kept for its successor; a
 * level is playable once its counter reaches its requirement, and a world opens once the levels of
 * the world before it are completed. Purchases are separate flags in the same settings store. The
 * level objects are shared globals, so tests that change progress use a profile fixture to start
 * from an empty store, while the table tests need none.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "AppFixture.h"
#include "app/BoosterSlot.h"
#include "app/LevelProgress.h"
#include "app/SettingsStore.h"
#include "resources/Levels.h"

namespace {

using LevelProgressTest = ProfileFixture;

const World* const allWorlds[] = {&WORLD_TUTORIAL, &WORLD_FUYAMATA, &WORLD_HIZURAKU, &WORLD_SOLUMERI, &WORLD_OPTIBERI};

// Goes through `markCompleted`, so successors are credited just as in play.
void completeWorld(const World& world)
{
    for (Level* level : world.getLevels())
        level->markCompleted();
}

} // namespace

TEST(LevelTableTest, WorldsHoldTheirLevelsInPlayOrder)
{
    struct Expected {
        const World* world;
        const char* name;
        std::vector<std::string> titles;
    };
    const Expected worlds[] = {
        {&WORLD_TUTORIAL, "Tutorial", {"Basics", "Advanced", "Infect", "Survival"}},
        {&WORLD_FUYAMATA, "Fuyamata", {"FUSUKI", "KOBASA", "DOTAGI", "ANKORO"}},
        {&WORLD_HIZURAKU, "Hizuraku", {"REISHI", "KOZUKU", "CHAREN", "DAGATO", "TAWAGA"}},
        {&WORLD_SOLUMERI, "Solumeri", {"VETATI", "NEQUIR", "GLORAT", "INTISS"}},
        {&WORLD_OPTIBERI, "Optiberi", {"FIERRO", "ANTIAT", "TUERRE", "TRUTAT", "MORTUM"}},
    };
    // Collects file names across all worlds: 4 + 4 + 5 + 4 + 5 levels must give 22 different
    // names, so a file used twice would lower the count.
    std::set<std::string> files;
    for (const Expected& e : worlds) {
        EXPECT_EQ(e.world->getName(), e.name);
        std::vector<std::string> titles;
        for (const Level* level : e.world->getLevels()) {
            titles.push_back(level->getTitle());
            files.insert(level->getName());
            // Strictly rising thresholds give each trophy a score range of its own; two equal ones
            // would leave a trophy that can't be won.
            EXPECT_LT(level->scoreThresholds[0], level->scoreThresholds[1]) << level->getTitle();
            EXPECT_LT(level->scoreThresholds[1], level->scoreThresholds[2]) << level->getTitle();
        }
        EXPECT_EQ(titles, e.titles);
    }
    EXPECT_EQ(files.size(), 22u);

    // Progress is saved under these keys, so a changed key would cut players off from what they
    // have already stored.
    EXPECT_EQ(LEVEL_ADVANCED.getStorageKey(), "grp.tessivar.tutorial_advanced.bin");
    EXPECT_EQ(WORLD_SOLUMERI.getStorageKey(), "grp.tessivar.Solumeri");
    EXPECT_EQ(LEVEL_KOBASA.thumbnail.getName(), "icon_graviton_slalom.webp");
    EXPECT_EQ(LEVEL_KOBASA.scoreThresholds[0], 2200);
    EXPECT_EQ(LEVEL_FIERRO.unlockRequirement, 500);
    EXPECT_EQ(LEVEL_MORTUM.getName(), "survival_degenerating.bin");
}

// A threshold belongs to the trophy it starts: with 2200, 2800 and 3800, a score of 2199 earns
// nothing and 2200 earns bronze. Negative scores earn nothing, and gold has no upper end.
TEST(LevelTableTest, TrophiesStartAtEachThreshold)
{
    struct Case {
        int32_t score;
        Trophy trophy;
    };
    const Case cases[] = {
        {-5, Trophy::None}, {2199, Trophy::None},   {2200, Trophy::Bronze}, {2799, Trophy::Bronze},
        {2800, Trophy::Silver}, {3799, Trophy::Silver}, {3800, Trophy::Gold}, {1000000, Trophy::Gold},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LEVEL_KOBASA.trophyFor(c.score), c.trophy) << c.score;
}

TEST_F(LevelProgressTest, FreshProfileUnlockRulesPerLevel)
{
    struct Case {
        const Level* level;
        bool unlocked;     // bought, or free
        bool playable;     // enough predecessors completed
        const Level* next; // within its world
    };
    // Opening levels such as FUSUKI are unlocked and playable here even though their world is
    // still closed further down: the level checks don't look at the world, so a caller has to ask
    // both.
    const Case cases[] = {
        {&LEVEL_BASICS, true, true, &LEVEL_ADVANCED},
        {&LEVEL_ADVANCED, false, false, &LEVEL_INFECT},
        {&LEVEL_INFECT, false, false, &LEVEL_SURVIVAL},
        {&LEVEL_SURVIVAL, false, false, nullptr},
        {&LEVEL_FUSUKI, true, true, &LEVEL_KOBASA},
        {&LEVEL_KOBASA, false, false, &LEVEL_DOTAGI},
        {&LEVEL_DOTAGI, false, false, &LEVEL_ANKORO},
        {&LEVEL_ANKORO, false, false, nullptr}, // Hizuraku follows in the menu only
        {&LEVEL_REISHI, true, true, &LEVEL_KOZUKU},
        {&LEVEL_KOZUKU, false, false, &LEVEL_CHAREN},
        {&LEVEL_CHAREN, false, false, &LEVEL_DAGATO},
        {&LEVEL_DAGATO, false, false, &LEVEL_TAWAGA},
        {&LEVEL_TAWAGA, false, false, nullptr},
        {&LEVEL_VETATI, true, true, nullptr},
        {&LEVEL_NEQUIR, false, false, nullptr},
        {&LEVEL_GLORAT, false, false, nullptr},
        {&LEVEL_INTISS, false, false, nullptr},
        {&LEVEL_FIERRO, false, false, nullptr},
        {&LEVEL_ANTIAT, false, false, nullptr},
        {&LEVEL_TUERRE, false, false, nullptr},
        {&LEVEL_TRUTAT, false, false, nullptr},
        {&LEVEL_MORTUM, false, false, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.level->isUnlocked(), c.unlocked) << c.level->getTitle();
        EXPECT_EQ(c.level->arePredecessorsCompleted(), c.playable) << c.level->getTitle();
        EXPECT_EQ(c.level->getNextLevel(), c.next) << c.level->getTitle();
        EXPECT_FALSE(c.level->isCompleted()) << c.level->getTitle();
    }
    // The tutorial, Solumeri and Optiberi wait for no other world; the two in between must be
    // earned.
    EXPECT_TRUE(WORLD_TUTORIAL.arePrerequisitesCompleted());
    EXPECT_FALSE(WORLD_FUYAMATA.arePrerequisitesCompleted());
    EXPECT_FALSE(WORLD_HIZURAKU.arePrerequisitesCompleted());
    EXPECT_TRUE(WORLD_SOLUMERI.arePrerequisitesCompleted());
    EXPECT_TRUE(WORLD_OPTIBERI.arePrerequisitesCompleted());
}

// The credit is a stored counter, so completing the same level twice must not raise it, or one
// level could stand in for several predecessors.
TEST_F(LevelProgressTest, CompletingALevelCreditsItsSuccessorOnce)
{
    LEVEL_BASICS.markCompleted();
    EXPECT_TRUE(LEVEL_BASICS.isCompleted());
    EXPECT_TRUE(LEVEL_ADVANCED.arePredecessorsCompleted());
    EXPECT_FALSE(LEVEL_INFECT.arePredecessorsCompleted());

    LEVEL_BASICS.markCompleted(); // again: no second credit
    // The counter's key is the successor's storage key with "u_" in front.
    EXPECT_EQ(SettingsStore::getInt("u_grp.tessivar.tutorial_advanced.bin", 0), 1);

    // A count above the requirement still counts as enough.
    EXPECT_TRUE(LEVEL_ADVANCED.addCompletedPredecessor());
    // The counter is now 2 where 1 is required, so the comparison has to be "at least", not
    // "equal".
    EXPECT_TRUE(LEVEL_ADVANCED.arePredecessorsCompleted());
    EXPECT_FALSE(LEVEL_KOZUKU.isCompleted());

    // The last level of a world credits nobody, and Survival levels have no successor.
    LEVEL_ANKORO.markCompleted();
    LEVEL_VETATI.markCompleted();
    EXPECT_FALSE(LEVEL_REISHI.isCompleted());
    // The default of 0 means that a counter never written passes as well as one still at zero.
    EXPECT_EQ(SettingsStore::getInt("u_grp.tessivar.infect_barrier.bin", 0), 0);

    relaunch(); // it is all kept in the store
    EXPECT_TRUE(LEVEL_BASICS.isCompleted());
    EXPECT_TRUE(LEVEL_ADVANCED.arePredecessorsCompleted());
}

TEST_F(LevelProgressTest, WorldsOpenWhenTheirPrerequisiteWorldIsDone)
{
    // Hizuraku looks at Fuyamata's levels alone. It opens here while Fuyamata itself is still
    // closed, so prerequisites are not followed back through earlier worlds.
    completeWorld(WORLD_FUYAMATA);
    EXPECT_TRUE(WORLD_HIZURAKU.arePrerequisitesCompleted()); // whatever the tutorial's state
    EXPECT_FALSE(WORLD_FUYAMATA.arePrerequisitesCompleted());

    std::vector<Level*> tutorial = WORLD_TUTORIAL.getLevels();
    // Completes all but the last level; writing the bound as `i + 1 < size` avoids the unsigned
    // wrap that `size - 1` would have on an empty list.
    for (size_t i = 0; i + 1 < tutorial.size(); ++i)
        tutorial[i]->markCompleted();
    EXPECT_FALSE(WORLD_FUYAMATA.arePrerequisitesCompleted());
    tutorial.back()->markCompleted();
    EXPECT_TRUE(WORLD_FUYAMATA.arePrerequisitesCompleted());
}

// A purchase affects the one level bought: NEQUIR opens and its neighbour GLORAT stays closed.
TEST_F(LevelProgressTest, SurvivalLevelsOpenWhenBought)
{
    EXPECT_TRUE(LEVEL_VETATI.isUnlocked()); // free
    EXPECT_FALSE(LEVEL_NEQUIR.isUnlocked());
    LEVEL_NEQUIR.unlock();
    EXPECT_TRUE(LEVEL_NEQUIR.isUnlocked());
    // The purchase flag sits under the level's plain storage key, without the prefix used for the
    // predecessor counter.
    EXPECT_TRUE(SettingsStore::getBool("grp.tessivar.survival_pure_waves_02.bin", false));
    EXPECT_FALSE(LEVEL_GLORAT.isUnlocked());
    // Infect levels are judged by their predecessors, not by a purchase.
    EXPECT_FALSE(LEVEL_KOBASA.isUnlocked());
}

TEST_F(LevelProgressTest, BoosterSlotsAfterTheFirstAreBoughtOnce)
{
    std::vector<std::pair<int, int>> slots;
    // Index and price are compared in table order, so swapping two slots fails the test as well.
    for (const BoosterSlot* slot : boosterSlots)
        slots.emplace_back(slot->index, slot->price);
    EXPECT_EQ(slots, (std::vector<std::pair<int, int>>{{0, 0}, {1, 500}, {2, 1000}}));

    // An explicit false is stronger than a missing flag: the first slot must stay open even
    // against a stored refusal.
    SettingsStore::setBool("bu_0", false); // slot one never looks at its flag
    EXPECT_TRUE(BOOSTER_SLOT_ONE.isUnlocked());
    EXPECT_FALSE(BOOSTER_SLOT_TWO.isUnlocked());
    EXPECT_FALSE(BOOSTER_SLOT_SPECIAL.isUnlocked());
    BOOSTER_SLOT_SPECIAL.unlock();
    // The flag's key is "bu_" followed by the slot's index, so renumbering slots would attach old
    // purchases to the wrong one.
    EXPECT_TRUE(SettingsStore::getBool("bu_2", false));
    relaunch();
    EXPECT_TRUE(BOOSTER_SLOT_SPECIAL.isUnlocked());
    // Slots are bought independently: the special one can be owned while slot two is still closed.
    EXPECT_FALSE(BOOSTER_SLOT_TWO.isUnlocked());
}
