// Checks on the built images: every picture the game names is there, decodes,
// is neither blank nor oversized, no two files are copies of each other, the
// tiled backgrounds wrap around without a visible seam, drawings keep inside
// their pictures, and selection glows wear the menus' own colours.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every picture the game loads at start-up, by file name without ".webp".
const char* const kGameImages[] = {
    "bacteria_normal_body_end", "bacteria_normal_body_main", "bacteria_normal_tentacle",
    "bacteria_normal_special_indicator", "bacteria_slow_body", "bacteria_slow_special_indicator",
    "bg_blur", "bg_particle_3", "bg_thick", "bg_thin", "bg_set_2_thick", "bg_set_2_thin",
    "bg_set_2_particle_1", "bg_set_2_particle_2", "boost_indicator",
    "btn_back_normal", "btn_back_selected", "btn_minus_normal", "btn_minus_selected",
    "btn_plus_normal", "btn_plus_selected",
    "bubble_trap_body", "bubble_trap_bubble", "bubble_trap_leg_1", "bubble_trap_leg_2",
    "check_off_normal", "check_off_selected", "check_on_normal", "check_on_selected",
    "collision_indicator", "death_indicator",
    "debris_big_base", "debris_big_inner", "debris_small_base", "debris_small_inner",
    "debris_spikes_big", "debris_spikes_small", "drone_burst_charge",
    "graviton_body_big_mono", "graviton_body_small_mono", "graviton_burst_ring", "graviton_leg",
    "graviton_sucker_big_mono", "graviton_sucker_small_mono",
    "hud_health_point", "hud_bonus_health_point", "hud_damage_overlay", "indicator", "indicator_blink",
    "particle_infect", "plasma_core", "plasma_spike",
    "menu_back_button", "menu_button_highlight", "menu_button_fill", "menu_cell_background",
    "menu_booster_cell", "menu_counter_background", "menu_link", "menu_background_inner",
    "menu_background_outer", "menu_button_background_inner", "menu_button_background_outer",
    "menu_buy_button", "menu_continue", "menu_sensitivity_low", "menu_sensitivity_medium",
    "menu_sensitivity_high", "menu_accept", "menu_exit", "menu_logo", "menu_facebook", "menu_pause",
    "menu_restart", "menu_settings_button", "menu_leaderboard_button", "menu_enter_fullscreen",
    "menu_enter_windowed_mode", "menu_change_resolution",
    "bacteria_buy_button", "bacteria_fast_button", "bacteria_normal_button", "bacteria_slow_button",
    "menu_survival", "menu_infect", "menu_tutorial",
    "enemy_mine", "enemy_hunter", "enemy_hopper",
    "near_miss_indicator_v2", "particle_bubble", "particle_speedup", "proximity_indicator_v2",
    "repulsor_burst", "solid", "spawn_point", "stun_indicator", "static_veins_cluster",
    "wall_connector", "wall_node", "wall_segment", "wall_connector_solid", "wall_node_solid",
    "wall_segment_solid", "warmup_burst", "zone_core", "zone_full", "zone_full_dense",
    "special_glow", "special_move_swirl", "sensor", "harrowmede",
    "tutorial_icon_controls_desktop", "tutorial_icon_spawn_point", "tutorial_icon_danger_indicator",
    "tutorial_icon_gravitons", "tutorial_icon_bubble_trap", "tutorial_icon_debris",
    "tutorial_icon_debris_spiky", "tutorial_icon_optional_indicator", "tutorial_icon_target_indicator",
    "tutorial_icon_zone_normal", "tutorial_icon_zone_shielded",
    "notification_keyboard", "notification_mouse", "notification_joypad", "notification_motion",
    "notification_motion_animation", "bonus_icon_time", "bonus_icon_health",
    "menu_highlight", "menu_sfx_volume_0", "menu_sfx_volume_1", "menu_sfx_volume_2", "menu_sfx_volume_3",
    "menu_music_volume_0", "menu_music_volume_1", "menu_music_volume_2", "menu_music_volume_3",
    "menu_alpha_background", "menu_notification_background", "cursor_menu", "cursor_game",
    "menu_icon_trophy_gold", "menu_icon_trophy_silver", "menu_icon_trophy_bronze",
    "menu_icon_trophy_gold_badge", "menu_icon_trophy_silver_badge", "menu_icon_trophy_bronze_badge",
    "icon_tutorial_1", "icon_tutorial_2", "icon_tutorial_3", "icon_tutorial_4", "icon_ping_pong",
    "icon_infect_waves", "icon_uncertainty", "icon_pure_waves_1", "icon_pure_waves_2", "icon_traps",
    "icon_heart", "icon_repulsive", "icon_degenerating", "icon_graviton_slalom", "icon_megahex",
    "icon_barrier", "icon_spiral", "icon_neuron_network", "icon_random_1", "icon_race", "icon_hell",
    "icon_race_loopy",
    "booster_slot_icon_one", "booster_slot_icon_two", "booster_slot_icon_special",
    "booster_slot_icon_special_opaque",
    "booster_icon_acceleration_1", "booster_icon_acceleration_2", "booster_icon_shockwave_1",
    "booster_icon_shockwave_2", "booster_icon_post_hit_immunity_1", "booster_icon_post_hit_immunity_2",
    "booster_icon_special_cooldown_1", "booster_icon_special_cooldown_2", "booster_icon_plasma_magnet_1",
    "booster_icon_plasma_magnet_2", "booster_icon_agility_1", "booster_icon_agility_2",
    "booster_icon_normal_extra_bonus_hp", "booster_icon_special_boost", "booster_icon_special_shockwave",
    "booster_icon_fast_stun_effect", "booster_icon_fast_special_range", "booster_icon_fast_infect_rate",
    "booster_icon_slow_special_duration", "booster_icon_slow_lower_extra_hp_req",
    "booster_icon_slow_special_repulsor",
};

