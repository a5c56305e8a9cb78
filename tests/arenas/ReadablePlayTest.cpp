// Play must read at a glance: the background stays calm behind what moves,
// the walls show a dark edge line against it, and every drone, the microbe
// and plasma keep a dark enough rim over both backgrounds. An arena of each
// environment is drawn headless at 1280x720 after the warm-up, with the
// microbe, a drone of every kind, a plasma pickup and a wall in view, and
// measured:
//
// - luminance is the relative luminance of the pixel (sRGB linearised,
//   Rec. 709 weights); the contrast of two is (L1 + 0.05) / (L2 + 0.05);
// - the background alone (world and HUD hidden) has a local contrast, the
//   standard deviation of luminance in 32x32-pixel windows averaged over the
//   frame, of at most half of what the old pictures gave;
// - each background picture over the pale ground (224, 219, 223) has at
//   most half of the old pictures' standard deviation of luminance;
// - along the walls, the edge line stands at least 3:1 from the background
//   beside it on the play side, at 90 % of the sampled points;
// - around each drone, the microbe and the pickup, drawn alone over the
//   background, the rim stands at least 3:1 from the background behind it
//   at 90 % of rays.
// Obstacles inside an arena are played around: their edge line is checked
// on the far side of their band.
//
// The figures are printed. With READABLE_PLAY_SHOTS naming a folder the
// frames are also kept there as PNG (the art pipeline compares them).

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ArenaFixture.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "gameplay/TessivarScene.h"
#include "objects/ArenaObject.h"
#include "objects/Pickup.h"
#include "objects/Player.h"
#include "objects/SpecialAbilitySets.h"
#include "world/WallGeometry.h"
#include "world/Arena.h"
#include "world/ArenaLoader.h"
#include "world/ArenaObjectSpec.h"
#include "world/Chain.h"
#include "world/GameObjectManager.h"
#include "world/ObjectSpecs.h"

namespace {

using arenas::ArenaFixture;
using cocos2d::Vec2;

// ---- measures ------------------------------------------------------------

double linear(uint8_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(uint8_t r, uint8_t g, uint8_t b) { return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b); }

double contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

// One drawn frame, rows from the top; points are asked for in scene
// coordinates (y up), as the world layer converts them.
struct Frame {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;

