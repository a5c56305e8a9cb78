// Checks on the physics shapes of the built data tree: every shape file the
// game names parses, builds its fixtures in a real Box2D world, and outlines
// the picture it names (the polygons cover about as much as the picture's
// opaque pixels, and lie on them).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <box2d/box2d.h>
#include <rapidjson/document.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kGfxDir = std::string(TESSIVAR_TEST_DATA_DIR) + "/gfx/";

// Every shape file the game asks for: microbes, drones, static pieces, fog.
const char* const kShapeFiles[] = {
    "bacteria_fast.json", "bacteria_normal.json",
    "enemy_mine.json", "enemy_dot.json", "enemy_hunter.json", "enemy_sleeper.json", "enemy_hopper.json",
    "static_hex_small.json", "static_hex_calcified_small.json", "static_hex_big.json",
    "static_hex_calcified_big.json", "static_rectangle.json", "static_rectangle_calcified.json",
    "static_hex_small_green.json", "static_hex_calcified_small_green.json", "static_hex_big_green.json",
    "static_hex_calcified_big_green.json", "static_rectangle_green.json",
    "static_rectangle_calcified_green.json",
    "static_fog.json", "static_bg_particle.json", "static_veins.json", "static_neuron_node_small.json",
    "static_neuron_node_big.json", "static_neuron_unipolar.json", "static_neuron_connection.json",
    "static_neuron_connection_v2.json",
    "fog_big_1.json", "fog_big_2.json", "fog_medium_1.json", "fog_small_1.json", "fog_small_2.json",
    "fog_small_3.json", "fog_small_4.json",
};

struct Shape {
    std::vector<std::vector<b2Vec2>> polygons;  // body coordinates, y up
    float width = 0, height = 0;
    float originX = 0, originY = 0;  // fractions of the picture, from its top-left corner
    std::string texture;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Reads a shape file strictly: every key the game reads must be there with
// the right type, so a typo in a hand-written file fails here, not in play.
::testing::AssertionResult parseShape(const std::string& name, Shape& out) {
    const std::string text = readFile(kGfxDir + name);
    if (text.empty()) return ::testing::AssertionFailure() << name << ": missing or empty";
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    if (doc.HasParseError() || !doc.IsObject()) return ::testing::AssertionFailure() << name << ": not a JSON object";
    for (const char* key : {"width", "height"})
        if (!doc.HasMember(key) || !doc[key].IsNumber() || doc[key].GetDouble() <= 0)
            return ::testing::AssertionFailure() << name << ": \"" << key << "\" must be a positive number";
    out.width = static_cast<float>(doc["width"].GetDouble());
    out.height = static_cast<float>(doc["height"].GetDouble());
    if (!doc.HasMember("origin") || !doc["origin"].IsObject() || !doc["origin"].HasMember("x") ||
        !doc["origin"].HasMember("y") || !doc["origin"]["x"].IsNumber() || !doc["origin"]["y"].IsNumber())
        return ::testing::AssertionFailure() << name << ": \"origin\" must hold numbers x and y";
    out.originX = static_cast<float>(doc["origin"]["x"].GetDouble());
    out.originY = static_cast<float>(doc["origin"]["y"].GetDouble());
    if (!doc.HasMember("texture") || !doc["texture"].IsString())
        return ::testing::AssertionFailure() << name << ": \"texture\" must be a string";
    out.texture = doc["texture"].GetString();
    if (!doc.HasMember("polygons") || !doc["polygons"].IsArray() || doc["polygons"].Empty())
        return ::testing::AssertionFailure() << name << ": \"polygons\" must be a non-empty array";
    for (const auto& poly : doc["polygons"].GetArray()) {
        if (!poly.IsArray()) return ::testing::AssertionFailure() << name << ": a polygon is not an array";
        std::vector<b2Vec2> pts;
        for (const auto& p : poly.GetArray()) {
            if (!p.IsObject() || !p.HasMember("x") || !p.HasMember("y") || !p["x"].IsNumber() || !p["y"].IsNumber())
                return ::testing::AssertionFailure() << name << ": a point lacks numeric x and y";
            pts.emplace_back(static_cast<float>(p["x"].GetDouble()), static_cast<float>(p["y"].GetDouble()));
        }
        out.polygons.push_back(pts);
    }
    return ::testing::AssertionSuccess();
}

// Box2D 2.4 takes at most 8 corners, turns them into their convex hull and
// drops corners that are too close or in a straight run; a hand-written
// outline must survive that unchanged, or the body would differ from it.
::testing::AssertionResult validPolygon(const std::vector<b2Vec2>& pts) {
    const int n = static_cast<int>(pts.size());
    if (n < 3 || n > b2_maxPolygonVertices) return ::testing::AssertionFailure() << n << " points";
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (b2Distance(pts[i], pts[j]) < 0.01f)
                return ::testing::AssertionFailure() << "points " << i << " and " << j << " closer than 0.01";
    int sign = 0;
    for (int i = 0; i < n; ++i) {
        const b2Vec2 a = pts[(i + 1) % n] - pts[i];
        const b2Vec2 b = pts[(i + 2) % n] - pts[(i + 1) % n];
        const float cross = b2Cross(a, b);
        // a corner must turn by a visible amount, not lie on a straight run
        if (std::fabs(cross) <= 1e-4f * a.Length() * b.Length())
            return ::testing::AssertionFailure() << "point " << (i + 1) % n << " lies on a straight run";
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return ::testing::AssertionFailure() << "not convex at point " << (i + 1) % n;
        sign = s;
    }
    b2PolygonShape shape;
    shape.Set(pts.data(), n);
    if (shape.m_count != n) return ::testing::AssertionFailure() << "Box2D kept " << shape.m_count << " of " << n << " points";
    return ::testing::AssertionSuccess();
}

bool insideConvex(const std::vector<b2Vec2>& poly, float x, float y) {
    int side = 0;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const b2Vec2& a = poly[i];
        const b2Vec2& b = poly[(i + 1) % n];
        const float c = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        const int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
        if (s == 0) continue;
        if (side == 0) side = s;
        else if (s != side) return false;
    }
    return true;
}

