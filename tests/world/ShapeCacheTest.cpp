// Shape files and the shape cache: what a file turns into, that each file is
// read once and the first load's physics values stay, that users get their
// own copies, and that every shape file of the game loads into bodies Box2D
// accepts.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <box2d/box2d.h>
#include <rapidjson/document.h>

#include "DataTreeFixture.h"
#include "FileUtils.h"
#include "resources/Resource.h"
#include "world/ShapeCache.h"

namespace fs = std::filesystem;
using cocos2d::Vec2;

namespace {

PhysicsGameObject::Spec parse(const std::string& json, FixtureParams params = FixtureParams())
{
    PhysicsGameObject::Spec spec;
    ShapeCache::readShapeText(json, params, spec);
    return spec;
}

TEST(ShapeFileTest, ReadsPolygonsSizeOriginAndTexture)
{
    const PhysicsGameObject::Spec spec = parse(R"({
        "polygons": [
            [{"x": -1, "y": -0.5}, {"x": 1, "y": -0.5}, {"x": 0, "y": 2}],
            {"x": 5, "y": 5},
            [{"x": 3, "y": 1}, {"x": 4, "y": 1}, {"x": 4, "y": 2}, {"x": 3, "y": 2}]
        ],
        "width": 2, "height": 1,
        "origin": {"x": 0.5, "y": 0.25},
        "texture": "blob.webp",
        "comment": "ignored"
    })");
    // The entry that is not an array is skipped; the ones after it are read.
    ASSERT_EQ(spec.fixtures.size(), 2u);
    // Points are used as they stand (y up, not negated).
    EXPECT_EQ(spec.fixtures[0].vertices, (std::vector<Vec2>{Vec2(-1, -0.5f), Vec2(1, -0.5f), Vec2(0, 2)}));
    EXPECT_EQ(spec.fixtures[1].vertices.size(), 4u);
    EXPECT_EQ(spec.fixtures[0].debugColor, cocos2d::Color4B(100, 100, 100, 255));
    EXPECT_EQ(spec.fixtures[0].radius, 0.0f);
    EXPECT_EQ(spec.bounds, cocos2d::Rect(-1, -0.5f, 5, 2.5f));
    // Integers read as reals; only the origin's y is flipped for the anchor.
    EXPECT_EQ(spec.contentSize, cocos2d::Size(2.0f, 1.0f));
    EXPECT_EQ(spec.anchorPoint, Vec2(0.5f, 0.75f));
    EXPECT_EQ(spec.texture, "blob.webp");
}