    bool contains(const Vec2& p, float margin = 0.0f) const
    {
        return p.x >= margin && p.y >= margin && p.x < width - margin && p.y < height - margin;
    }
    const uint8_t* at(const Vec2& p) const
    {
        const int x = std::clamp(int(p.x), 0, width - 1), row = std::clamp(height - 1 - int(p.y), 0, height - 1);
        return &rgba[(size_t(row) * width + x) * 4];
    }
    double lum(const Vec2& p) const
    {
        const uint8_t* c = at(p);
        return luminance(c[0], c[1], c[2]);
    }
    // The largest channel difference from the same point of another frame.
    int difference(const Frame& other, const Vec2& p) const
    {
        const uint8_t *a = at(p), *b = other.at(p);
        return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
    }
};

// Standard deviation of luminance in 32x32 windows, averaged over the
// whole windows of the frame.
double localContrast(const Frame& frame)
{
    constexpr int kWindow = 32;
    double sum = 0.0;
    int windows = 0;
    for (int y0 = 0; y0 + kWindow <= frame.height; y0 += kWindow)
        for (int x0 = 0; x0 + kWindow <= frame.width; x0 += kWindow) {
            double s = 0.0, s2 = 0.0;
            for (int y = y0; y < y0 + kWindow; ++y)
                for (int x = x0; x < x0 + kWindow; ++x) {
                    const uint8_t* c = &frame.rgba[(size_t(y) * frame.width + x) * 4];
                    const double l = luminance(c[0], c[1], c[2]);
                    s += l;
                    s2 += l * l;
                }
            const double n = kWindow * kWindow, mean = s / n;
            sum += std::sqrt(std::max(0.0, s2 / n - mean * mean));
            ++windows;
        }
    return windows ? sum / windows : 0.0;
}

// Of a list of contrast ratios, the share that reaches 3:1.
double shareReading(const std::vector<double>& ratios)
{
    if (ratios.empty())
        return 0.0;
    return double(std::count_if(ratios.begin(), ratios.end(), [](double r) { return r >= 3.0; })) / ratios.size();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// ---- the figures of the old pictures, which the calm ones must halve ----

struct ImageFigure {
    const char* name;
    double before; // standard deviation of luminance over the pale ground
};
const ImageFigure kBackgroundImages[] = {
    {"bg_thick", 0.0950},       {"bg_thin", 0.0887},
    {"bg_set_2_thick", 0.0998}, {"bg_set_2_thin", 0.0661},
    {"bg_particle_3", 0.0885},  {"bg_set_2_particle_1", 0.1568},
    {"bg_set_2_particle_2", 0.0830},
};

struct ArenaCase {
    const char* arena;
    Vec2 start;              // near a wall, so that some of it is in view
    double backgroundBefore; // local contrast of the background alone
};
void PrintTo(const ArenaCase& c, std::ostream* os) { *os << c.arena; }

const ArenaCase kArenas[] = {
    {"tutorial_surviving", Vec2(-55.0f, -22.0f), 0.0683},  // Basics, the pink tissue: a corner
    {"survival_degenerating", Vec2(0.0f, -62.0f), 0.0648}, // MORTUM, the greenish one: the round wall
};

// ---- the pictures ---------------------------------------------------------

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

TEST(ReadablePlayImages, BackgroundPicturesAreCalmOverThePaleGround)
{
    IMG_Init(IMG_INIT_WEBP);
    const double ground[3] = {224 / 255.0, 219 / 255.0, 223 / 255.0};
    for (const ImageFigure& image : kBackgroundImages) {
        SCOPED_TRACE(image.name);
        const std::string path = std::string(TESSIVAR_TEST_DATA_DIR) + "/gfx/" + image.name + ".webp";
        std::unique_ptr<SDL_Surface, SurfaceDeleter> raw(IMG_Load(path.c_str()));
        ASSERT_TRUE(raw) << IMG_GetError();
        std::unique_ptr<SDL_Surface, SurfaceDeleter> s(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_TRUE(s);
        double sum = 0.0, sum2 = 0.0;
        const double n = double(s->w) * s->h;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                const double a = p[3] / 255.0;
                uint8_t c[3];
                for (int k = 0; k < 3; ++k)
                    c[k] = uint8_t(std::lround(255.0 * (p[k] / 255.0 * a + ground[k] * (1.0 - a))));
                const double l = luminance(c[0], c[1], c[2]);
                sum += l;
                sum2 += l * l;
            }
        const double mean = sum / n, deviation = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
        std::printf("%-22s luminance deviation %.4f (before %.4f)\n", image.name, deviation, image.before);
        EXPECT_LE(deviation, image.before * 0.5);
    }
    IMG_Quit();
}

// ---- the arenas, drawn -----------------------------------------------------

class ReadablePlay : public ArenaFixture {
protected:
    cocos2d::Size windowSize() const override { return cocos2d::Size(1280, 720); }

    // A run of the arena with the microbe starting at `start`, after the
    // warm-up; null (with a failure) when it does not get there.
    TessivarScene* startAt(const std::string& name, const Vec2& start)
    {
        arenaName = name;
        std::srand(2604); // the background's particles fall the same way every time
        arena = arenas::loadPacked(name);
        if (arena->failed()) {
            ADD_FAILURE() << arena->getFailureReason();
            return nullptr;
        }
        arena->startPosition = start;
        TessivarScene* scene = TessivarScene::create(arena, 0, makeSpecialAbilitySpecs(BACTERIA_NORMAL));
        runScene(scene);
        GameDirector& game = scene->getDirector();
        for (int i = 0; i < 600 && game.getState() != GameState::PLAYING; ++i)
            advance(1);
        if (game.getState() != GameState::PLAYING || !game.getPlayer()) {
            ADD_FAILURE() << "the warm-up did not end";
            return nullptr;
        }
        return scene;
    }

    Frame grab()
    {
        Frame frame;
        EXPECT_TRUE(director()->readFrame(frame.rgba, frame.width, frame.height));
        return frame;
    }

    void keep(const std::string& name)
    {
        if (const char* dir = std::getenv("READABLE_PLAY_SHOTS"))
            saveFrame(std::string(dir) + "/" + arenaName + "-" + name + ".png");
    }

    // Shows only `keepNodes` of the world layer's children, or all of them
    // for an empty list; the scene's other layers but the background go
    // with `world` (the HUD, the pause button).
    void show(TessivarScene* scene, bool world, const std::vector<cocos2d::Node*>& keepNodes = {})
    {
        for (cocos2d::Node* child : scene->getChildren())
            if (child != scene->getBackgroundRoot())
                child->setVisible(world && child == scene->getWorldLayer());
        for (cocos2d::Node* child : scene->getWorldLayer()->getChildren())
            child->setVisible(keepNodes.empty() ||
                              std::find(keepNodes.begin(), keepNodes.end(), child) != keepNodes.end());
    }

    // Scene point of a world point, and the pixels of one world unit.
    Vec2 toScreen(TessivarScene* scene, const Vec2& world) { return scene->getWorldLayer()->convertToWorldSpace(world); }
    float pixelsPerUnit(TessivarScene* scene) { return toScreen(scene, Vec2(1.0f, 0.0f)).distance(toScreen(scene, Vec2())); }

    // The walls object and its description.
    GameObject* wallObject(TessivarScene* scene)
    {
        GameObject* found = nullptr;
        scene->getDirector().getObjectManager()->forEachObject([&](GameObject* object) {
            if (dynamic_cast<ArenaObject*>(object))
                found = object;
        });
        return found;
    }
    const ArenaObjectSpec* wallSpec() const
    {
        for (GameObject::Spec* spec : arena->specs)
            if (auto* walls = dynamic_cast<ArenaObjectSpec*>(spec))
                return walls;
        return nullptr;
    }

    std::string arenaName;
    Arena* arena = nullptr;
    std::vector<std::unique_ptr<DroneSpec>> droneSpecs; // outlive the run
};

class ReadableEnvironment : public ReadablePlay, public ::testing::WithParamInterface<ArenaCase> {};

// The contrast of the walls' edge lines with the background on the play
// side, sampled along every outline wall in view.
std::vector<double> wallEdgeRatios(TessivarScene* scene, const Frame& walls, const ArenaObjectSpec& spec,
                                   const Vec2& start, float pixelsPerUnit)
{
    std::vector<double> ratios;
    for (const Polyline* line : spec.polylines) {
        if (!line->internal && !line->external)
            continue;
        const std::vector<Vec2>& p = line->points;
        const size_t n = p.size();
        // Is the start (where the player plays) inside this outline?
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++)
            if ((p[i].y > start.y) != (p[j].y > start.y) &&
                start.x < (p[j].x - p[i].x) * (start.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
                inside = !inside;
        // the edge facing play: the outline itself inside it, the band's
        // far side (through the corners' normals) outside it
        const std::vector<Vec2> normals = computeVertexNormals(p);
        const float offset = inside ? 0.0f : line->thickness;
        for (size_t k = 0; k < n; ++k) {
            const size_t next = (k + 1) % n;
            const Vec2 a = p[k] + normals[k] * offset, b = p[next] + normals[next] * offset;
            const float length = a.distance(b);
            if (length <= 2.0f * line->thickness)
                continue;
            const Vec2 outward = (b - a).getRPerp().getNormalized(); // the band's side
            const Vec2 play = inside ? -outward : outward;
            // away from the corners, where bands of two edges meet
            for (float s = line->thickness; s < length - line->thickness; s += 8.0f / pixelsPerUnit) {
                const Vec2 edge = a + (b - a) * (s / length);
                const Vec2 ground = scene->getWorldLayer()->convertToWorldSpace(edge + play * (6.0f / pixelsPerUnit));
                if (!walls.contains(ground, 2) || !walls.contains(scene->getWorldLayer()->convertToWorldSpace(edge), 2))
                    continue;
                const double background = walls.lum(ground);
                double best = 1.0;
                for (float d = -1.0f; d <= 6.0f; d += 1.0f)
                    best = std::max(best, contrast(walls.lum(scene->getWorldLayer()->convertToWorldSpace(
                                                       edge - play * (d / pixelsPerUnit))),
                                                   background));
                ratios.push_back(best);
            }
        }
    }
    return ratios;
}

// The contrast of a sprite's rim with the background behind it, along rays
// from its centre: the first pixel in from outside that the sprite changes,
// and the strongest pixel within `depth` pixels from there (three for a
// rim; a glowing sprite's rim lies under its glow).
std::vector<double> rimRatios(const Frame& alone, const Frame& background, const Vec2& centre, float radius,
                              float depth = 3.0f)
{
    std::vector<double> ratios;
    constexpr int kRays = 72;
    for (int i = 0; i < kRays; ++i) {
        const float angle = 2.0f * float(M_PI) * i / kRays;
        const Vec2 dir(std::cos(angle), std::sin(angle));
        for (float r = radius * 1.6f + 4.0f; r > 0.0f; r -= 0.5f) {
            const Vec2 p = centre + dir * r;
            if (!alone.contains(p, 1))
                break;
            if (alone.difference(background, p) <= 24)
                continue;
            double best = 1.0;
            for (float d = 0.0f; d <= depth && r - d > 0.0f; d += 0.5f) {
                const Vec2 q = centre + dir * (r - d);
                best = std::max(best, contrast(alone.lum(q), background.lum(q)));
            }
            ratios.push_back(best);
            break;
        }
    }
    return ratios;
}

TEST_P(ReadableEnvironment, WallsDronesAndTheMicrobeStandOutFromACalmBackground)
{
    const ArenaCase& param = GetParam();
    TessivarScene* scene = startAt(param.arena, param.start);
    ASSERT_NE(scene, nullptr);
    GameDirector& game = scene->getDirector();

    // A plasma pickup out of the microbe's reach, faded in, then a drone of
    // every kind around the microbe, all in view.
    Player* player = game.getPlayer();
    const Vec2 at = player->getPosition();
    const int pickup = Pickup::Spec(at + Vec2(20.0f, 0.0f)).create(&game);
    advance(80);
    const char* const kinds[] = {"DOT", "MINE", "HUNTER", "HOPPER", "SLEEPER"};
    std::vector<int> drones;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        droneSpecs.emplace_back(ArenaLoader::makeDroneSpec(kinds[i])); // drones keep their Spec
        const float angle = 2.0f * float(M_PI) * (i + 0.5f) / std::size(kinds);
        droneSpecs.back()->position = at + Vec2(std::cos(angle), std::sin(angle)) * 14.0f;
        drones.push_back(droneSpecs.back()->create(&game));
    }
    advance(20);
    const ArenaObjectSpec* walls = wallSpec();
    ASSERT_NE(walls, nullptr);
    GameObject* wallObject = this->wallObject(scene);
    ASSERT_NE(wallObject, nullptr);

    keep("play");
    show(scene, false);
    const Frame background = grab();
    keep("background");
    const double calm = localContrast(background);

    const float pixelsPerUnit = this->pixelsPerUnit(scene);
    show(scene, true, {wallObject});
    const Frame wallFrame = grab();
    keep("walls");
    const std::vector<double> wallRatios = wallEdgeRatios(scene, wallFrame, *walls, param.start, pixelsPerUnit);

    struct Subject {
        std::string name;
        std::vector<cocos2d::Node*> nodes;
        GameObject* object;
        float rimDepth = 3.0f; // pixels
    };
    std::vector<Subject> subjects;
    {
        Subject microbe{"microbe", {player}, player};
        for (Chain* chain : player->getChains())
            microbe.nodes.push_back(chain);
        subjects.push_back(microbe);
    }
    for (size_t i = 0; i < drones.size(); ++i)
        if (GameObject* drone = game.getObjectManager()->getObject(drones[i]))
            subjects.push_back({kinds[i], {drone}, drone});
    if (GameObject* plasma = game.getObjectManager()->getObject(pickup))
        subjects.push_back({"plasma", {plasma}, plasma, 0.6f * plasma->getRadius() * pixelsPerUnit});

    std::printf("%s: background local contrast %.4f (before %.4f)\n", param.arena, calm, param.backgroundBefore);
    std::printf("%s: wall edge >= 3:1 at %.0f %% of %zu points (median %.2f)\n", param.arena,
                100.0 * shareReading(wallRatios), wallRatios.size(), median(wallRatios));
    EXPECT_LE(calm, param.backgroundBefore * 0.5);
    EXPECT_GE(wallRatios.size(), 20u) << "too little wall in view";
    EXPECT_GE(shareReading(wallRatios), 0.9);

    for (const Subject& subject : subjects) {
        show(scene, true, subject.nodes);
        const Frame alone = grab();
        keep(subject.name);
        const Vec2 centre = toScreen(scene, subject.object->getPosition());
        const float radius = std::max(subject.object->getRadius(), 1.0f) * pixelsPerUnit;
        const std::vector<double> ratios = rimRatios(alone, background, centre, radius, subject.rimDepth);
        std::printf("%s: %-8s rim >= 3:1 at %.0f %% of %zu rays (median %.2f)\n", param.arena, subject.name.c_str(),
                    100.0 * shareReading(ratios), ratios.size(), median(ratios));
        EXPECT_GE(ratios.size(), 36u) << subject.name << " is not in view";
        EXPECT_GE(shareReading(ratios), 0.9) << subject.name;
    }
    show(scene, true);
    runScene(cocos2d::Scene::create()); // the run leaves
}

INSTANTIATE_TEST_SUITE_P(BothEnvironments, ReadableEnvironment, ::testing::ValuesIn(kArenas),
                         [](const ::testing::TestParamInfo<ArenaCase>& info) { return std::string(info.param.arena); });

// Around an obstacle inside the arena play goes on outside its band: there
// the edge line runs along the band's far side.
TEST_F(ReadablePlay, ObstacleWallsShowTheirEdgeOnTheSideThePlayIsOn)
{
    const Vec2 start(-14.0f, 0.0f); // beside the middle barrier of three
    TessivarScene* scene = startAt("infect_barrier", start);
    ASSERT_NE(scene, nullptr);
    const ArenaObjectSpec* walls = wallSpec();
    ASSERT_NE(walls, nullptr);
    show(scene, true, {wallObject(scene)});
    const Frame frame = grab();
    keep("walls");
    const std::vector<double> ratios = wallEdgeRatios(scene, frame, *walls, start, pixelsPerUnit(scene));
    std::printf("infect_barrier: obstacle wall edge >= 3:1 at %.0f %% of %zu points (median %.2f)\n",
                100.0 * shareReading(ratios), ratios.size(), median(ratios));
    EXPECT_GE(ratios.size(), 20u) << "too little wall in view";
    EXPECT_GE(shareReading(ratios), 0.9);
    show(scene, true);
    runScene(cocos2d::Scene::create());
}

} // namespace