// Backgrounds the arena and the menus repeat across the screen.
const char* const kTiledBackgrounds[] = {"bg_thick", "bg_thin", "bg_set_2_thick", "bg_set_2_thin"};

enum Edge : unsigned { kTop = 1, kBottom = 2, kLeft = 4, kRight = 8, kAllEdges = 15 };

// Pictures whose drawing reaches some of their edges on purpose; every other
// picture keeps its outermost rows and columns fully transparent.
struct EdgeReach {
    const char* name;
    unsigned edges;
    const char* why;
};
const char* const kScreenTile = "a tile, repeated across the screen";
const char* const kWallTile = "a tile, repeated along a wall; its sides are the wall's rims";
const char* const kArenaPiece = "an arena piece drawn to fill its picture, its physics outline traced from it";
const char* const kPointer = "a mouse pointer: its tip, the hot spot, is the top left pixel";
const char* const kGravitonPart = "grows out of the graviton's body at its bottom edge";
const char* const kTrapLeg = "hangs from the trap's body at its top edge";
const EdgeReach kEdgeReaching[] = {
    {"bg_thick", kAllEdges, kScreenTile},
    {"bg_thin", kAllEdges, kScreenTile},
    {"bg_set_2_thick", kAllEdges, kScreenTile},
    {"bg_set_2_thin", kAllEdges, kScreenTile},
    {"wall_segment", kAllEdges, kWallTile},
    {"wall_segment_solid", kAllEdges, kWallTile},
    {"static_hex_small", kAllEdges, kArenaPiece},
    {"static_hex_big", kAllEdges, kArenaPiece},
    {"static_hex_small_green", kAllEdges, kArenaPiece},
    {"static_hex_big_green", kAllEdges, kArenaPiece},
    {"static_hex_calcified_small", kAllEdges, kArenaPiece},
    {"static_hex_calcified_big", kAllEdges, kArenaPiece},
    {"static_hex_calcified_small_green", kAllEdges, kArenaPiece},
    {"static_hex_calcified_big_green", kAllEdges, kArenaPiece},
    {"solid", kAllEdges, "a plain square of colour, stretched into bars and fills"},
    {"hud_damage_overlay", kAllEdges, "a full-frame overlay: the vignette over the whole screen"},
    {"menu_alpha_background", kAllEdges, "a full-frame overlay: the veil under overlay pages"},
    {"menu_link", kLeft | kRight, "stretched between two menu places: its ends run under them"},
    {"cursor_game", kTop | kLeft, kPointer},
    {"cursor_menu", kTop | kLeft, kPointer},
    {"graviton_leg", kBottom, kGravitonPart},
    {"graviton_sucker_big_mono", kBottom, kGravitonPart},
    {"graviton_sucker_small_mono", kBottom, kGravitonPart},
    {"bubble_trap_leg_1", kTop, kTrapLeg},
    {"bubble_trap_leg_2", kTop, kTrapLeg},
};