TEST(ShapeFileTest, MissingOrMistypedKeysReadAsNothing)
{
    struct Case {
        const char* json;
        size_t fixtures;
        size_t firstVertices;
        Vec2 firstVertex;
        cocos2d::Size size;
        Vec2 anchor;
        const char* texture;
    };
    const Case cases[] = {
        // No origin: anchor (0, 1).
        {R"({"polygons": [], "width": 3, "height": 4, "texture": "a.webp"})", 0, 0, Vec2(), cocos2d::Size(3, 4),
         Vec2(0, 1), "a.webp"},
        // Not JSON at all, not an object, an empty text.
        {"{\"polygons\": [[{\"x\": 1", 0, 0, Vec2(), cocos2d::Size(), Vec2(0, 1), ""},
        {"[1, 2, 3]", 0, 0, Vec2(), cocos2d::Size(), Vec2(0, 1), ""},
        {"", 0, 0, Vec2(), cocos2d::Size(), Vec2(0, 1), ""},
        // Wrong types count as missing: numbers read 0, the texture none.
        {R"({"polygons": {"a": 1}, "width": "2", "height": true, "origin": [0.5, 0.5], "texture": 7})", 0, 0, Vec2(),
         cocos2d::Size(), Vec2(0, 1), ""},
        // A corner that is not an object is dropped; a coordinate that is not
        // a number reads 0.
        {R"({"polygons": [[3, {"x": "1", "y": 2}, {"x": 1, "y": 1}, {"x": 0, "y": 1}]]})", 1, 3, Vec2(0, 2),
         cocos2d::Size(), Vec2(0, 1), ""},
        // Out of float's range: held at its limit, never infinite.
        {R"({"polygons": [[{"x": 1e300, "y": -1e300}]], "width": 1e300})", 1, 1, Vec2(FLT_MAX, -FLT_MAX),
         cocos2d::Size(FLT_MAX, 0), Vec2(0, 1), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const PhysicsGameObject::Spec spec = parse(c.json);
        ASSERT_EQ(spec.fixtures.size(), c.fixtures);
        if (c.fixtures > 0) {
            ASSERT_EQ(spec.fixtures[0].vertices.size(), c.firstVertices);
            EXPECT_EQ(spec.fixtures[0].vertices[0], c.firstVertex);
        }
        EXPECT_EQ(spec.contentSize, c.size);
        EXPECT_EQ(spec.anchorPoint, c.anchor);
        EXPECT_EQ(spec.texture, c.texture);
    }
}

TEST(ShapeFileTest, AppendsToTheFixturesASpecAlreadyHas)
{
    PhysicsGameObject::Spec spec;
    spec.addCircleFixture(1.0f, cocos2d::Color4B(), FixtureParams());
    rapidjson::Document document;
    document.Parse(R"({"polygons": [[{"x": 0, "y": 0}, {"x": 2, "y": 0}, {"x": 0, "y": 2}]]})");
    spec.readShape(document, FixtureParams());
    ASSERT_EQ(spec.fixtures.size(), 2u);
    EXPECT_EQ(spec.fixtures[0].radius, 1.0f);
    EXPECT_EQ(spec.fixtures[1].vertices.size(), 3u);
}

// Nesting the shape format never uses is refused before it is built: no
// recursion for a file to run the stack out with, however deep it goes.
TEST(ShapeFileTest, DocumentsNestedDeeperThanTheLimitReadAsNothing)
{
    const std::string triangle = R"([{"x": 0, "y": 0}, {"x": 2, "y": 0}, {"x": 0, "y": 2}])";
    // A shape whose "extra" value nests arrays to `depth` levels in all
    // (the root object is the first).
    auto withNesting = [&](int depth, bool closed = true) {
        const int arrays = depth - 1;
        return R"({"polygons": [)" + triangle + R"(], "width": 2, "extra": )" + std::string(arrays, '[')
            + (closed ? std::string(arrays, ']') + "}" : std::string());
    };
    auto repeated = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    struct Case {
        const char* what;
        std::string json;
        bool read;
    };
    const Case cases[] = {
        {"at the limit", withNesting(ShapeCache::kMaxDepth), true},
        {"one level past it", withNesting(ShapeCache::kMaxDepth + 1), false},
        {"8,730 open arrays", withNesting(8730, false), false},
        {"a million nested arrays, closed", withNesting(1000000), false},
        {"a million nested objects", repeated("{\"a\": ", 1000000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsGameObject::Spec spec;
        std::string problem;
        EXPECT_EQ(ShapeCache::readShapeText(c.json, FixtureParams(), spec, &problem), c.read) << problem;
        if (c.read) {
            EXPECT_EQ(spec.fixtures.size(), 1u);
            EXPECT_EQ(spec.contentSize.width, 2.0f);
        } else {
            EXPECT_EQ(problem, "nested deeper than 64 levels");
            EXPECT_TRUE(spec.fixtures.empty());
            EXPECT_EQ(spec.contentSize, cocos2d::Size());
        }
    }
    // Broken text still says where it broke.
    PhysicsGameObject::Spec spec;
    std::string problem;
    EXPECT_FALSE(ShapeCache::readShapeText("{\"polygons\": [[{\"x\": ", FixtureParams(), spec, &problem));
    EXPECT_EQ(problem.rfind("not valid JSON: ", 0), 0u) << problem;
}

// The cache is process-wide and keyed by the Shape object, so every test
// uses Shapes of its own that live as long as the process.
class ShapeCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("tessivar-shapes-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        cocos2d::FileUtils::getInstance()->addSearchPath(dir.string() + "/", true);
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir / name) << text;
    }
    static FixtureParams params(float density)
    {
        FixtureParams p;
        p.density = density;
        p.friction = 0.25f;
        p.categoryBits = 0x0010;
        return p;
    }

    ShapeCache* cache() const { return ShapeCache::getInstance(); }

    fs::path dir;
};

const char* kTriangle = R"({"polygons": [[{"x": 0, "y": 0}, {"x": 2, "y": 0}, {"x": 0, "y": 2}]],
                            "width": 2, "height": 2, "origin": {"x": 0.5, "y": 0.5}, "texture": "tri.webp"})";

