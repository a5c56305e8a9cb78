/*
 * Writes JSON arena documents into zip archives in a temporary folder, loads them through
 * ArenaLoader and compares the resulting Arena with expected specs, outlines and camera values.
 * The file name ties the steps together: pack() writes the archive under it, level() makes the
 * Level for it, and the loader is given that Level. firstObject() shortens the path to the
 * description of a single entry. Refusal tests expect a non-null Arena that reports failure with a
 * reason and holds no content. Text builders in unnamed namespaces generate the long documents,
 * with counts chosen to land just inside or outside a limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <ftw.h>
#include <zip.h>
#include <unistd.h>

#include "../scripting/HostileArenas.h"
#include "DataTreeFixture.h"
#include "FileUtils.h"
#include "ProbeKinds.h"
#include "Ref.h"
#include "app/Constants.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "resources/Levels.h"
#include "tools/arenapack/ArenaPacker.h"
#include "world/ArenaLoader.h"

// Arena documents are packed into real archives with the game's packer and
// read back through the loader, the engine's search paths and the zip
// reader, as the game reads them.
// The built data tree supplies the outline files of drones and statics; the
// archives are written to a folder of their own.
class ArenaLoaderTest : public DataTreeFixture {
protected:
    // The base fixture goes first, then the folder, then the search path that needs the folder's
    // name. An ASSERT that fails here returns from SetUp at once, so without a folder no search
    // path is added.
    void SetUp() override
    {
        DataTreeFixture::SetUp();
        // mkdtemp writes the generated letters over the six X in place, so this must be a writable
        // array and not a pointer to a string literal.
        char pattern[] = "/tmp/arena-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // With the folder on the search path, a Level can name its archive by a bare file name
        // such as "test.bin".
        cocos2d::FileUtils::getInstance()->addSearchPath(dir);
        // SetUp runs before each test, so in a run of several tests in one process the parsers are
        // registered repeatedly.
        ArenaLoader::registerObjectParsers();
    }

    // Clearing the pool releases what the test left autoreleased, and this comes before the base
    // fixture is taken down. The archives go last, when nothing in the test has to read them
    // again.
    void TearDown() override
    {
        cocos2d::AutoreleasePool::getCurrentPool()->clear();
        DataTreeFixture::TearDown();
        // FTW_DEPTH visits a folder's contents before the folder itself, which std::remove needs
        // because it can delete a directory only when it is empty. FTW_PHYS keeps the walk from
        // following symbolic links out of the folder. The 8 caps how many directories nftw holds
        // open at once, and a non-zero result from the callback would stop the walk.
        nftw(
            dir.c_str(), [](const char* path, const struct stat*, int, FTW*) { return std::remove(path); }, 8,
            FTW_DEPTH | FTW_PHYS);
    }

    // Appends a new Level on each call, even for a file name used before. The display name is
    // "Level " plus the file name, which FailuresSayTheyFailed later compares with
    // getLastLevelName().
    Level* level(const std::string& file)
    {
        levels.emplace_back(file, "Level " + file, Gfx("thumb.webp"), 0, 0, 0, 0);
        return &levels.back();
    }

    // Returns void because gtest's ASSERT macros need that. A failed ASSERT leaves pack() alone
    // and not its caller, so loadDocument() goes on to load whatever is in the folder and a
    // packing error can show up as a second failure there.
    void pack(const std::string& document, const std::string& file)
    {
        std::string error;
        ASSERT_TRUE(arenapack::packArena(document, nullptr, dir + "/" + file, error)) << error;
    }

    // Packs the document as `file` and loads it.
    Arena* loadDocument(const std::string& document, const std::string& file = "test.bin")
    {
        // Packing and loading must use the same name, since the archive's password is derived from
        // it. firstObject() relies on the default name, so several calls in one test write
        // "test.bin" again and again, and a later document has to replace the earlier one.
        pack(document, file);
        Arena* arena = ArenaLoader::load(level(file));
        EXPECT_NE(arena, nullptr);
        return arena;
    }

    // Loads an arena whose "objects" list is `objects`; the description of the first
    // entry when it is of type T.
    template <class T>
    T* firstObject(const std::string& objects, std::string* log = nullptr)
    {
        // gtest allows one stderr capture at a time, so a caller passing `log` must not have a
        // capture of its own running. The capture spans packing and loading, so the text holds
        // whatever both of them print.
        if (log)
            testing::internal::CaptureStderr();
        Arena* arena = loadDocument("{\"objects\": [" + objects + "]}");
        if (log)
            *log = testing::internal::GetCapturedStderr();
        // A refused arena has no specs and gives null here. The dynamic_cast also gives null when
        // the entry became another type, so callers assert the pointer before using it. The front
        // spec is the first entry the loader kept: if it skips an unsupported entry, the next one
        // moves up.
        if (!arena || arena->specs.empty())
            return nullptr;
        return dynamic_cast<T*>(arena->specs.front());
    }

    // An absolute path without a trailing slash, so users add "/" themselves. It is empty until
    // SetUp has made the folder.
    std::string dir;
    // A deque keeps its elements in place when emplace_back grows it, so the pointers from level()
    // stay valid until the test ends. A vector would move the Levels when it reallocates and leave
    // the earlier pointers dangling.
    std::deque<Level> levels;
};

// Runs a table of small documents, each with its own check. Besides plain values it pins down the
// tolerance of the loader: in these cases a value of the wrong type, or half of a pair, falls back
// to a default and the arena still loads.
TEST_F(ArenaLoaderTest, TopLevelKeys)
{
    struct Case {
        const char* document;
        std::function<void(const Arena&)> check;
    };
    const Case cases[] = {
        {R"({"script": "function init() end"})",
         [](const Arena& a) {
             EXPECT_EQ(a.script, "function init() end");
             EXPECT_TRUE(a.specs.empty());
             EXPECT_TRUE(a.polylines.empty());
         }},
        {R"({"startX": 3, "startY": 4.5})",
         [](const Arena& a) {
             // Documents count y downwards and the world counts it upwards, so the y value changes
             // sign and x does not: startY 4.5 becomes -4.5. Positions of objects and wall points
             // are turned in the same way.
             EXPECT_FLOAT_EQ(a.getStartPosition().x, 3.0f);
             EXPECT_FLOAT_EQ(a.getStartPosition().y, -4.5f);
         }},
        // One of the pair alone, or a text, leaves the start at the origin.
        {R"({"startX": 3})", [](const Arena& a) { EXPECT_EQ(a.getStartPosition(), cocos2d::Vec2(0, 0)); }},
        {R"({"startX": "3", "startY": 4})", [](const Arena& a) { EXPECT_EQ(a.getStartPosition(), cocos2d::Vec2(0, 0)); }},
        {R"({"timeBonusThreshold": 60, "timeBonusPerSec": 5, "healthBonus": 250})",
         [](const Arena& a) {
             EXPECT_EQ(a.timeBonusThreshold, 60);
             EXPECT_EQ(a.timeBonusPerSec, 5);
             EXPECT_EQ(a.healthBonus, 250);
         }},
        {R"({"timeBonusPerSec": 5, "healthBonus": 1.5})",
         [](const Arena& a) {
             // The bonus per second counts only together with a usable threshold. Here the
             // threshold is missing, so the 5 is dropped. In the next case 60.5 is no whole
             // number, counts as missing and has the same effect. The health bonus of 1.5 is
             // likewise read as 0 and not rounded.
             EXPECT_EQ(a.timeBonusPerSec, 0);
             EXPECT_EQ(a.healthBonus, 0);
         }},
        {R"({"timeBonusThreshold": 60.5, "timeBonusPerSec": 5})", [](const Arena& a) { EXPECT_EQ(a.timeBonusPerSec, 0); }},
        {R"({"environment": "greenish"})", [](const Arena& a) { EXPECT_EQ(a.environment, 1); }},
        {R"({"environment": "Greenish"})", [](const Arena& a) { EXPECT_EQ(a.environment, 0); }},
        {R"({"environment": 1})", [](const Arena& a) { EXPECT_EQ(a.environment, 0); }},
        {R"({"cameraParams": {"viewWidth": 120, "viewHeight": 90.5, "viewFitPolicy": "FIT_HEIGHT",
                              "cameraMaxZoomDelta": 0.25}})",
         [](const Arena& a) {
             EXPECT_FLOAT_EQ(a.cameraParams.viewWidth, 120.0f);
             EXPECT_FLOAT_EQ(a.cameraParams.viewHeight, 90.5f);
             EXPECT_EQ(a.cameraParams.fit, ViewFitPolicy::FIT_HEIGHT);
             EXPECT_FLOAT_EQ(a.cameraParams.cameraMaxZoomDelta, 0.25f);
         }},
        {R"({"cameraParams": {"viewFitPolicy": "CROP"}})",
         [](const Arena& a) { EXPECT_EQ(a.cameraParams.fit, ViewFitPolicy::CROP); }},
        {R"({"cameraParams": {"viewWidth": "wide", "viewFitPolicy": "fill"}})",
         [](const Arena& a) {
             // FILL is also what the last case ends with, where cameraParams is no object at all,
             // so it is the default policy. A width given as text reads 0.
             EXPECT_EQ(a.cameraParams.fit, ViewFitPolicy::FILL);
             EXPECT_FLOAT_EQ(a.cameraParams.viewWidth, 0.0f);
         }},
        {R"({"cameraParams": [1, 2], "objects": {"type": "DEBRIS"}, "polylines": 7, "script": 5})",
         [](const Arena& a) {
             // Each key here holds the wrong kind of value: a list for the camera, a single object
             // where a list belongs, and numbers for the walls and the script. They are ignored
             // one by one and leave the defaults.
             EXPECT_EQ(a.cameraParams.fit, ViewFitPolicy::FILL);
             EXPECT_TRUE(a.specs.empty());
             EXPECT_TRUE(a.polylines.empty());
             EXPECT_TRUE(a.script.empty());
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        // The counter gives the cases separate archives, top0.bin, top1.bin and so on, and
        // SCOPED_TRACE adds the document's text to a failure message.
        Arena* arena = loadDocument(c.document, "top" + std::to_string(n++) + ".bin");
        ASSERT_NE(arena, nullptr);
        EXPECT_FALSE(arena->failed()) << arena->getFailureReason();
        c.check(*arena);
    }
}

TEST_F(ArenaLoaderTest, WallOutlines)
{
    Arena* arena = loadDocument(R"({"environment": "greenish", "polylines": [
        {"points": [{"x": 0, "y": 0}, {"x": 10, "y": 0}, "corner", {"x": 10, "y": 10}], "close": true,
         "thickness": 3, "wallType": "external", "smoothFactor": 0.8, "minEdgeLength": 1.5, "minEdgeAngle": 90},
        {"points": [{"x": -4, "y": 2}, {"x": 4, "y": 2}], "wallType": "sideways"},
        {"points": [{"x": 1, "y": 1}], "close": true},
        "not an outline",
        {"close": 1}
    ]})");
    // Five items give four outlines. The text item is dropped, while the item with nothing but
    // "close" is kept as an outline without points, so index 3 is the fifth item of the list.
    ASSERT_EQ(arena->polylines.size(), 4u);
    const Polyline& wall = *arena->polylines[0];
    ASSERT_EQ(wall.points.size(), 3u); // the text is no point
    EXPECT_EQ(wall.points[2], cocos2d::Vec2(10, -10));
    EXPECT_TRUE(wall.closed);
    EXPECT_TRUE(wall.external);
    EXPECT_FALSE(wall.internal);
    EXPECT_FLOAT_EQ(wall.thickness, 3.0f);
    EXPECT_FLOAT_EQ(wall.smoothFactor, 0.8f);
    EXPECT_FLOAT_EQ(wall.minEdgeLength, 1.5f);
    // Angles are given in degrees and stored in radians: 90 becomes pi / 2. Unlike the angle of a
    // STATIC object this one keeps its sign.
    EXPECT_FLOAT_EQ(wall.minEdgeAngle, 1.5707964f);
    EXPECT_EQ(wall.colour, cocos2d::Color4F(124 / 255.0f, 124 / 255.0f, 38 / 255.0f, 1.0f));

    const Polyline& open = *arena->polylines[1];
    // "sideways" is no known wall type, so the outline is neither internal nor external. The keys
    // it leaves out get the defaults checked next, a thickness of 2 and a smoothing of 0.5.
    EXPECT_FALSE(open.closed || open.internal || open.external);
    EXPECT_FLOAT_EQ(open.thickness, 2.0f);
    EXPECT_FLOAT_EQ(open.smoothFactor, 0.5f);
    EXPECT_EQ(open.colour, cocos2d::Color4F(200 / 255.0f, 222 / 255.0f, 51 / 255.0f, 1.0f));
    EXPECT_EQ(arena->polylines[2]->colour, cocos2d::Color4F(187 / 255.0f, 168 / 255.0f, 36 / 255.0f, 0.66f));
    EXPECT_FALSE(arena->polylines[3]->closed); // 1 is not true
    EXPECT_TRUE(arena->polylines[3]->points.empty());

    // The box covers the points of the outlines after y is turned. x runs from -4 (second outline)
    // to 10 (first), which makes 14; y runs from -10 to 0, which makes 10. The first wall's
    // thickness of 3 adds nothing, and the outline without points does not disturb the result.
    const cocos2d::Rect bounds = arena->getBounds();
    EXPECT_FLOAT_EQ(bounds.origin.x, -4.0f);
    EXPECT_FLOAT_EQ(bounds.origin.y, -10.0f);
    EXPECT_FLOAT_EQ(bounds.size.width, 14.0f);
    EXPECT_FLOAT_EQ(bounds.size.height, 10.0f);
}

TEST_F(ArenaLoaderTest, WallColoursInTheNormalEnvironment)
{
    // The four outlines go through the colour choice in turn: internal, external, closed without a
    // type, and open without a type. A closed outline is coloured like an internal one, and a
    // plain open one gets a fully transparent colour, whereas the greenish environment gives it a
    // visible one.
    Arena* arena = loadDocument(R"({"polylines": [
        {"wallType": "internal"}, {"wallType": "external"}, {"close": true}, {}]})");
    ASSERT_EQ(arena->polylines.size(), 4u);
    const cocos2d::Color4F pink(248 / 255.0f, 143 / 255.0f, 172 / 255.0f, 0.66f);
    EXPECT_EQ(arena->polylines[0]->colour, pink);
    EXPECT_EQ(arena->polylines[1]->colour, cocos2d::Color4F(149 / 255.0f, 51 / 255.0f, 95 / 255.0f, 1.0f));
    EXPECT_EQ(arena->polylines[2]->colour, pink);
    EXPECT_EQ(arena->polylines[3]->colour, cocos2d::Color4F(0, 0, 0, 0));
}

// The type must be text and match exactly, capitals included. "MINE" is a drone type, used as a
// "droneType" elsewhere, and no object of its own. A skipped entry is logged and the rest of the
// list is still read.
TEST_F(ArenaLoaderTest, EntriesWithoutAKnownTypeAreSkipped)
{
    testing::internal::CaptureStderr();
    Arena* arena = loadDocument(R"({"objects": [
        {"type": "MINE", "x": 1, "y": 1},
        {"type": "DEBRIS", "name": "first", "x": 2, "y": 5},
        {"x": 3, "y": 3},
        {"type": 7},
        "DEBRIS",
        {"type": "debris"},
        {"type": "DEBRIS", "name": "first"},
        {"type": "DEBRIS", "name": 12}
    ]})");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Unsupported type MINE"), std::string::npos) << log;
    EXPECT_NE(log.find("Unsupported type debris"), std::string::npos) << log;
    EXPECT_NE(log.find("Unsupported type (none)"), std::string::npos) << log;
    // The three entries with the type "DEBRIS" remain, in document order, so indexes into specs do
    // not match indexes into the document's list once something was skipped.
    ASSERT_EQ(arena->specs.size(), 3u);
    // Names need not be unique; a name that is no text counts as missing.
    EXPECT_EQ(arena->specs[0]->name, "first");
    EXPECT_EQ(arena->specs[0]->position, cocos2d::Vec2(2, -5));
    EXPECT_EQ(arena->specs[1]->name, "first");
    EXPECT_EQ(arena->specs[2]->name, "");
}

TEST_F(ArenaLoaderTest, Sensor)
{
    auto* sensor = firstObject<SensorSpec>(
        R"({"type": "SENSOR", "x": 4, "y": 5, "radius": 2, "interactsWith": "PLAYER + ENEMY", "isVisible": true})");
    ASSERT_NE(sensor, nullptr);
    EXPECT_FALSE(sensor->enabled); // no "isEnabled": disabled
    EXPECT_TRUE(sensor->isVisible);
    EXPECT_FALSE(sensor->dynamic);
    EXPECT_EQ(sensor->zOrder, 14);
    EXPECT_EQ(sensor->position, cocos2d::Vec2(4, -5));
    ASSERT_EQ(sensor->fixtures.size(), 1u);
    EXPECT_FLOAT_EQ(sensor->fixtures[0].radius, 2.0f);
    EXPECT_TRUE(sensor->fixtures[0].params.isSensor);
    EXPECT_EQ(sensor->fixtures[0].params.categoryBits, 0x0080);
    // The mask joins the bits of both names: 0x0002 for the player and 0x0010 for enemies give
    // 0x0012. The table further down checks each bit alone.
    EXPECT_EQ(sensor->fixtures[0].params.maskBits, 0x0012);
    EXPECT_EQ(sensor->texture, "sensor.webp");
    // The picture is wider than the circle it marks, whose diameter is 4 for a radius of 2.
    EXPECT_FLOAT_EQ(sensor->contentSize.width, 5.2f);
    EXPECT_EQ(sensor->anchorPoint, cocos2d::Vec2(0.5f, 0.5f));

    const struct {
        const char* interactsWith;
        uint16_t mask;
    } masks[] = {{"\"PLAYER\"", 0x0002}, {"\"ENEMY\"", 0x0010}, {"\"player\"", 0xFFFF}, {"3", 0xFFFF}};
    for (const auto& m : masks) {
        SCOPED_TRACE(m.interactsWith);
        auto* s = firstObject<SensorSpec>(std::string(R"({"type": "SENSOR", "radius": 1, "isEnabled": true,
            "interactsWith": )") + m.interactsWith + "}");
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->enabled);
        ASSERT_EQ(s->fixtures.size(), 1u);
        EXPECT_EQ(s->fixtures[0].params.maskBits, m.mask);
    }
    // Without a radius there is no circle to make.
    auto* bare = firstObject<SensorSpec>(R"({"type": "SENSOR", "interactsWith": "PLAYER"})");
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->fixtures.empty());
}

TEST_F(ArenaLoaderTest, StaticObjects)
{
    auto* hex = firstObject<StaticObjectSpec>(
        R"({"type": "STATIC", "x": 1, "y": 5, "shape": "hex", "radius": 12, "isDynamic": true, "angle": 90,
            "opacity": 0})");
    ASSERT_NE(hex, nullptr);
    EXPECT_TRUE(hex->enabled);
    EXPECT_TRUE(hex->isVisible);
    EXPECT_TRUE(hex->dynamic);
    EXPECT_EQ(hex->position, cocos2d::Vec2(1, -5));
    // Turning the y axis reverses the direction of rotation, so 90 degrees become -pi / 2.
    EXPECT_FLOAT_EQ(hex->angle, -1.5707964f);
    // An opacity of 0 reads as fully opaque, while the 100 of the box further down is kept.
    EXPECT_EQ(hex->opacity, 255);
    EXPECT_EQ(hex->zOrder, 40);
    EXPECT_FLOAT_EQ(hex->linearDamping, 0.25f);
    EXPECT_FLOAT_EQ(hex->angularDamping, 0.3f);
    EXPECT_EQ(hex->texture, "static_hex_small.webp");
    ASSERT_FALSE(hex->fixtures.empty());
    EXPECT_FLOAT_EQ(hex->fixtures[0].params.density, 0.9f);
    EXPECT_EQ(hex->fixtures[0].params.categoryBits, 0x0200);
    // 0x071E contains the statics' own bit 0x0200, so two statics can collide. It lacks 0x0080 and
    // 0x0040, the categories of sensors and special zones. Box2D's default filter needs both sides
    // to accept, so a static does not set off either of them.
    EXPECT_EQ(hex->fixtures[0].params.maskBits, 0x071E);
    // Sized by diameter: the larger side becomes 2 × radius.
    EXPECT_FLOAT_EQ(std::max(hex->contentSize.width, hex->contentSize.height), 24.0f);

    struct Case {
        const char* entry;
        const char* texture;
        int zOrder;
    };
    // A radius of 12 still takes the small hex picture and 12.5 takes the big one. Entries without
    // "isDynamic" get the calcified picture. Fog above is drawn over the statics at 40 and fog
    // below under them, and a shape such as "fog_small_3" names its picture directly.
    const Case looks[] = {
        {R"("shape": "hex", "radius": 12.5, "isDynamic": true)", "static_hex_big.webp", 40},
        {R"("shape": "hex", "radius": 3)", "static_hex_calcified_small.webp", 40},
        {R"("shape": "rectangle", "width": 4, "height": 2)", "static_rectangle_calcified.webp", 40},
        {R"("shape": "fog above", "radius": 5)", "static_fog.webp", 50},
        {R"("shape": "fog below", "radius": 5)", "static_bg_particle.webp", 10},
        {R"("shape": "neuron node 6-way", "radius": 5)", "static_neuron_node_big.webp", 11},
        {R"("shape": "fog_small_3", "radius": 5)", "fog_small_3.webp", 50},
    };
    for (const Case& c : looks) {
        SCOPED_TRACE(c.entry);
        auto* spec = firstObject<StaticObjectSpec>(std::string(R"({"type": "STATIC", )") + c.entry + "}");
        ASSERT_NE(spec, nullptr);
        EXPECT_EQ(spec->texture, c.texture);
        EXPECT_EQ(spec->zOrder, c.zOrder);
    }

    // Sized by box: the rectangle's (2, 2) outline is scaled by (2, 1).
    auto* box = firstObject<StaticObjectSpec>(
        R"({"type": "STATIC", "shape": "rectangle", "width": 4, "height": 2, "isDynamic": true, "opacity": 100,
            "isEnabled": false, "isVisible": false})");
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->contentSize.width, 4.0f);
    EXPECT_FLOAT_EQ(box->contentSize.height, 2.0f);
    EXPECT_FLOAT_EQ(box->angularDamping, 0.4f);
    EXPECT_EQ(box->opacity, 100);
    EXPECT_FALSE(box->enabled);
    EXPECT_FALSE(box->isVisible);

    // No size at all: a radius of 10.
    auto* unsized = firstObject<StaticObjectSpec>(R"({"type": "STATIC", "shape": "rectangle", "width": 4})");
    ASSERT_NE(unsized, nullptr);
    // A width without a height is no size, so the default radius applies and the larger side
    // becomes 2 × 10 = 20.
    EXPECT_FLOAT_EQ(unsized->contentSize.width, 20.0f);

    // Fog keeps its colour; an unknown shape has nothing to show.
    auto* fog = firstObject<StaticObjectSpec>(R"({"type": "STATIC", "shape": "fog above", "radius": 2})");
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->colour, cocos2d::Color3B(207, 157, 194));
    auto* unknown = firstObject<StaticObjectSpec>(R"({"type": "STATIC", "shape": "blob", "radius": 2})");
    // An unknown shape still yields a description and not null; it just has no fixtures and no
    // picture, so code that uses specs has to cope with an empty fixture list.
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->fixtures.empty());
    EXPECT_TRUE(unknown->texture.empty());
    // A size that can't be made leaves no fixtures (never NaN or zero-sized ones).
    auto* negative = firstObject<StaticObjectSpec>(
        R"({"type": "STATIC", "shape": "rectangle", "radius": -1, "width": -4, "height": 2})");
    // The negative radius is passed over in favour of width and height, and the width of -4 can't
    // be built either. The entry is kept without fixtures and does not make the arena fail.
    ASSERT_NE(negative, nullptr);
    EXPECT_TRUE(negative->fixtures.empty());
}

namespace {

// `count` blocks of 600 by 800 heaped up at the centre that say `radius`,
// then `more` (entries, each after a comma).
std::string blockHeap(int count, const std::string& radius, const std::string& more = "")
{
    // The entries give no x or y, so they lie on top of each other at the origin. The radius is
    // passed as text to reach the document exactly as written, "-0.01" included. The blocks are
    // disabled, yet the limits still count them.
    std::string list;
    for (int i = 0; i < count; ++i)
        list += std::string(i ? "," : "") + R"({"type": "STATIC", "name": "block", "shape": "rectangle", "radius": )" +
                radius + R"(, "width": 600, "height": 800, "isEnabled": false})";
    return "{\"objects\": [" + list + more + "]}";
}

} // namespace

// The limits judge a block by the body it gets, whatever radius it says: a
// negative one or none leaves it its width and height, a positive one
// sizes it by diameter. The box they judge it by (its Spec's reach) is the
// box of the body built from it, and a heap of such blocks over a spawn
// point is refused for each.
TEST_F(ArenaLoaderTest, BlocksAreJudgedByTheBodiesTheyGet)
{
    // The world is declared before the director and so is destroyed after it, also when an ASSERT
    // leaves the test early. The layer is retained because create() returns an autoreleased
    // object.
    b2World world(b2Vec2(0.0f, 0.0f));
    GameWorldLayer* layer = GameWorldLayer::create();
    layer->retain();
    auto director = std::make_unique<GameDirector>();
    director->init(nullptr, layer, &world);
    struct Case {
        const char* radius;
        float width, height;
    };
    // The last two numbers are the box the body should get. A radius of 120 overrides 600 by 800
    // and gives 2 × 120 = 240 on both sides, because the rectangle's outline is as wide as it is
    // high; the other three radii keep width and height.
    const Case cases[] = {{"-0.01", 600, 800}, {"0", 600, 800}, {"120", 240, 240}, {"-120", 600, 800}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        Arena* arena = loadDocument(blockHeap(1, c.radius), "one" + std::to_string(n) + ".bin");
        ASSERT_FALSE(arena->failed()) << arena->getFailureReason();
        auto* block = dynamic_cast<StaticObjectSpec*>(arena->specs.at(0));
        ASSERT_NE(block, nullptr);
        BodyReach reach;
        ASSERT_TRUE(block->bodyReach(reach));
        EXPECT_FALSE(reach.movable);
        // The body its fixtures make, as the object builds it.
        ProbeObject::Spec probe = probeSpec(0);
        // Assigning through the base reference copies the block's physics part, its fixtures among
        // them, and leaves the probe's own fields as probeSpec() set them. The body can then be
        // built without the static object's own class.
        static_cast<PhysicsGameObject::Spec&>(probe) = *block;
        auto* object = static_cast<PhysicsGameObject*>(
            director->getObjectManager()->getObject(director->getObjectManager()->createObject<ProbeObject>(probe)));
        ASSERT_NE(object->getBody(), nullptr);
        // The box starts inside out, with the lower bound at the largest float and the upper at
        // the smallest, so the first Combine takes over the first fixture's box whole. Starting
        // from zeros would wrongly pull the origin into the result.
        b2AABB body{b2Vec2(FLT_MAX, FLT_MAX), b2Vec2(-FLT_MAX, -FLT_MAX)};
        for (b2Fixture* f = object->getBody()->GetFixtureList(); f; f = f->GetNext())
            body.Combine(f->GetAABB(0));
        EXPECT_NEAR(reach.box.getMinX(), body.lowerBound.x, 1e-3f);
        EXPECT_NEAR(reach.box.getMaxX(), body.upperBound.x, 1e-3f);
        EXPECT_NEAR(reach.box.getMinY(), body.lowerBound.y, 1e-3f);
        EXPECT_NEAR(reach.box.getMaxY(), body.upperBound.y, 1e-3f);
        // The outline fills most of its picture's box.
        EXPECT_GT(reach.box.size.width, 0.9f * c.width);
        EXPECT_GT(reach.box.size.height, 0.9f * c.height);

        // Heaped up over a mine that spawns among them, such blocks are refused.
        const std::string mines = R"(, {"type": "SPAWN_POINT", "droneType": "MINE", "spawnDelay": 1,
            "concurentCountLimit": 1})";
        // 25 blocks exceed the 20 allowed over one spot. The spawn point comes after them as
        // objects[25], but the reason names objects[0], the first block of the heap. The counter
        // moves on here, so both archives of a case share a number.
        Arena* heap = loadDocument(blockHeap(25, c.radius, mines), "heap" + std::to_string(n++) + ".bin");
        EXPECT_TRUE(heap->failed());
        EXPECT_EQ(heap->getFailureReason(),
                  "objects[0] (STATIC \"block\"): 25 bodies heap up over one spot of it, more than 20");
    }
    // The director holds pointers to the layer and the world, so it goes before the layer is
    // released and before the world leaves scope.
    director.reset();
    layer->release();
}

TEST_F(ArenaLoaderTest, GreenStaticsTakeTheirOwnOutlines)
{
    Arena* arena = loadDocument(R"({"environment": "greenish", "objects": [
        {"type": "STATIC", "shape": "hex", "radius": 20, "isDynamic": false},
        {"type": "STATIC", "shape": "rectangle", "radius": 3, "isDynamic": true}]})");
    // The size check guards the static_casts below: they are valid only if both STATIC entries
    // were kept.
    ASSERT_EQ(arena->specs.size(), 2u);
    EXPECT_EQ(static_cast<StaticObjectSpec*>(arena->specs[0])->texture, "static_hex_calcified_big_green.webp");
    EXPECT_EQ(static_cast<StaticObjectSpec*>(arena->specs[1])->texture, "static_rectangle_green.webp");
}

TEST_F(ArenaLoaderTest, Debris)
{
    auto* plain = firstObject<DebrisSpec>(R"({"type": "DEBRIS", "x": 1, "y": 2})");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->splitCount, 6);
    EXPECT_TRUE(plain->splitWithCentre);
    EXPECT_FLOAT_EQ(plain->radius, 5.0f);
    EXPECT_EQ(plain->zOrder, 20);
    EXPECT_FALSE(plain->isSpiky);

    // The count is the total number of pieces with the centre piece included: "1+5" gives 6 with a
    // centre, while "2+2" gives 4 without one. The last row is the number 4 and not text, so it
    // falls back to the default of 6 with a centre.
    const struct {
        const char* splitType;
        int count;
        bool centre;
    } splits[] = {{"\"0\"", 0, false},  {"\"3\"", 3, false},  {"\"4\"", 4, false}, {"\"1+3\"", 4, true},
                  {"\"1+4\"", 5, true}, {"\"1+5\"", 6, true}, {"\"1+6\"", 7, true}, {"\"2+2\"", 4, false},
                  {"4", 6, true}};
    for (const auto& s : splits) {
        SCOPED_TRACE(s.splitType);
        auto* spec = firstObject<DebrisSpec>(std::string(R"({"type": "DEBRIS", "radius": 2.5, "isSpiky": true,
            "splitType": )") + s.splitType + "}");
        ASSERT_NE(spec, nullptr);
        EXPECT_EQ(spec->splitCount, s.count);
        EXPECT_EQ(spec->splitWithCentre, s.centre);
        EXPECT_FLOAT_EQ(spec->radius, 2.5f);
        EXPECT_TRUE(spec->isSpiky);
    }
}

TEST_F(ArenaLoaderTest, Graviton)
{
    auto* bare = firstObject<GravitonSpec>(R"({"type": "GRAVITON", "x": 1, "y": 1})");
    ASSERT_NE(bare, nullptr);
    // Missing burst values read 0, not the description's defaults.
    EXPECT_EQ(bare->burstSpec.burstFalloffFactor, 0.0f);
    EXPECT_EQ(bare->burstSpec.burstDecayFactor, 0.0f);
    EXPECT_EQ(bare->burstSpec.burstExpandFactor, 0.0f);
    EXPECT_EQ(bare->burstSpec.burstRadius, 0.0f);
    EXPECT_EQ(bare->burstSpec.objectType, 1);
    EXPECT_EQ(bare->controllerSpec.power, 0.0f);
    EXPECT_TRUE(bare->fixtures.empty()); // no radius, no circle
    EXPECT_FALSE(bare->dynamic);
    EXPECT_TRUE(bare->enabled);
    EXPECT_EQ(bare->zOrder, 14);

    // The values differ from one another almost throughout, so a key read into the wrong field
    // shows. No key sets startRadius, which stays 0.
    auto* full = firstObject<GravitonSpec>(R"({"type": "GRAVITON", "x": 1, "y": 1, "power": 500,
        "falloffFactor": 0.9, "influenceRadius": 12, "burstInitialDelay": 2, "burstDelay": 4, "burstPower": 300,
        "burstDecayFactor": 0.5, "burstDuration": 1.5, "burstExpandFactor": 2, "burstFalloffFactor": 0.7,
        "burstRadius": 20, "isDynamic": true, "radius": 3, "isEnabled": false})");
    ASSERT_NE(full, nullptr);
    EXPECT_FLOAT_EQ(full->controllerSpec.power, 500.0f);
    EXPECT_FLOAT_EQ(full->controllerSpec.falloffFactor, 0.9f);
    EXPECT_FLOAT_EQ(full->controllerSpec.influenceRadius, 12.0f);
    EXPECT_FLOAT_EQ(full->burstSpec.burstInitialDelay, 2.0f);
    EXPECT_FLOAT_EQ(full->burstSpec.burstDelay, 4.0f);
    EXPECT_FLOAT_EQ(full->burstSpec.burstPower, 300.0f);
    EXPECT_FLOAT_EQ(full->burstSpec.burstDecayFactor, 0.5f);
    EXPECT_FLOAT_EQ(full->burstSpec.burstDuration, 1.5f);
    EXPECT_FLOAT_EQ(full->burstSpec.burstExpandFactor, 2.0f);
    EXPECT_FLOAT_EQ(full->burstSpec.burstFalloffFactor, 0.7f);
    EXPECT_FLOAT_EQ(full->burstSpec.burstRadius, 20.0f);
    EXPECT_FLOAT_EQ(full->burstSpec.startRadius, 0.0f);
    EXPECT_TRUE(full->dynamic);
    EXPECT_FALSE(full->enabled);
    EXPECT_FLOAT_EQ(full->linearDamping, 0.2f);
    ASSERT_EQ(full->fixtures.size(), 1u);
    EXPECT_FLOAT_EQ(full->fixtures[0].radius, 3.0f);
    EXPECT_FLOAT_EQ(full->fixtures[0].params.friction, 1.0f);
    EXPECT_EQ(full->fixtures[0].params.categoryBits, 0x0008);
    // 2 is Box2D's b2_dynamicBody, which follows from "isDynamic" being true.
    EXPECT_EQ(full->fixtures[0].params.bodyType, 2);
}

TEST_F(ArenaLoaderTest, SpecialZone)
{
    auto* zone = firstObject<SpecialZoneSpec>(R"({"type": "SPECIAL_ZONE", "x": 6, "y": 4, "health": 100,
        "regenSpeed": 2, "wakeUpDelay": 1.5, "finishBonus": 500, "radius": 6, "pointBonus": 12})");
    ASSERT_NE(zone, nullptr);
    EXPECT_FLOAT_EQ(zone->health, 100.0f);
    EXPECT_FLOAT_EQ(zone->regenSpeed, 2.0f);
    EXPECT_FLOAT_EQ(zone->wakeUpDelay, 1.5f);
    EXPECT_EQ(zone->finishBonus, 500);
    EXPECT_FLOAT_EQ(zone->radius, 6.0f);
    EXPECT_FLOAT_EQ(zone->pointBonus, 12.0f);
    EXPECT_TRUE(zone->enabled);
    EXPECT_FALSE(zone->isVisible);
    EXPECT_FALSE(zone->dynamic);
    EXPECT_EQ(zone->zOrder, 12);
    ASSERT_EQ(zone->fixtures.size(), 1u);
    EXPECT_TRUE(zone->fixtures[0].params.isSensor);
    EXPECT_EQ(zone->fixtures[0].params.categoryBits, 0x0040);
    // The mask is the player's bit alone, the one "PLAYER" gives a sensor, so enemies do not set
    // off a zone.
    EXPECT_EQ(zone->fixtures[0].params.maskBits, 0x0002);

    // Wrong types count as missing: required values read 0.
    auto* odd = firstObject<SpecialZoneSpec>(
        R"({"type": "SPECIAL_ZONE", "finishBonus": 1.5, "health": "full", "isEnabled": "no"})");
    // A wrong type gives the same result as a missing key, and that depends on the key: the bonus
    // and the health read 0, while "isEnabled" goes back to its default of true and "no" does not
    // disable the zone.
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->finishBonus, 0);
    EXPECT_EQ(odd->health, 0.0f);
    EXPECT_FLOAT_EQ(odd->pointBonus, 0.0f);
    EXPECT_TRUE(odd->enabled);
}

TEST_F(ArenaLoaderTest, DroneReleasers)
{
    auto* trap = firstObject<BubbleTrapSpec>(
        R"({"type": "BUBBLE_TRAP", "x": 3, "y": 4, "droneType": "MINE", "count": 2, "ruptureThreshold": 8})");
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->position, cocos2d::Vec2(3, -4));
    EXPECT_EQ(trap->count, 2);
    EXPECT_FLOAT_EQ(trap->ruptureThreshold, 8.0f);
    EXPECT_FLOAT_EQ(trap->enablingDelay, 0.8f);
    EXPECT_EQ(trap->bonusPoints, 50);
    EXPECT_EQ(trap->zOrder, 40);
    ASSERT_NE(trap->droneSpec, nullptr);
    // The drone's description comes from its type: a mine has 1 hit point here and the hopper
    // further down has 4.
    EXPECT_FLOAT_EQ(trap->droneSpec->hitPoints, 1.0f);
    EXPECT_EQ(trap->droneSpec->position, cocos2d::Vec2(0, 0)); // a trap leaves its drone where it is

    auto* trap2 = firstObject<BubbleTrapSpec>(R"({"type": "BUBBLE_TRAP", "droneType": "DOT", "count": 2.5,
        "isSpiky": true, "enablingDelay": 0.1, "radiusPadding": 1, "bonusPoints": 75, "lifeLimit": 30})");
    ASSERT_NE(trap2, nullptr);
    // 2.5 is no whole number, so the count reads 0 and is not rounded to 2 or 3.
    EXPECT_EQ(trap2->count, 0);
    EXPECT_TRUE(trap2->isSpiky);
    EXPECT_FLOAT_EQ(trap2->enablingDelay, 0.1f);
    EXPECT_FLOAT_EQ(trap2->radiusPadding, 1.0f);
    EXPECT_EQ(trap2->bonusPoints, 75);
    EXPECT_FLOAT_EQ(trap2->lifeLimit, 30.0f);

    // The document's key is spelled "concurentCountLimit", with one r in the middle, while the
    // field has two. Documents must use the key's spelling for the limit to be read.
    auto* spawn = firstObject<SpawnPointSpec>(R"({"type": "SPAWN_POINT", "x": 3, "y": 4, "droneType": "HOPPER",
        "concurentCountLimit": 2, "spawnDelay": 3, "totalLimit": 10, "initialDelay": 1, "lifeLimit": 20})");
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->concurrentCountLimit, 2);
    EXPECT_FLOAT_EQ(spawn->spawnDelay, 3.0f);
    EXPECT_EQ(spawn->totalLimit, 10);
    EXPECT_FLOAT_EQ(spawn->initialDelay, 1.0f);
    EXPECT_FLOAT_EQ(spawn->lifeLimit, 20.0f);
    EXPECT_TRUE(spawn->enabled);
    EXPECT_EQ(spawn->zOrder, 14);
    ASSERT_NE(spawn->droneSpec, nullptr);
    EXPECT_EQ(spawn->droneSpec->position, cocos2d::Vec2(3, -4)); // drones appear at the spawn point
    EXPECT_FLOAT_EQ(spawn->droneSpec->hitPoints, 4.0f);

    // No drone code: a bare drone, and the code is logged.
    std::string log;
    // The delay and the count limit are given because the loader refuses a spawn point without a
    // delay, or one whose drones would grow without end. That leaves the missing drone type as the
    // one thing tested.
    auto* empty = firstObject<SpawnPointSpec>(R"({"type": "SPAWN_POINT", "isEnabled": false, "spawnDelay": 1,
        "concurentCountLimit": 1})", &log);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->enabled);
    ASSERT_NE(empty->droneSpec, nullptr);
    EXPECT_EQ(empty->droneSpec->controllerSpec, nullptr);
    EXPECT_NE(log.find("Unknown drone type"), std::string::npos) << log;
}

TEST_F(ArenaLoaderTest, FailuresSayTheyFailed)
{
    pack(R"({"script": "x"})", "right.bin");
    // The same archive under another name has another password.
    ASSERT_EQ(std::rename((dir + "/right.bin").c_str(), (dir + "/renamed.bin").c_str()), 0);
    // A file that is no zip archive at all.
    FILE* junk = std::fopen((dir + "/junk.bin").c_str(), "wb");
    ASSERT_NE(junk, nullptr);
    // The text begins with the signature of a zip entry but has no directory at its end, so the
    // zip reader can't open it.
    std::fputs("PK\3\4 not really", junk);
    std::fclose(junk);

    struct Case {
        const char* what;
        std::string file;
        std::string document; // written into the archive first when not empty
        const char* reason;
    };
    const Case cases[] = {
        {"missing archive", "absent.bin", "", "not found"},
        {"wrong password", "renamed.bin", "", "password"},
        {"damaged archive", "junk.bin", "", "damaged"},
        {"bad JSON", "bad.bin", R"({"script": "x",)", "not valid JSON"},
        {"not an object", "list.bin", R"([{"script": "x"}])", "not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases with a document have their archive written by writeArchive(), which takes text
        // that packArena() turns down. The others use files prepared above, or none at all.
        if (!c.document.empty()) {
            std::string error;
            // The packer refuses what the loader refuses.
            EXPECT_FALSE(arenapack::packArena(c.document, nullptr, dir + "/" + c.file, error));
            ASSERT_TRUE(arenapack::writeArchive(c.document, dir + "/" + c.file, error)) << error;
        }
        testing::internal::CaptureStderr();
        Arena* arena = ArenaLoader::load(level(c.file));
        const std::string log = testing::internal::GetCapturedStderr();
        // A failure is reported through the Arena and not by a null pointer. The last level's name
        // is set in these cases too, so it tells which level was tried and not which one loaded.
        ASSERT_NE(arena, nullptr);
        EXPECT_TRUE(arena->failed());
        EXPECT_NE(arena->getFailureReason().find(c.reason), std::string::npos) << arena->getFailureReason();
        EXPECT_NE(log.find(c.file), std::string::npos) << log;
        EXPECT_TRUE(arena->specs.empty() && arena->script.empty());
        EXPECT_EQ(getLastLevelName(), "Level " + c.file);
    }
}

// The game packs every arena protected and small; an archive that is
// neither was not packed by it and is not read (an oversized one not even
// opened).
TEST_F(ArenaLoaderTest, ArchivesTheGameDidNotPackAreNotRead)
{
    const std::string document = R"({"script": "function init() end"})";
    // Writes an archive named `file` holding the document under its own name
    // (protected or not) and, when `extra` is not empty, a second member.
    auto write = [&](const std::string& file, bool protect, const std::string& extra) {
        int code = 0;
        zip_t* archive = zip_open((dir + "/" + file).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(archive, nullptr);
        // The last argument, 0, tells libzip not to free the buffer. It reads the data when
        // zip_close() writes the archive, so `document` and `extra` must stay alive and unchanged
        // until then.
        zip_source_t* source = zip_source_buffer(archive, document.data(), document.size(), 0);
        const zip_int64_t index = zip_file_add(archive, file.c_str(), source, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0);
        if (protect) {
            const std::string password = ArenaLoader::fileKeyFromName(file);
            ASSERT_EQ(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE,
                                              password.c_str()),
                      0);
        }
        if (!extra.empty()) {
            zip_source_t* more = zip_source_buffer(archive, extra.data(), extra.size(), 0);
            ASSERT_GE(zip_file_add(archive, "extra", more, ZIP_FL_OVERWRITE), 0);
        }
        ASSERT_EQ(zip_close(archive), 0);
    };
    // 1.5 MB that does not compress.
    std::string noise(1536 * 1024, ' ');
    uint32_t state = 12345;
    for (char& c : noise) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    write("plain.bin", false, "");
    // This archive is protected and holds a good document, so its size is the one thing that can
    // get it refused.
    write("bulky.bin", true, noise);
    write("own.bin", true, "");
    // A document of 2 MB packs small (spaces); one just within 1 MB is read.
    std::string error;
    // The 2 MB of spaces shrink to a small archive that passes the first size check, so the
    // refusal has to come from the member's unpacked size. The document after it has 1000 × 1024
    // bytes and a few more, just below 1024 × 1024.
    const std::string wide = R"({"script": ")" + std::string(2 * 1024 * 1024, ' ') + "\"}";
    ASSERT_TRUE(arenapack::writeArchive(wide, dir + "/wide.bin", error)) << error;
    const std::string fits = R"({"script": ")" + std::string(1000 * 1024, ' ') + "\"}";
    ASSERT_TRUE(arenapack::writeArchive(fits, dir + "/fits.bin", error)) << error;

    const struct {
        const char* file;
        const char* reason; // empty: read
    } cases[] = {
        {"plain.bin", "unprotected"},         // not protected as the game packs
        {"bulky.bin", "larger than 1024 KB"}, // the archive, before it is opened
        {"wide.bin", "larger than 1024 KB"},  // the member, before it is read
        {"own.bin", ""},
        {"fits.bin", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        testing::internal::CaptureStderr();
        Arena* arena = ArenaLoader::load(level(c.file));
        testing::internal::GetCapturedStderr();
        ASSERT_NE(arena, nullptr);
        // This comparison decides the cases that should load: searching for an empty reason
        // succeeds in any text, so the next line proves nothing for them.
        EXPECT_EQ(arena->failed(), *c.reason != '\0') << arena->getFailureReason();
        EXPECT_NE(arena->getFailureReason().find(c.reason), std::string::npos) << arena->getFailureReason();
        EXPECT_EQ(arena->script.empty(), arena->failed());
    }
}

TEST_F(ArenaLoaderTest, DocumentsThatAreNoArenaFail)
{
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {R"({"script": "x",)", "not valid JSON"},
        {R"([{"script": "x"}])", "not a JSON object"},
        {"", "not valid JSON"},
        {R"({"a": 1} trailing)", "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // parseDocument() is called directly, with no archive involved, and the Level merely
        // supplies a name. The cases include an empty text and characters after the closing brace.
        // The reason comes back through the error string.
        Arena arena(level("doc.bin"));
        std::string error;
        EXPECT_FALSE(ArenaLoader::parseDocument(c.text, arena, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(arena.script.empty());
    }
}

namespace {

// `count` copies of `entry`, as a JSON list's items.
std::string repeated(const std::string& entry, int count)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (i ? "," : "") + entry;
    return list;
}

// An outline of `count` points on a circle of radius `r`.
std::string circlePoints(int count, double r)
{
    // The angle of point i is 2 pi i / count, so the first point is not repeated at the end and
    // closing the outline is left to "close". Four points with a radius of 4000 are (4000, 0), (0,
    // 4000), (-4000, 0) and (0, -4000).
    std::string list;
    for (int i = 0; i < count; ++i) {
        const double a = 2.0 * M_PI * i / count;
        list += (i ? "," : "") + std::string("{\"x\": ") + std::to_string(r * std::cos(a))
            + ", \"y\": " + std::to_string(r * std::sin(a)) + "}";
    }
    return list;
}

// An open wall with `perDebris` corners under each of the first `debris`
// of spreadDebris.
std::string wallUnderDebris(int debris, int perDebris)
{
    // Debris i of spreadDebris() has its centre at x = 4100 - 81 i, and the corners run left from
    // there in steps of 1. With 7 corners the last is 6 units from the centre, well inside the
    // radius of 40.
    std::string points;
    for (int i = 0; i < debris; ++i) {
        for (int k = 0; k < perDebris; ++k)
            points += std::string(points.empty() ? "" : ",") + "{\"x\": " + std::to_string(4100 - 81 * i - k)
                + ", \"y\": -4100}";
    }
    return "{\"thickness\": 1, \"points\": [" + points + "]}";
}

// `count` debris of the largest radius in a row from the corner, apart.
std::string spreadDebris(int count)
{
    // The step of 81 is just over two radii of 40, so neighbours do not overlap and the overlap
    // limits stay out of play. The 61st debris is at 4100 - 81 × 60 = -760, still within the
    // allowed range.
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (i ? "," : "") + std::string(R"({"type": "DEBRIS", "y": -4100, "radius": 40, "splitType": "4", "x": )")
            + std::to_string(4100 - 81 * i) + "}";
    return list;
}

} // namespace

// Arena files are data a player can drop in: numbers and counts far beyond
// what any arena needs would abort the game in Box2D, or take seconds and
// gigabytes to build. Such an arena is not loaded, and the reason names the
// value and where it is.
TEST_F(ArenaLoaderTest, ArenasBeyondTheLimitsAreNotLoaded)
{
    // Copies of this entry overlap completely. Among 32 of them each overlaps 31 others, one too
    // many for a single object. Among 22 each overlaps 21, which is allowed, but the sum reaches
    // 20 × 21 = 420 at objects[19] and passes 400.
    const std::string debris = R"({"type": "DEBRIS", "x": 0, "y": 0})";
    const std::string spawner = R"({"type": "SPAWN_POINT", "droneType": "MINE", "spawnDelay": 0})";
    // One drone every 0.05 seconds makes 20 a second. Nine such points release 180, and the tenth
    // brings the sum to 200, over the 188 allowed, so the reason names objects[9].
    const std::string quickSpawner
        = R"({"type": "SPAWN_POINT", "droneType": "MINE", "spawnDelay": 0.05, "concurentCountLimit": 1})";
    // Limits on totals name the entry at which the running sum goes over. Fourteen traps of 30
    // drones: 13 × 30 = 390 fits, 420 exceeds 410, so objects[13] is named. Six debris over 7
    // corners each stay below 8 apiece but reach 42, over 40, at objects[5]. A square with corners
    // at radius 4000 is about 22,600 units around, so the second one passes 32300.
    const struct {
        const char* what;
        std::string document;
        // The start of the expected reason, cut short in places. It must directly follow "not
        // loaded: " in the log, so a text from the middle of a reason would fail there.
        const char* reason;
    } cases[] = {
        {"a huge debris", R"({"objects": [{"type": "DEBRIS", "x": 0, "y": 0, "radius": 1e20}]})",
         "objects[0] (DEBRIS): \"radius\" 1e+20 is outside 0..40"},
        {"a wall smoothed far out", R"({"polylines": [{"points": [{"x": 0, "y": 0}, {"x": 10, "y": 0},
            {"x": 10, "y": 10}], "smoothFactor": 1e10}]})",
         "polylines[0]: \"smoothFactor\" 1e+10 is outside 0..1"},
        {"a thin wall with far corners", R"({"polylines": [{"close": true, "thickness": 0, "points": [
            {"x": -1e20, "y": -1e20}, {"x": 1e20, "y": -1e20}, {"x": 1e20, "y": 1e20}]}]})",
         "polylines[0].points[0]: \"x\" -1e+20 is outside -4100..4100"},
        {"a wall reaching far out", R"({"polylines": [{"thickness": 1, "points": [{"x": 0, "y": 0},
            {"x": 1e20, "y": 1}]}]})",
         "polylines[0].points[1]: \"x\" 1e+20 is outside -4100..4100"},
        {"one far point", R"({"polylines": [{"points": [{"x": 30000, "y": 30000}]}]})",
         "polylines[0].points[0]: \"x\" 30000 is outside"},
        {"a tiny view", R"({"cameraParams": {"viewWidth": 0.01, "viewHeight": 0.01, "viewFitPolicy": "FILL"}})",
         "cameraParams: \"viewWidth\" 0.01 is outside 10..1200"},
        {"a huge bubble trap", R"({"objects": [{"type": "BUBBLE_TRAP", "droneType": "MINE", "count": 2000000}]})",
         "objects[0] (BUBBLE_TRAP): \"count\" 2e+06 is outside 0..30"},
        {"a pile of debris", "{\"objects\": [" + repeated(debris, 3000) + "]}",
         "objects: 3000 objects, more than 870"},
        {"too much debris", "{\"objects\": [" + spreadDebris(61) + "]}",
         "objects[60] (DEBRIS): 61 DEBRIS entries, more than 60"},
        {"a heap of debris", "{\"objects\": [" + repeated(debris, 32) + "]}",
         "objects[0] (DEBRIS): 31 objects overlap it, more than 30"},
        {"a wide heap of debris", "{\"objects\": [" + repeated(debris, 22) + "]}",
         "objects[19] (DEBRIS): 420 overlaps of movable objects with others, more than 400"},
        {"a heap of blocks that say no radius", blockHeap(21, "-0.01"),
         "objects[0] (STATIC \"block\"): 21 bodies heap up over one spot of it, more than 20"},
        {"blocks over a spawn point's drones, off their centre", blockHeap(31, "-0.01", R"(, {"type": "SPAWN_POINT",
            "x": 200, "y": 300, "droneType": "DOT", "spawnDelay": 1, "concurentCountLimit": 1})"),
         "objects[31] (SPAWN_POINT): 31 objects overlap it, more than 30"},
        {"an open outline smoothed past the wall points",
         "{\"polylines\": [{\"points\": [" + circlePoints(600, 3000) + "]}]}",
         "polylines[0]: 2397 wall points as built, in all, more than 1920"},
        {"a debris over a wall's corners", R"({"objects": [{"type": "DEBRIS", "x": 0, "y": 0, "radius": 10}],
            "polylines": [{"thickness": 1, "points": [)" + circlePoints(20, 5) + "]}]}",
         "objects[0] (DEBRIS): 20 wall corners lie under it, more than 8"},
        {"debris over many wall corners",
         "{\"objects\": [" + spreadDebris(6) + "], \"polylines\": [" + wallUnderDebris(6, 7) + "]}",
         "objects[5] (DEBRIS): 42 wall corners under movable objects, more than 40"},
        {"spawning every step", "{\"objects\": [" + repeated(spawner, 100) + "]}",
         "objects[0] (SPAWN_POINT): \"spawnDelay\" 0 is outside 0.04..200"},
        {"spawning without a delay", R"({"objects": [{"type": "SPAWN_POINT", "name": "gate",
            "concurentCountLimit": 1}]})",
         "objects[0] (SPAWN_POINT \"gate\"): \"spawnDelay\" 0 (missing) is outside"},
        {"spawning without end", R"({"objects": [{"type": "SPAWN_POINT", "spawnDelay": 1}]})",
         "objects[0] (SPAWN_POINT): its drones would grow without end"},
        {"spawning too fast", "{\"objects\": [" + repeated(quickSpawner, 10) + "]}",
         "objects[9] (SPAWN_POINT): the spawn points would release more than 188 drones a second"},
        {"too many drones", "{\"objects\": [" + repeated(R"({"type": "BUBBLE_TRAP", "count": 30})", 14) + "]}",
         "objects[13] (BUBBLE_TRAP): the arena would hold more than 410 drones at once"},
        {"a long outline", "{\"polylines\": [{\"close\": true, \"points\": [" + circlePoints(20000, 100) + "]}]}",
         "polylines[0]: 20000 points, more than 1520"},
        {"many outlines", "{\"polylines\": [" + repeated("{\"points\": [" + circlePoints(1000, 50) + "]}", 2) + "]}",
         "polylines[1]: 2000 wall points in all, more than 1920"},
        {"long walls", "{\"polylines\": [" + repeated("{\"close\": true, \"points\": [" + circlePoints(4, 4000) + "]}", 3)
             + "]}",
         "polylines[1]: the walls are longer than 32300 units in all"},
        {"a hair-thin wall", R"({"polylines": [{"thickness": 0.01, "points": [{"x": 0, "y": 0}, {"x": 9, "y": 0}]}]})",
         "polylines[0]: \"thickness\" 0.01 is outside"},
        {"a huge bonus", R"({"healthBonus": 2000000000})", "\"healthBonus\" 2e+09 is outside 0..10000"},
        {"a far start", R"({"startX": 0, "startY": 1e9})", "\"startY\" 1e+09 is outside -4100..4100"},
        // A value just past a bound is written with the digits that tell it
        // from the bound.
        {"a start a hair past the edge", R"({"startX": 4100.0001, "startY": 0})",
         "\"startX\" 4100.0001 is outside -4100..4100"},
        {"a point one step past the edge", R"({"polylines": [{"points": [{"x": 0, "y": -4100.000000000001}]}]})",
         "polylines[0].points[0]: \"y\" -4100.000000000001 is outside -4100..4100"},
        {"a view a hair too narrow", R"({"cameraParams": {"viewWidth": 9.9999999, "viewHeight": 50}})",
         "cameraParams: \"viewWidth\" 9.9999999 is outside 10..1200"},
        {"a bubble trap of one drone too many millions",
         R"({"objects": [{"type": "BUBBLE_TRAP", "droneType": "MINE", "count": 2000001}]})",
         "objects[0] (BUBBLE_TRAP): \"count\" 2000001 is outside 0..30"},
        {"a graviton decaying into infinity", R"({"objects": [{"type": "GRAVITON", "burstDecayFactor": -2}]})",
         "objects[0] (GRAVITON): \"burstDecayFactor\" -2 is outside 0..10"},
        {"a camera zooming out to nothing", R"({"cameraParams": {"cameraMaxZoomDelta": 1}})",
         "cameraParams: \"cameraMaxZoomDelta\" 1 is outside 0..0.9"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = "limits" + std::to_string(n++) + ".bin";
        testing::internal::CaptureStderr();
        // pack() asserts that packArena() accepts these documents, so the refusal tested here has
        // to come from the loader.
        Arena* arena = loadDocument(c.document, file);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(arena, nullptr);
        EXPECT_TRUE(arena->failed());
        EXPECT_NE(arena->getFailureReason().find(c.reason), std::string::npos) << arena->getFailureReason();
        EXPECT_NE(log.find("Arena \"" + file + "\" not loaded: " + c.reason), std::string::npos) << log;
        // A refused arena is empty as a whole: the entries before the offending one are not kept
        // either.
        EXPECT_TRUE(arena->specs.empty() && arena->polylines.empty());
    }
}

// Walls whose edges meet at one spot by the thousand: each edge is filed in
// the physics world's broad phase on its own and pairs with every other
// one there, so the start would take seconds. They are refused before
// anything is built, with how many heap up; the largest star the limits
// let be loads.
TEST_F(ArenaLoaderTest, WallsThroughOneSpotAreNotLoaded)
{
    // The refused kinds come to 401, one more than the limit. The "pin" and "ring" walls show that
    // a large star and a long wall are still accepted.
    const struct {
        const char* what;
        const char* kind;
        const char* reason; // empty: loads
    } cases[] = {
        {"a star of edges through the player", "star",
         "polylines[0]: 401 wall pieces and bodies heap up over one spot of it, more than 400"},
        {"a retraced cage", "cage", "polylines[0]: 401 wall pieces and bodies heap up over one spot of it, more than 400"},
        {"thick walls whose joints meet", "thick",
         "polylines[0]: 401 wall pieces and bodies heap up over one spot of it, more than 400"},
        {"the largest star the limits let be", "pin", ""},
        {"a long wall around the player", "ring", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        Arena* arena = loadDocument(hostilearenas::wallDocument(c.kind), "spot" + std::to_string(n++) + ".bin");
        testing::internal::GetCapturedStderr();
        ASSERT_NE(arena, nullptr);
        // The whole reason is compared here, not a part of it, and an arena that loads must have
        // an empty one.
        EXPECT_EQ(arena->getFailureReason(), c.reason);
        EXPECT_EQ(arena->failed(), *c.reason != '\0');
        EXPECT_EQ(arena->polylines.empty(), *c.reason != '\0');
    }
}

// Everything at its limit still loads: the bounds leave room for arenas
// far larger than the shipped ones.
TEST_F(ArenaLoaderTest, ArenasAtTheLimitsLoad)
{
    // The sums are kept just inside their limits as well. Points: 1520 + 398 + 2 = 1920. Wall
    // length: about 6283 + 25133 + 100, under 32300. Releases: 7 / 0.04 = 175 a second and a
    // little more, under 188. The spawn point without a count limit is accepted because its drones
    // live 140 seconds and come every 20, so their number settles at about 7.
    const std::string document = R"({"startX": -4100, "startY": 4100, "healthBonus": 10000,
        "timeBonusThreshold": 1800, "timeBonusPerSec": 150,
        "cameraParams": {"viewWidth": 10, "viewHeight": 1200, "viewFitPolicy": "FILL", "cameraMaxZoomDelta": 0.9},
        "objects": [)" + spreadDebris(60) + "," + repeated(R"({"type": "SPAWN_POINT", "droneType": "DOT", "spawnDelay": 0.04, "concurentCountLimit": 40})", 7)
        + R"(, {"type": "SPAWN_POINT", "spawnDelay": 20, "lifeLimit": 140},
            {"type": "BUBBLE_TRAP", "droneType": "DOT", "count": 30},
            {"type": "GRAVITON", "power": -9000, "influenceRadius": 400, "burstDelay": 50, "burstRadius": 400,
             "burstDuration": 8, "burstPower": 40000, "radius": -40},
            {"type": "STATIC", "shape": "rectangle", "radius": -1, "width": -4, "height": 2}],
        "polylines": [{"close": true, "thickness": 40, "points": [)" + circlePoints(1520, 1000) + R"(]},
            {"close": true, "thickness": -40, "smoothFactor": 1, "points": [)" + circlePoints(398, 4000)
        + R"(]}, {"thickness": 0.1, "points": [{"x": 0, "y": 0}, {"x": 100, "y": 0}]}]})";
    Arena* arena = loadDocument(document);
    ASSERT_NE(arena, nullptr);
    EXPECT_FALSE(arena->failed()) << arena->getFailureReason();
    // 60 debris, 7 + 1 spawn points, a trap, a graviton and a static make 71, so no entry was
    // skipped, not even the static whose size can't be built.
    EXPECT_EQ(arena->specs.size(), 71u);
    EXPECT_EQ(arena->polylines.size(), 3u);
}

TEST_F(ArenaLoaderTest, TheBuiltSampleArenaLoads)
{
    // The sample is not packed by the test but read from the "arenas" folder of the built data, so
    // its counts below must follow changes to that arena.
    cocos2d::FileUtils::getInstance()->addSearchPath("arenas");
    Arena* arena = ArenaLoader::load(level("sample.bin"));
    ASSERT_FALSE(arena->failed()) << arena->getFailureReason();
    EXPECT_EQ(arena->specs.size(), 7u);
    EXPECT_EQ(arena->polylines.size(), 6u);
    EXPECT_NE(arena->script.find("function update"), std::string::npos);
    EXPECT_EQ(arena->cameraParams.fit, ViewFitPolicy::FIT_WIDTH);
}

// A plain TEST, since deriving the key from a name needs neither files nor the data tree.
TEST(ArenaKey, SubstitutesLowerCaseLettersOnly)
{
    const std::string key = ArenaLoader::fileKeyFromName("infect_Spiral-2.bin");
    ASSERT_EQ(key.size(), std::string("infect_Spiral-2.bin").size());
    // The same name must give the same key each time, because packing and loading derive it
    // separately.
    EXPECT_EQ(key, ArenaLoader::fileKeyFromName("infect_Spiral-2.bin"));
    const std::string name = "infect_Spiral-2.bin";
    for (size_t i = 0; i < name.size(); ++i) {
        // The name mixes small letters with a capital, a digit, an underscore, a hyphen and a dot,
        // so both branches are reached.
        if (name[i] >= 'a' && name[i] <= 'z')
            EXPECT_TRUE(key[i] >= 'a' && key[i] <= 'z');
        else
            EXPECT_EQ(key[i], name[i]);
    }
    // A permutation: every letter has its own substitute.
    const std::string alphabet = ArenaLoader::fileKeyFromName("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(std::string(alphabet.begin(), alphabet.end()).size(), 26u);
    // Sorting the substitutes of a to z gives the alphabet back only if each letter occurs exactly
    // once, so no two letters share a substitute. The last check rules out the permutation that
    // changes nothing.
    std::string sorted = alphabet;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, "abcdefghijklmnopqrstuvwxyz");
    EXPECT_NE(alphabet, "abcdefghijklmnopqrstuvwxyz");
}