class ShapeFile : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_WEBP); }
};

TEST_P(ShapeFile, ParsesAndBuildsItsFixturesInABox2DWorld) {
    Shape shape;
    ASSERT_TRUE(parseShape(GetParam(), shape));
    EXPECT_GE(shape.originX, 0.0f);
    EXPECT_LE(shape.originX, 1.0f);
    EXPECT_GE(shape.originY, 0.0f);
    EXPECT_LE(shape.originY, 1.0f);

    b2World world(b2Vec2(0.0f, 0.0f));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    for (size_t i = 0; i < shape.polygons.size(); ++i) {
        ASSERT_TRUE(validPolygon(shape.polygons[i])) << GetParam() << " polygon " << i;
        b2PolygonShape poly;
        poly.Set(shape.polygons[i].data(), static_cast<int32>(shape.polygons[i].size()));
        b2FixtureDef fd;
        fd.shape = &poly;
        fd.density = 1.0f;
        body->CreateFixture(&fd);
    }
    int fixtures = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    EXPECT_EQ(fixtures, static_cast<int>(shape.polygons.size()));
    EXPECT_GT(body->GetMass(), 0.0f);
    // The body simulates: a push moves it and nothing turns into NaN.
    body->ApplyLinearImpulseToCenter(b2Vec2(1.0f, 2.0f), true);
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 60.0f, 8, 5);
    EXPECT_TRUE(std::isfinite(body->GetPosition().x) && std::isfinite(body->GetPosition().y));
    EXPECT_GT(body->GetPosition().LengthSquared(), 0.0f);
}

// The outline matches its picture: drawn at the shape's size with the sprite's
// anchor at the body origin, the picture's opaque pixels and the polygons
// cover about the same area, and the polygons lie on the picture (which a
// flipped axis or a wrong origin would break).
TEST_P(ShapeFile, OutlineMatchesItsPicture) {
    Shape shape;
    ASSERT_TRUE(parseShape(GetParam(), shape));
    const std::string path = kGfxDir + shape.texture;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << shape.texture << ": " << IMG_GetError();
    SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(img, nullptr);

    const int w = img->w, h = img->h;
    const float pixelArea = (shape.width / w) * (shape.height / h);
    long opaque = 0, covered = 0, both = 0;
    const auto* pixels = static_cast<const Uint8*>(img->pixels);
    for (int py = 0; py < h; ++py) {
        const Uint8* row = pixels + py * img->pitch;
        for (int px = 0; px < w; ++px) {
            const bool solid = row[px * 4 + 3] > 128;
            // pixel centre in body coordinates (the picture's y runs down, the body's up)
            const float x = ((px + 0.5f) / w - shape.originX) * shape.width;
            const float y = (shape.originY - (py + 0.5f) / h) * shape.height;
            bool inside = false;
            for (const auto& poly : shape.polygons) inside = inside || insideConvex(poly, x, y);
            opaque += solid;
            covered += inside;
            both += solid && inside;
        }
    }
    SDL_FreeSurface(img);

    // Polygons reaching past the picture would go uncounted above.
    for (const auto& poly : shape.polygons)
        for (const b2Vec2& p : poly) {
            EXPECT_GE(p.x, -shape.originX * shape.width - 0.02f) << GetParam();
            EXPECT_LE(p.x, (1 - shape.originX) * shape.width + 0.02f) << GetParam();
            EXPECT_GE(p.y, -(1 - shape.originY) * shape.height - 0.02f) << GetParam();
            EXPECT_LE(p.y, shape.originY * shape.height + 0.02f) << GetParam();
        }

    ASSERT_GT(opaque, 0) << shape.texture << " is fully transparent";
    const double opaqueArea = opaque * pixelArea, polyArea = covered * pixelArea;
    EXPECT_NEAR(polyArea / opaqueArea, 1.0, 0.25) << GetParam() << ": polygons " << polyArea
                                                  << ", opaque picture " << opaqueArea;
    EXPECT_GE(static_cast<double>(both) / covered, 0.75) << GetParam() << ": polygons stray off the picture";
}

INSTANTIATE_TEST_SUITE_P(AllShapes, ShapeFile, ::testing::ValuesIn(kShapeFiles),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string n = info.param;
                             n = n.substr(0, n.find('.'));
                             return n;
                         });

// The checks above reject what Box2D would silently change.
TEST(ShapePolygonRules, RejectOutlinesBox2DWouldAlter) {
    const std::vector<b2Vec2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(validPolygon(square));
    struct Case {
        const char* what;
        std::vector<b2Vec2> pts;
    };
    const Case bad[] = {
        {"two points", {{0, 0}, {1, 0}}},
        {"nine points", {{1, 0}, {0.77f, 0.64f}, {0.17f, 0.98f}, {-0.5f, 0.87f}, {-0.94f, 0.34f},
                         {-0.94f, -0.34f}, {-0.5f, -0.87f}, {0.17f, -0.98f}, {0.77f, -0.64f}}},
        {"collinear run", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"near duplicate", {{0, 0}, {1, 0}, {1.005f, 0.002f}, {1, 1}, {0, 1}}},
        {"concave", {{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}}},
    };
    for (const Case& c : bad) EXPECT_FALSE(validPolygon(c.pts)) << c.what;
}

}  // namespace