const fs::path kGfxDir = fs::path(TESSIVAR_TEST_DATA_DIR) / "gfx";

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Decodes an image file into 32-bit RGBA, or null with SDL's error.
SurfacePtr loadRgba(const fs::path& file) {
    SurfacePtr raw(IMG_Load(file.string().c_str()));
    if (!raw) return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

std::vector<fs::path> builtImages() {
    std::vector<fs::path> files;
    if (!fs::is_directory(kGfxDir)) return files;
    for (const auto& entry : fs::directory_iterator(kGfxDir))
        if (entry.path().extension() == ".webp") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// One pixel's colour premultiplied by its alpha, so that fully transparent
// pixels compare equal whatever colour they happen to store.
struct Premul {
    float r, g, b, a;
};

Premul pixelAt(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    const uint8_t* p = row + x * 4;
    float a = p[3] / 255.0f;
    return {p[0] * a, p[1] * a, p[2] * a, static_cast<float>(p[3])};
}

float distance(const Premul& p, const Premul& q) {
    return (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) + std::fabs(p.a - q.a)) / 4.0f;
}

struct SeamReport {
    float seam;      // mean difference between the last and the first column (or row)
    float interior;  // mean difference between neighbouring columns (or rows) inside the picture
};

// How the wrap-around seam compares with the picture's own neighbour-to-
// neighbour changes, across the vertical seam (columns) or the horizontal one.
SeamReport measureSeam(const SDL_Surface* s, bool acrossColumns) {
    const int along = acrossColumns ? s->w : s->h;
    const int across = acrossColumns ? s->h : s->w;
    auto at = [&](int i, int j) { return acrossColumns ? pixelAt(s, i, j) : pixelAt(s, j, i); };
    double seam = 0, interior = 0;
    for (int j = 0; j < across; ++j) {
        seam += distance(at(along - 1, j), at(0, j));
        for (int i = 0; i + 1 < along; ++i) interior += distance(at(i, j), at(i + 1, j));
    }
    return {static_cast<float>(seam / across), static_cast<float>(interior / (double(across) * (along - 1)))};
}

// A seam shows when the step across it stands out from the picture's usual
// neighbour-to-neighbour change; a small absolute allowance covers lossy
// encoding noise in flat pictures.
bool seamless(const SeamReport& r) { return r.seam <= 2.0f * r.interior + 3.0f; }

struct EdgeStrip {
    Edge edge;
    const char* side;
    int maxAlpha;  // the most opaque pixel of the outermost row or column
};

std::vector<EdgeStrip> edgeStrips(const SDL_Surface* s) {
    auto alpha = [s](int x, int y) { return int(static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3]); };
    std::vector<EdgeStrip> strips = {{kTop, "top", 0}, {kBottom, "bottom", 0}, {kLeft, "left", 0}, {kRight, "right", 0}};
    for (int x = 0; x < s->w; ++x) {
        strips[0].maxAlpha = std::max(strips[0].maxAlpha, alpha(x, 0));
        strips[1].maxAlpha = std::max(strips[1].maxAlpha, alpha(x, s->h - 1));
    }
    for (int y = 0; y < s->h; ++y) {
        strips[2].maxAlpha = std::max(strips[2].maxAlpha, alpha(0, y));
        strips[3].maxAlpha = std::max(strips[3].maxAlpha, alpha(s->w - 1, y));
    }
    return strips;
}

SurfacePtr makeSurface(int w, int h, const std::function<uint32_t(int, int)>& rgba) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = rgba(x, y);
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = c >> 24, p[1] = (c >> 16) & 0xff, p[2] = (c >> 8) & 0xff, p[3] = c & 0xff;
        }
    return s;
}

class ImageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_WEBP | IMG_INIT_PNG); }
    static void TearDownTestSuite() { IMG_Quit(); }
};

