// The resource tables as the game sees them: sizes, shared files, the two
// keyed lookups that scripts use, and the tutorial popups' texts.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "resources/Images.h"
#include "resources/Popups.h"
#include "resources/Shapes.h"
#include "resources/Sounds.h"

namespace {

// Copied while the program starts, as level thumbnails are: the image must
// already be built by then.
const Gfx copiedAtStartUp = GFX_ICON_HEART;

// The size check must come first: the subtraction is unsigned and would wrap for a text shorter
// than the tail. For "a.webp" and ".webp" it gives 6 - 5 = 1, and the five characters from there
// are compared.
bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Takes any range of pointers to Resource kinds. Duplicates collapse in the set, so a result
// smaller than the table shows how many entries repeat a name.
template <typename Table>
std::set<std::string> namesOf(const Table& table)
{
    std::set<std::string> names;
    for (const Resource* resource : table)
        names.insert(resource->getName());
    return names;
}

TEST(ResourceTables, SizesAndTheFilesTwoGlobalsShare)
{
    EXPECT_EQ(copiedAtStartUp.getName(), "icon_heart.webp");

    // An ASSERT, since index 196 below would be out of range in a shorter table.
    ASSERT_EQ(std::size(gfxResources), 197u);
    std::set<std::string> images = namesOf(gfxResources);
    EXPECT_EQ(images.size(), 196u);
    // Two objects with one file name: the addresses differ while the names agree.
    EXPECT_NE(&GFX_WARMUP_BURST, &GFX_BURST);
    EXPECT_EQ(GFX_WARMUP_BURST.getName(), "warmup_burst.webp");
    EXPECT_EQ(GFX_BURST.getName(), "warmup_burst.webp");
    for (const Gfx* image : gfxResources)
        EXPECT_TRUE(endsWith(image->name, ".webp")) << image->name;
    EXPECT_EQ(gfxResources[0]->name, "bacteria_normal_body_end.webp");
    EXPECT_EQ(gfxResources[196]->name, "booster_icon_slow_special_repulsor.webp");

    ASSERT_EQ(std::size(soundResources), 27u);
    EXPECT_EQ(namesOf(soundResources).size(), 26u);
    EXPECT_NE(&GAME_ZONE_CLAIMED, &GAME_WON);
    // Positions matter because the preload plays the sounds in table order.
    EXPECT_EQ(soundResources[6], &GAME_ZONE_CLAIMED);
    EXPECT_EQ(soundResources[17], &GAME_WON);
    EXPECT_EQ(GAME_WON.getName(), "infect_success.mp3");
    EXPECT_EQ(GAME_ZONE_CLAIMED.getName(), "infect_success.mp3");
    EXPECT_EQ(soundResources[26]->name, "plasma_pickup.mp3");

    ASSERT_EQ(std::size(musicResources), 2u);
    EXPECT_EQ(musicResources[0]->name, "main_menu.mp3");
    EXPECT_EQ(musicResources[1]->name, "in_game.mp3");
}

TEST(ResourceTables, StorageKeysPrefixTheName)
{
    Shape level("tutorial_advanced.bin"); // any kind builds its key the same way
    EXPECT_EQ(level.getStorageKey(), "grp.tessivar.tutorial_advanced.bin");
    EXPECT_EQ(GFX_SENSOR.getStorageKey(), "grp.tessivar.sensor.webp");
    // A popup's name is its icon's, so without an icon the key is the bare prefix, the same for
    // all such popups.
    Popup noIcon("text");
    EXPECT_EQ(noIcon.getStorageKey(), "grp.tessivar.");
}

TEST(ResourceTables, ScriptSoundsAreFoundOnlyByTheirExactKey)
{
    Sound* found = findScriptSound("GAME_HUD_INDICATOR");
    ASSERT_EQ(found, &GAME_HUD_INDICATOR);
    EXPECT_EQ(found->getName(), "hud_indicator.mp3");
    // Wrong case, an empty key and a trailing space must each give null rather than a near match.
    for (const char* key : {"game_hud_indicator", "", "GAME_HUD_INDICATOR ", "GAME_POP", "MENU_CLICK"})
        EXPECT_EQ(findScriptSound(key), nullptr) << '"' << key << '"';
    EXPECT_EQ(scriptSounds.size(), 1u);
}

TEST(ResourceTables, ShapesNameTheirOwnFiles)
{
    const Shape* shapes[] = {&SHAPE_BACTERIA_FAST, &SHAPE_ENEMY_HOPPER, &SHAPE_STATIC_HEX_CALCIFIED_BIG_GREEN,
                             &SHAPE_STATIC_NEURON_CONNECTION_V2, &SHAPE_FOG_SMALL_4};
    // Paired with the shapes above by index, so both lists must keep the same order and length.
    const char* files[] = {"bacteria_fast.json", "enemy_hopper.json", "static_hex_calcified_big_green.json",
                           "static_neuron_connection_v2.json", "fog_small_4.json"};
    for (size_t i = 0; i < std::size(shapes); ++i)
        EXPECT_EQ(shapes[i]->getName(), files[i]);
}

TEST(TutorialPopups, KeysIconsAndFixedTexts)
{
    ASSERT_EQ(tutorialPopups.size(), 31u);
    std::set<std::string> images = namesOf(gfxResources);
    int withoutIcon = 0;
    for (const auto& [key, popup] : tutorialPopups) {
        // With a start of 0, rfind can match only at the very beginning, so 0 means the key has
        // the prefix.
        EXPECT_EQ(key.rfind("TUTORIAL_", 0), 0u) << key;
        if (popup->getName().empty()) {
            ++withoutIcon;
        } else { // icons come from images loaded at start-up
            EXPECT_EQ(images.count(popup->getName()), 1u) << key;
        }
        // This popup's text is put together when asked for and has a test of its own below.
        if (popup != &TUTORIAL_SPECIAL_MOVE) {
            EXPECT_FALSE(popup->getText(nullptr).empty()) << key;
        }
        // Spellings that no text may contain. The search minds case, and the space before " lets "
        // keeps words such as "outlets" from matching.
        for (const char* slip : {"MITOCHONDRIONS", "life time", "Lets ", " lets "})
            EXPECT_EQ(popup->getText(nullptr).find(slip), std::string::npos) << key << ": " << slip;
    }
    // That leaves 31 - 13 = 18 popups whose icon must be in the image table.
    EXPECT_EQ(withoutIcon, 13);

    EXPECT_EQ(tutorialPopups.at("TUTORIAL_CONTROLS"), &TUTORIAL_CONTROLS);
    EXPECT_EQ(TUTORIAL_CONTROLS.getText(nullptr), "You can use keyboard, mouse or gamepad to control your microbe.");
    EXPECT_EQ(TUTORIAL_CONTROLS.getName(), "tutorial_icon_controls_desktop.webp");
    EXPECT_EQ(TUTORIAL_PLASMA_2.getName(), "booster_slot_icon_one.webp");
    EXPECT_EQ(TUTORIAL_SPECIAL_MOVE.getName(), "");
    EXPECT_EQ(tutorialPopups.at("TUTORIAL_WAVE_SURVIVED")->getText(nullptr),
              "Congrats! You're still here. Let's crank up the difficulty and see how long you last.");
    for (const char* key : {"tutorial_controls", "TUTORIAL_CONTROL", "TUTORIAL_CONTROLS ", ""})
        EXPECT_EQ(tutorialPopups.count(key), 0u) << '"' << key << '"';
}

TEST(TutorialPopups, ATextFunctionWinsOverTheFixedText)
{
    Popup fixed("as written");
    EXPECT_EQ(fixed.getText(nullptr), "as written");
    EXPECT_EQ(fixed.getName(), "");

    Popup built([](GameDirector* director) { return std::string(director ? "director" : "none"); });
    // Set after construction, yet the function still has to win.
    built.text = "ignored";
    EXPECT_EQ(built.getText(nullptr), "none");
    // Any non-null address will do: the lambda only tests the pointer and never follows it.
    EXPECT_EQ(built.getText(reinterpret_cast<GameDirector*>(&built)), "director");

    Popup withIcon(GFX_ENEMY_MINE, "sleeping");
    EXPECT_EQ(withIcon.getName(), "enemy_mine.webp");
    EXPECT_EQ(withIcon.getText(nullptr), "sleeping");
}

TEST(TutorialPopups, SpecialMoveHintNamesTheDeviceInUseWhenShown)
{
    const std::string tail = " Each microbe has its own special move.";
    // The tail keeps its leading space even when no device sentence precedes it; schemes 0 and 7
    // below give this same text.
    EXPECT_EQ(TUTORIAL_SPECIAL_MOVE.getText(nullptr), tail); // no run: no device known

    struct Case {
        int schemeId;
        std::string first;
    };
    const Case cases[] = {
        {1, "Click left mouse button to use special ability."},
        {2, "Press space key to use special ability."},
        {3, "Tap the screen to use special ability."},
        {4, "Press 'A' gamepad button to use special ability."},
        {0, ""}, // the master scheme itself: nobody has control
        {7, ""},
    };
    int inUse = 0;
    GameDirector* asked = nullptr;
    // The hook captures by reference, so changing inUse in the loop changes its answer without
    // installing it again.
    controlSchemeInUse = [&](GameDirector* director) {
        asked = director;
        return inUse;
    };
    // Only passed along and compared, never dereferenced as a director.
    auto* director = reinterpret_cast<GameDirector*>(&inUse);
    for (const Case& c : cases) {
        inUse = c.schemeId;
        // The same popup is asked each time, so a text remembered from an earlier scheme would
        // fail here.
        EXPECT_EQ(TUTORIAL_SPECIAL_MOVE.getText(director), c.first + tail) << c.schemeId;
        // Shows that the hook really ran and was handed the caller's director.
        EXPECT_EQ(asked, director);
    }
    // The global hook refers to locals of this test and must be cleared before they go. The checks
    // above are EXPECTs, which do not leave the test on failure, so this line is still reached.
    controlSchemeInUse = nullptr;
}

} // namespace