TEST_F(ShapeCacheTest, FirstLoadsParametersHoldAndTheFileIsReadOnce)
{
    static Shape shape("cache_first.json");
    write(shape.name, kTriangle);
    cache()->load(&shape, params(1.0f));
    // The file changes, then another user asks with other values: nothing is
    // read again and nothing changes.
    write(shape.name, R"({"polygons": [], "texture": "other.webp"})");
    cache()->load(&shape, params(5.0f));

    PhysicsGameObject::Spec first, second;
    ASSERT_TRUE(cache()->applyShape(&shape, first));
    ASSERT_TRUE(cache()->applyShape(&shape, second));
    for (const PhysicsGameObject::Spec* spec : {&first, &second}) {
        ASSERT_EQ(spec->fixtures.size(), 1u);
        EXPECT_EQ(spec->fixtures[0].params.density, 1.0f);
        EXPECT_EQ(spec->fixtures[0].params.friction, 0.25f);
        EXPECT_EQ(spec->fixtures[0].params.categoryBits, 0x0010);
        EXPECT_EQ(spec->texture, "tri.webp");
    }
}

TEST_F(ShapeCacheTest, ApplyReplacesFixturesAndKeepsTheCallersOwnFields)
{
    static Shape shape("cache_apply.json");
    write(shape.name, kTriangle);
    cache()->load(&shape, params(2.0f));

    PhysicsGameObject::Spec spec(Vec2(7, -3));
    spec.addCircleFixture(4.0f, cocos2d::Color4B(), FixtureParams());
    spec.angle = 0.5f;
    spec.linearDamping = 0.3f;
    spec.dynamic = false;
    spec.name = "rock";
    spec.zOrder = 12;
    ASSERT_TRUE(cache()->applyShape(&shape, spec));

    ASSERT_EQ(spec.fixtures.size(), 1u); // replaced, not extended
    EXPECT_EQ(spec.fixtures[0].vertices.size(), 3u);
    EXPECT_EQ(spec.bounds, cocos2d::Rect(0, 0, 2, 2));
    EXPECT_EQ(spec.texture, "tri.webp");
    EXPECT_EQ(spec.anchorPoint, Vec2(0.5f, 0.5f));
    EXPECT_EQ(spec.contentSize, cocos2d::Size(2, 2));
    EXPECT_EQ(spec.position, Vec2(7, -3));
    EXPECT_EQ(spec.angle, 0.5f);
    EXPECT_EQ(spec.linearDamping, 0.3f);
    EXPECT_FALSE(spec.dynamic);
    EXPECT_EQ(spec.name, "rock");
    EXPECT_EQ(spec.zOrder, 12);

    // Each user has its own copy to scale.
    spec.scale(3.0f, 3.0f);
    PhysicsGameObject::Spec fresh;
    ASSERT_TRUE(cache()->applyShape(&shape, fresh));
    EXPECT_EQ(fresh.fixtures[0].vertices[1], Vec2(2, 0));
    EXPECT_EQ(fresh.contentSize, cocos2d::Size(2, 2));
}

TEST_F(ShapeCacheTest, ShapeNeverLoadedLeavesTheSpecAlone)
{
    static Shape shape("cache_never.json");
    PhysicsGameObject::Spec spec;
    spec.addCircleFixture(1.0f, cocos2d::Color4B(), FixtureParams());
    spec.texture = "mine.webp";
    EXPECT_FALSE(cache()->applyShape(&shape, spec));
    EXPECT_EQ(spec.fixtures.size(), 1u);
    EXPECT_EQ(spec.texture, "mine.webp");
}