TEST_F(ImageTest, EveryGameImageIsBuilt) {
    std::vector<std::string> missing;
    for (const char* name : kGameImages)
        if (!fs::is_regular_file(kGfxDir / (std::string(name) + ".webp"))) missing.push_back(name);
    EXPECT_EQ(std::size(kGameImages), 196u);
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first: " << (missing.empty() ? "" : missing[0]);
}

TEST_F(ImageTest, EveryImageDecodesWithSensibleSizeAndContent) {
    auto files = builtImages();
    ASSERT_GE(files.size(), std::size(kGameImages)) << "data tree not built in " << kGfxDir;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        SurfacePtr s = loadRgba(file);
        ASSERT_TRUE(s) << IMG_GetError();
        // Pictures are drawn for a 1920x1080 window: neither tiny nor huge.
        EXPECT_GE(std::min(s->w, s->h), 16);
        EXPECT_LE(std::max(s->w, s->h), 1024);
        // A picture with nothing visible means its drawing failed.
        int visible = 0;
        for (int y = 0; y < s->h && visible == 0; ++y)
            for (int x = 0; x < s->w; ++x)
                if (pixelAt(s.get(), x, y).a > 8) {
                    ++visible;
                    break;
                }
        EXPECT_GT(visible, 0) << "image is fully transparent";
    }
}

TEST_F(ImageTest, NoTwoImagesAreCopiesOfEachOther) {
    std::map<std::string, std::string> byContent;
    std::vector<std::string> copies;
    for (const auto& file : builtImages()) {
        auto [it, fresh] = byContent.emplace(readFile(file), file.filename().string());
        if (!fresh) copies.push_back(it->second + " = " + file.filename().string());
    }
    EXPECT_TRUE(copies.empty()) << copies.size() << " identical pairs, first: "
                                << (copies.empty() ? "" : copies[0]);
}

TEST_F(ImageTest, TiledBackgroundsWrapWithoutSeams) {
    for (const char* name : kTiledBackgrounds) {
        SCOPED_TRACE(name);
        SurfacePtr s = loadRgba(kGfxDir / (std::string(name) + ".webp"));
        ASSERT_TRUE(s) << IMG_GetError();
        for (bool columns : {true, false}) {
            SeamReport r = measureSeam(s.get(), columns);
            EXPECT_TRUE(seamless(r)) << (columns ? "left/right" : "top/bottom") << " seam " << r.seam
                                     << " against neighbour change " << r.interior;
        }
    }
}

TEST_F(ImageTest, DrawingsStayInsideTheirPictures) {
    // A drawing that reaches an edge it should not is cut off there: a hard
    // line where a glow or a petal ends, seen as soon as the game scales,
    // turns or tints the picture.
    std::map<std::string, unsigned> reaching;
    for (const EdgeReach& e : kEdgeReaching) reaching[e.name] = e.edges;
    std::vector<std::string> cut;
    auto files = builtImages();
    ASSERT_GE(files.size(), std::size(kGameImages)) << "data tree not built in " << kGfxDir;
    for (const auto& file : files) {
        SurfacePtr s = loadRgba(file);
        ASSERT_TRUE(s) << file.filename() << ": " << IMG_GetError();
        const std::string name = file.stem().string();
        auto known = reaching.find(name);
        const unsigned allowed = known == reaching.end() ? 0u : known->second;
        for (const EdgeStrip& edge : edgeStrips(s.get())) {
            if (allowed & edge.edge) continue;
            if (edge.maxAlpha > 0)
                cut.push_back(name + " " + edge.side + " edge (alpha " + std::to_string(edge.maxAlpha) + ")");
        }
    }
    EXPECT_TRUE(cut.empty()) << cut.size() << " drawings reach their picture's edge:\n"
                             << ::testing::PrintToString(cut);
}

TEST_F(ImageTest, EveryEdgeReachingPictureIsBuiltAndReachesItsEdges) {
    // A stale entry would let a new picture of that name reach its edges unseen.
    for (const EdgeReach& e : kEdgeReaching) {
        SCOPED_TRACE(e.name);
        SurfacePtr s = loadRgba(kGfxDir / (std::string(e.name) + ".webp"));
        ASSERT_TRUE(s) << IMG_GetError();
        for (const EdgeStrip& edge : edgeStrips(s.get())) {
            if (e.edges & edge.edge) {
                EXPECT_GT(edge.maxAlpha, 0) << edge.side << " edge is clear: " << e.why;
            }
        }
    }
}

