// Every authored arena as the game reads it: the packed archive loads,
// every object entry becomes a Spec of a kind that can be made, the start
// lies inside the outer wall and every object inside the walls, clear of
// them. Adding an arena file adds it here.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "ArenaFixture.h"
#include "world/Arena.h"
#include "world/ObjectSpecs.h"
#include "world/SpecRegistry.h"

namespace {

using arenas::ArenaFixture;
using cocos2d::Vec2;

bool insidePolygon(const std::vector<Vec2>& polygon, Vec2 p)
{
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2 a = polygon[i], b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b)
{
    const Vec2 ab = b - a;
    const float len2 = ab.lengthSquared();
    const float t = len2 > 0.0f ? std::max(0.0f, std::min(1.0f, (p - a).dot(ab) / len2)) : 0.0f;
    return (a + ab * t - p).length();
}

// The outer wall: the closed outline that spans the arena's bounds.
const Polyline* outerWall(const Arena& arena)
{
    const Polyline* best = nullptr;
    float bestArea = 0.0f;
    for (const Polyline* line : arena.polylines) {
        if (!line->closed || line->points.size() < 3)
            continue;
        Vec2 lo = line->points[0], hi = line->points[0];
        for (const Vec2& p : line->points) {
            lo = Vec2(std::min(lo.x, p.x), std::min(lo.y, p.y));
            hi = Vec2(std::max(hi.x, p.x), std::max(hi.y, p.y));
        }
        const float area = (hi.x - lo.x) * (hi.y - lo.y);
        if (area > bestArea) {
            bestArea = area;
            best = line;
        }
    }
    return best;
}

// How far the object reaches from its centre, as far as its Spec says.
float reachOf(const GameObject::Spec* spec)
{
    if (auto* zone = dynamic_cast<const SpecialZoneSpec*>(spec))
        return zone->radius * 0.5f; // an area: only its core must be clear
    if (auto* debris = dynamic_cast<const DebrisSpec*>(spec))
        return debris->radius;
    return 1.0f;
}

class ArenaChecks : public ArenaFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(ArenaChecks, LoadsWithEveryObjectInsideItsWalls)
{
    const std::string name = GetParam();
    rapidjson::Document authored;
    authored.Parse(arenas::readText(arenas::sourcePath(name, ".json")).c_str());
    ASSERT_FALSE(authored.HasParseError()) << name << ".json is no JSON document";

    Arena* arena = arenas::loadPacked(name);
    ASSERT_FALSE(arena->failed()) << arena->getFailureReason();

    // Every entry made a Spec, and every Spec's kind can make its object.
    ASSERT_TRUE(authored.HasMember("objects") && authored["objects"].IsArray());
    const auto& objects = authored["objects"].GetArray();
    ASSERT_EQ(arena->specs.size(), objects.Size()) << "an object entry of an unknown type was skipped";
    for (size_t i = 0; i < arena->specs.size(); ++i) {
        ASSERT_NE(arena->specs[i], nullptr);
        EXPECT_TRUE(ObjectMakers::has(*arena->specs[i]))
            << "entry " << i << " (" << objects[i]["type"].GetString() << ") makes nothing";
    }
    if (std::filesystem::exists(arenas::sourcePath(name, ".lua"))) {
        EXPECT_FALSE(arena->script.empty()) << "the script was not packed";
    }

    const Polyline* outer = outerWall(*arena);
    ASSERT_NE(outer, nullptr) << "no closed outer wall";
    EXPECT_TRUE(insidePolygon(outer->points, arena->getStartPosition())) << "the start lies outside";

    auto clearOfWalls = [&](Vec2 p, float reach) {
        if (!insidePolygon(outer->points, p))
            return false;
        for (const Polyline* line : arena->polylines) {
            if (line != outer && line->closed && line->points.size() >= 3 && insidePolygon(line->points, p))
                return false;
            const size_t n = line->points.size();
            for (size_t k = 0; k + 1 < n + (line->closed ? 1 : 0); ++k) {
                if (distanceToSegment(p, line->points[k], line->points[(k + 1) % n]) < reach + line->thickness / 2)
                    return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(clearOfWalls(arena->getStartPosition(), 2.0f)) << "the start touches a wall";
    for (size_t i = 0; i < arena->specs.size(); ++i) {
        const GameObject::Spec* spec = arena->specs[i];
        EXPECT_TRUE(clearOfWalls(spec->position, reachOf(spec)))
            << "entry " << i << " (" << objects[i]["type"].GetString() << " \"" << spec->name << "\") at ("
            << spec->position.x << ", " << -spec->position.y << ") is not inside the walls";
    }
}

INSTANTIATE_TEST_SUITE_P(Authored, ArenaChecks, ::testing::ValuesIn(arenas::authoredArenas()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