TEST_F(ShapeCacheTest, UnreadableFileGivesAnEmptyShapeThatIsNotTriedAgain)
{
    static Shape missing("cache_missing.json");
    static Shape broken("cache_broken.json");
    static Shape deep("cache_deep.json");
    write(broken.name, "{\"polygons\": [[{\"x\": ");
    write(deep.name, "{\"polygons\": " + std::string(1000000, '[') + std::string(1000000, ']') + "}");
    cache()->load(&missing, params(1.0f));
    cache()->load(&broken, params(1.0f));
    cache()->load(&deep, params(1.0f));
    // The missing file turns up later: the failed read stands.
    write(missing.name, kTriangle);
    cache()->load(&missing, params(1.0f));

    for (Shape* shape : {&missing, &broken, &deep}) {
        PhysicsGameObject::Spec spec;
        spec.addCircleFixture(1.0f, cocos2d::Color4B(), FixtureParams());
        ASSERT_TRUE(cache()->applyShape(shape, spec)) << shape->name;
        EXPECT_TRUE(spec.fixtures.empty()) << shape->name;
        EXPECT_TRUE(spec.texture.empty()) << shape->name;
        EXPECT_EQ(spec.contentSize, cocos2d::Size()) << shape->name;
        EXPECT_EQ(spec.anchorPoint, Vec2(0, 1)) << shape->name;
    }
}

// Every shape file the game ships, through the cache and into Box2D.
using GameShapesTest = DataTreeFixture;

TEST_F(GameShapesTest, EveryShapeFileLoadsIntoUsableFixtures)
{
    // Every outline in the data tree (the resource tests match the tree
    // against the shape table), through the cache under its table name.
    const fs::path gfx = fs::path(TESSIVAR_TEST_DATA_DIR) / "gfx";
    ASSERT_TRUE(fs::is_directory(gfx)) << "is the data tree built? " << gfx;
    static std::deque<Shape> shapes; // keys of the process-wide cache
    if (shapes.empty()) {
        for (const fs::directory_entry& entry : fs::directory_iterator(gfx)) {
            if (entry.path().extension() == ".json")
                shapes.emplace_back(entry.path().filename().string());
        }
    }
    ASSERT_FALSE(shapes.empty()) << gfx;
    b2World world(b2Vec2(0, 0));
    for (Shape& entry : shapes) {
        Shape* shape = &entry;
        SCOPED_TRACE(shape->name);
        ShapeCache::getInstance()->load(shape, FixtureParams());
        PhysicsGameObject::Spec spec;
        ASSERT_TRUE(ShapeCache::getInstance()->applyShape(shape, spec));
        ASSERT_FALSE(spec.fixtures.empty());
        // Its image is in the tree; a size and an origin inside the image.
        EXPECT_TRUE(cocos2d::FileUtils::getInstance()->isFileExist(spec.texture)) << spec.texture;
        EXPECT_GT(spec.contentSize.width, 0.0f);
        EXPECT_GT(spec.contentSize.height, 0.0f);
        EXPECT_GT(spec.anchorPoint.y, 0.0f);
        EXPECT_LT(spec.anchorPoint.y, 1.0f);
        // Every outline makes a fixture Box2D takes, and it lies within the
        // sprite's box around the origin.
        b2BodyDef def;
        def.type = b2_dynamicBody;
        b2Body* body = world.CreateBody(&def);
        for (const FixtureSpec& fixture : spec.fixtures) {
            b2PolygonShape polygon;
            ASSERT_TRUE(makePolygonShape(fixture.vertices, polygon));
            body->CreateFixture(&polygon, 1.0f);
        }
        EXPECT_GT(body->GetMass(), 0.0f);
        EXPECT_LE(spec.getBoundingRadius(), 0.6f * spec.contentSize.width + 0.6f * spec.contentSize.height);
    }
}

} // namespace