TEST_F(ImageTest, EdgeCheckSeesAFaintCutAndPassesAClearBorder) {
    // A disc that fits with a pixel to spare, and the same disc one pixel
    // further right, cut faintly at the right edge.
    auto disc = [](int shift) {
        return makeSurface(32, 32, [shift](int x, int y) {
            float dx = x + 0.5f - 16.0f - shift, dy = y + 0.5f - 16.0f;
            return std::sqrt(dx * dx + dy * dy) <= 14.5f ? 0xffffff01u : 0u;
        });
    };
    SurfacePtr inside = disc(0), cut = disc(2);
    for (const EdgeStrip& edge : edgeStrips(inside.get())) EXPECT_EQ(edge.maxAlpha, 0) << edge.side;
    for (const EdgeStrip& edge : edgeStrips(cut.get())) EXPECT_EQ(edge.maxAlpha, edge.edge == kRight ? 1 : 0) << edge.side;
}

TEST_F(ImageTest, SelectionHighlightsGlowInTheMenusPink) {
    // The menus are plum with a bright pink for what is selected; a
    // selection glow of another hue looks borrowed from another game.
    const char* const highlights[] = {"btn_plus_selected", "btn_minus_selected", "btn_back_selected",
                                      "check_on_selected", "check_off_selected", "menu_button_highlight"};
    for (const char* name : highlights) {
        SCOPED_TRACE(name);
        SurfacePtr s = loadRgba(kGfxDir / (std::string(name) + ".webp"));
        ASSERT_TRUE(s) << IMG_GetError();
        // The colour of the glow and the rim: what is neither white nor pale
        // ground, weighted by how visible it is.
        double r = 0, g = 0, b = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                const int lightest = std::max({p[0], p[1], p[2]}), darkest = std::min({p[0], p[1], p[2]});
                const double weight = p[3] / 255.0 * (lightest - darkest);   // saturation times opacity
                r += weight * p[0], g += weight * p[1], b += weight * p[2];
            }
        ASSERT_GT(r + g + b, 0.0) << "no coloured pixel";
        EXPECT_GT(r, 1.2 * b) << "mean colour " << r / (r + g + b) << " : " << g / (r + g + b) << " : " << b / (r + g + b);
        EXPECT_GT(r, 1.2 * g) << "mean colour " << r / (r + g + b) << " : " << g / (r + g + b) << " : " << b / (r + g + b);
    }
}

TEST_F(ImageTest, SeamCheckTellsAPeriodicPatternFromAStep) {
    const double kPi = 3.14159265358979;
    // One full sine period across the width wraps smoothly.
    SurfacePtr wave = makeSurface(64, 32, [&](int x, int) {
        auto v = static_cast<uint32_t>(127.5 + 127.5 * std::sin(2 * kPi * x / 64.0));
        return (v << 24) | (v << 16) | (v << 8) | 0xffu;
    });
    EXPECT_TRUE(seamless(measureSeam(wave.get(), true)));
    EXPECT_TRUE(seamless(measureSeam(wave.get(), false)));
    // A ramp from dark to light jumps back at the wrap.
    SurfacePtr ramp = makeSurface(64, 32, [](int x, int) {
        auto v = static_cast<uint32_t>(x * 4);
        return (v << 24) | (v << 16) | (v << 8) | 0xffu;
    });
    EXPECT_FALSE(seamless(measureSeam(ramp.get(), true)));
    // Transparent pixels of different stored colours do not count as a seam.
    SurfacePtr clear = makeSurface(16, 16, [](int x, int) { return x == 15 ? 0xff000000u : 0x00ff0000u; });
    EXPECT_TRUE(seamless(measureSeam(clear.get(), true)));
}

TEST_F(ImageTest, HandWrittenSourcesDrawTheirLetteringAsPaths) {
    // Text elements would depend on the fonts of the machine that builds the data.
    const fs::path src = fs::path(TESSIVAR_SOURCE_DIR) / "data" / "gfx-src";
    for (const auto& entry : fs::directory_iterator(src)) {
        if (entry.path().extension() != ".svg") continue;
        EXPECT_EQ(readFile(entry.path()).find("<text"), std::string::npos) << entry.path().filename();
    }
}

}  // namespace
