#include "world/ArenaLimits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include <rapidjson/document.h>

#include "app/NumberText.h"
#include "world/ArenaJson.h"

using rapidjson::Value;

namespace arenalimits {

namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();

// One number of an entry and the range it must stay in. A required key
// that is missing (or not a number) is read as 0 by the loader, so it is
// held to its range as 0; an optional one then keeps its own default.
struct Bound {
    const char* key;
    bool required;
    double lo;
    double hi;
};

// Kinds of object entries: their own numbers, and how many of them an arena
// may hold (with the largest shipped count in the comment).
struct Kind {
    const char* type;
    size_t maxCount;
    std::vector<Bound> bounds;
};

const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> table = {
        // Debris pops into smaller debris, and those again while they are
        // big enough: with a radius of 40 (the largest shipped is 12) one
        // debris makes at most 84 pieces in all, over three pops.
        {"DEBRIS", 60, {{"radius", false, 0.0, 40.0}}}, // 6
        {"SENSOR", 60, {{"radius", true, 0.0, 180.0}}}, // 6
        // A negative size mirrors nothing: such an entry keeps no outline.
        {"STATIC", 700, // 70
         {{"angle", false, -1500.0, 1500.0},
          {"radius", true, -120.0, 120.0},
          {"width", true, -600.0, 600.0},
          {"height", true, -800.0, 800.0}}},
        {"GRAVITON", 70, // 7
         {{"power", true, -9000.0, 9000.0},
          {"falloffFactor", true, 0.0, 10.0},
          {"influenceRadius", true, 0.0, 400.0},
          {"burstInitialDelay", false, 0.0, 55.0},
          {"burstDelay", true, 0.0, 50.0},
          {"burstPower", true, -40000.0, 40000.0},
          {"burstDecayFactor", true, 0.0, 10.0},
          {"burstDuration", true, 0.0, 8.0},
          {"burstExpandFactor", true, 0.0, 10.0},
          {"burstFalloffFactor", true, 0.0, 10.0},
          {"burstRadius", true, 0.0, 400.0},
          // 0 or less: a graviton without a body of its own.
          {"radius", true, -40.0, 40.0}}},
        {"SPECIAL_ZONE", 70, // 7
         {{"health", true, 0.0, 1000.0},
          {"regenSpeed", true, 0.0, 20.0},
          {"wakeUpDelay", true, 0.0, 30.0},
          {"finishBonus", true, 0.0, 10000.0},
          {"radius", true, 0.0, 80.0},
          {"pointBonus", true, 0.0, 300.0}}},
        {"BUBBLE_TRAP", 50, // 5
         {{"count", true, 0.0, 30.0},
          {"ruptureThreshold", true, 0.0, 90.0},
          {"enablingDelay", false, 0.0, 8.0},
          {"radiusPadding", false, 0.0, 20.0},
          {"bonusPoints", false, 0.0, 800.0},
          {"lifeLimit", false, 0.0, 90.0}}},
        {"SPAWN_POINT", 200, // 20
         // 0 or less: no limit.
         {{"concurentCountLimit", true, -kNone, 40.0},
          {"spawnDelay", true, kMinSpawnDelay, 200.0},
          {"totalLimit", false, -kNone, 60.0},
          {"initialDelay", false, 0.0, 300.0},
          {"lifeLimit", false, 0.0, 140.0}}},
    };
    return table;
}

const Kind* findKind(const std::string& type)
{
    for (const Kind& kind : kinds()) {
        if (type == kind.type)
            return &kind;
    }
    return nullptr;
}

// Movable obstacles: a pile of bodies at one spot costs every physics step.
constexpr size_t kMaxDynamicStatics = 40;  // 4
constexpr size_t kMaxDynamicGravitons = 10; // 1

const Bound kCoordinateX{"x", true, -kMaxCoordinate, kMaxCoordinate};
const Bound kCoordinateY{"y", true, -kMaxCoordinate, kMaxCoordinate};

const Bound kTopLevel[] = {
    {"startX", false, -kMaxCoordinate, kMaxCoordinate},
    {"startY", false, -kMaxCoordinate, kMaxCoordinate},
    {"timeBonusThreshold", false, 0.0, 1800.0},
    {"timeBonusPerSec", false, 0.0, 150.0},
    {"healthBonus", false, 0.0, 10000.0},
};

const Bound kPolyline[] = {
    {"smoothFactor", false, 0.0, 1.0},
    {"minEdgeLength", false, 0.0, 2.0 * kMaxWallLength},
    {"minEdgeAngle", false, -360.0, 360.0},
};

// "1e+20", "0.04", "-3", and "4100.0001" where fewer digits would read as
// the bound it broke.
std::string text(double value) { return exactText(value); }

std::string range(double lo, double hi)
{
    if (lo == -kNone)
        return "at most " + text(hi);
    return text(lo) + ".." + text(hi);
}

// The value the loader takes for `key`: a number as written, 0 for a
// required key that has none. False for an optional key without a number.
bool valueOf(const Value& entry, const char* key, bool required, double& out)
{
    const Value* value = arenajson::member(entry, key);
    if (value && value->IsNumber()) {
        out = value->GetDouble();
        return true;
    }
    out = 0.0;
    return required;
}

class Checker {
public:
    explicit Checker(std::string* problem_) : problem(problem_) {}

    bool failed() const { return failedFlag; }

    // Records the first problem only.
    void fail(const std::string& where, const std::string& what)
    {
        if (failedFlag)
            return;
        failedFlag = true;
        if (problem)
            *problem = where.empty() ? what : where + ": " + what;
    }

    // Holds the entry's number for `bound` (into *out; 0 when it has none)
    // to its range; false, with the problem recorded, when it is outside.
    bool number(const Value& entry, const Bound& bound, const std::string& where, double* out = nullptr)
    {
        double value = 0.0;
        const bool present = valueOf(entry, bound.key, bound.required, value);
        if (out)
            *out = value;
        if (!present || (value >= bound.lo && value <= bound.hi))
            return true;
        const Value* written = arenajson::member(entry, bound.key);
        fail(where, "\"" + std::string(bound.key) + "\" " + text(value)
                        + (written && written->IsNumber() ? "" : " (missing)") + " is outside "
                        + range(bound.lo, bound.hi));
        return false;
    }

    bool count(size_t count, size_t max, const std::string& what, const std::string& where = std::string())
    {
        if (count <= max)
            return true;
        fail(where, std::to_string(count) + " " + what + ", more than " + std::to_string(max));
        return false;
    }

private:
    std::string* problem;
    bool failedFlag = false;
};

std::string objectPlace(size_t index, const Value& entry, const std::string& type)
{
    std::string place = "objects[" + std::to_string(index) + "]";
    if (!type.empty()) {
        place += " (" + type;
        std::string name;
        if (arenajson::readString(entry, "name", name) && !name.empty())
            place += " \"" + name + "\"";
        place += ")";
    }
    return place;
}

// Where an object stands and about how far its body reaches (0: it has
// none); `movable` when it moves or releases drones that do.
struct Footprint {
    double x = 0.0, y = 0.0, radius = 0.0;
    bool movable = false;
    std::string where;
};

Footprint footprintOf(const Value& entry, const std::string& type, const std::string& where)
{
    using arenajson::number;
    Footprint f;
    f.x = number(entry, "x");
    f.y = number(entry, "y");
    f.where = where;
    const bool dynamic = arenajson::flag(entry, "isDynamic");
    if (type == "DEBRIS") {
        float radius = 5.0f;
        arenajson::readNumber(entry, "radius", radius);
        f.radius = radius;
        f.movable = true;
    } else if (type == "STATIC") {
        const double w = number(entry, "width"), h = number(entry, "height");
        f.radius = std::fabs(number(entry, "radius"));
        if (f.radius == 0.0)
            f.radius = (w == 0.0 || h == 0.0) ? 10.0 : std::hypot(w, h) / 2.0;
        f.movable = dynamic;
    } else if (type == "GRAVITON" || type == "SENSOR" || type == "SPECIAL_ZONE") {
        f.radius = std::max(0.0f, number(entry, "radius"));
        f.movable = type == "GRAVITON" && dynamic;
    } else if (type == "BUBBLE_TRAP") {
        float padding = 0.0f;
        arenajson::readNumber(entry, "radiusPadding", padding);
        f.radius = 6.0 + padding;
        f.movable = true;
    } else if (type == "SPAWN_POINT") {
        f.radius = 3.0; // its drones appear here
        f.movable = true;
    }
    return f;
}

// Bodies that overlap cost every physics step, and one heap of them at one
// spot costs with the square of its size: a movable object may overlap at
// most kMaxOverlaps others where the arena places it (3 in the shipped
// arenas), and all movable objects together kMaxAllOverlaps (40).
constexpr size_t kMaxOverlaps = 30;
constexpr size_t kMaxAllOverlaps = 400;
// A wall with a thickness is a round joint at each corner and an edge on
// either side: a heap of bodies over many of them can keep one physics step
// busy for minutes. No movable object of the shipped arenas starts over
// such a corner; a few are let be, per object and in all.
constexpr size_t kMaxWallCornersUnder = 8;
constexpr size_t kMaxAllWallCornersUnder = 40;

// A corner of a wall with a thickness.
struct WallCorner {
    double x = 0.0, y = 0.0;
};

void checkOverlaps(const std::vector<Footprint>& footprints, const std::vector<WallCorner>& corners,
                   Checker& checker)
{
    size_t all = 0, allCorners = 0;
    for (size_t i = 0; i < footprints.size(); ++i) {
        const Footprint& a = footprints[i];
        if (!a.movable || a.radius <= 0.0)
            continue;
        size_t overlaps = 0;
        for (size_t j = 0; j < footprints.size(); ++j) {
            const Footprint& b = footprints[j];
            if (j != i && b.radius > 0.0 && std::hypot(b.x - a.x, b.y - a.y) < a.radius + b.radius)
                ++overlaps;
        }
        size_t under = 0;
        for (const WallCorner& c : corners) {
            if (std::hypot(c.x - a.x, c.y - a.y) < a.radius)
                ++under;
        }
        all += overlaps;
        allCorners += under;
        if (!checker.count(overlaps, kMaxOverlaps, "objects overlap it", a.where)
            || !checker.count(all, kMaxAllOverlaps, "overlaps of movable objects with others", a.where)
            || !checker.count(under, kMaxWallCornersUnder, "wall corners lie under it", a.where)
            || !checker.count(allCorners, kMaxAllWallCornersUnder, "wall corners under movable objects", a.where))
            return;
    }
}

void checkObjects(const Value& list, Checker& checker, std::vector<Footprint>& footprints)
{
    if (!checker.count(list.Size(), kMaxObjects, "objects", "objects"))
        return;
    std::map<const Kind*, size_t> counts;
    size_t dynamicStatics = 0, dynamicGravitons = 0;
    double drones = 0.0, spawnRate = 0.0;
    for (rapidjson::SizeType i = 0; i < list.Size() && !checker.failed(); ++i) {
        const Value& entry = list[i];
        const std::string type = arenajson::string(entry, "type");
        const std::string where = objectPlace(i, entry, type);
        const Kind* kind = findKind(type);
        if (!kind)
            continue; // the loader skips it
        if (!checker.count(++counts[kind], kind->maxCount, std::string(kind->type) + " entries", where))
            return;
        if (!checker.number(entry, kCoordinateX, where) || !checker.number(entry, kCoordinateY, where))
            return;
        for (const Bound& bound : kind->bounds) {
            if (!checker.number(entry, bound, where))
                return;
        }
        footprints.push_back(footprintOf(entry, type, where));
        const bool dynamic = arenajson::flag(entry, "isDynamic");
        if (type == "STATIC" && dynamic && !checker.count(++dynamicStatics, kMaxDynamicStatics, "movable STATIC entries", where))
            return;
        if (type == "GRAVITON" && dynamic
            && !checker.count(++dynamicGravitons, kMaxDynamicGravitons, "movable GRAVITON entries", where))
            return;
        if (type == "BUBBLE_TRAP")
            drones += arenajson::integer(entry, "count");
        if (type == "SPAWN_POINT") {
            // Within their bounds, checked above.
            const double delay = arenajson::number(entry, "spawnDelay");
            const int concurrent = arenajson::integer(entry, "concurentCountLimit");
            const double life = arenajson::number(entry, "lifeLimit");
            spawnRate += 1.0 / delay;
            if (concurrent > 0)
                drones += concurrent;
            else if (life > 0.0)
                drones += std::ceil(life / delay) + 1.0;
            else
                drones = kNone;
        }
        if (drones > kMaxDrones) {
            checker.fail(where, drones == kNone
                                    ? std::string("its drones would grow without end (no \"concurentCountLimit\" "
                                                  "and no \"lifeLimit\")")
                                    : "the arena would hold more than " + text(kMaxDrones) + " drones at once");
            return;
        }
        if (spawnRate > kMaxSpawnRate) {
            checker.fail(where, "the spawn points would release more than " + text(kMaxSpawnRate) + " drones a second");
            return;
        }
    }
}

void checkPolylines(const Value& list, Checker& checker, std::vector<WallCorner>& wallCorners)
{
    if (!checker.count(list.Size(), kMaxPolylines, "wall outlines", "polylines"))
        return;
    size_t totalPoints = 0;
    double totalLength = 0.0;
    for (rapidjson::SizeType i = 0; i < list.Size() && !checker.failed(); ++i) {
        const Value& entry = list[i];
        const std::string where = "polylines[" + std::to_string(i) + "]";
        if (!entry.IsObject())
            continue; // the loader skips it
        for (const Bound& bound : kPolyline) {
            if (!checker.number(entry, bound, where))
                return;
        }
        double thickness = 0.0;
        const bool thicknessGiven = valueOf(entry, "thickness", false, thickness);
        if (!thicknessGiven)
            thickness = 2.0; // the loader's own
        else if (!(std::fabs(thickness) <= 40.0 && (thickness <= 0.0 || thickness >= kMinThickness))) {
            checker.fail(where, "\"thickness\" " + text(thickness) + " is outside -40..0 and " + text(kMinThickness)
                                    + "..40");
            return;
        }
        const Value* points = arenajson::member(entry, "points");
        if (!points || !points->IsArray())
            continue;
        totalPoints += points->Size();
        if (!checker.count(points->Size(), kMaxPointsPerPolyline, "points", where)
            || !checker.count(totalPoints, kMaxPoints, "wall points in all", where))
            return;
        std::vector<std::pair<double, double>> corners;
        for (rapidjson::SizeType j = 0; j < points->Size(); ++j) {
            const Value& point = (*points)[j];
            if (!point.IsObject())
                continue;
            const std::string at = where + ".points[" + std::to_string(j) + "]";
            double x = 0.0, y = 0.0;
            if (!checker.number(point, kCoordinateX, at, &x) || !checker.number(point, kCoordinateY, at, &y))
                return;
            corners.emplace_back(x, y);
            if (thickness > 0.0)
                wallCorners.push_back({x, y});
        }
        const size_t n = corners.size();
        const size_t segments = arenajson::flag(entry, "close") ? n : (n ? n - 1 : 0);
        for (size_t k = 0; k < segments && n > 1; ++k) {
            const auto& a = corners[k];
            const auto& b = corners[(k + 1) % n];
            totalLength += std::hypot(b.first - a.first, b.second - a.second);
        }
        if (totalLength > kMaxWallLength) {
            checker.fail(where, "the walls are longer than " + text(kMaxWallLength) + " units in all");
            return;
        }
    }
}

void checkCamera(const Value& camera, Checker& checker)
{
    for (const char* key : {"viewWidth", "viewHeight"}) {
        double size = 0.0;
        valueOf(camera, key, true, size);
        // 0 leaves the view to the game.
        if (size != 0.0 && !(size >= kMinViewSize && size <= kMaxViewSize)) {
            checker.fail("cameraParams", "\"" + std::string(key) + "\" " + text(size) + " is outside "
                                             + range(kMinViewSize, kMaxViewSize) + " (or 0)");
            return;
        }
    }
    // The camera zooms out by up to this much as the player speeds up.
    checker.number(camera, Bound{"cameraMaxZoomDelta", true, 0.0, 0.9}, "cameraParams");
}

} // namespace

bool check(const Value& document, std::string* problem)
{
    Checker checker(problem);
    if (!document.IsObject())
        return true; // no arena at all: the loader says so itself
    for (const Bound& bound : kTopLevel) {
        if (!checker.number(document, bound, ""))
            return false;
    }
    if (const Value* camera = arenajson::member(document, "cameraParams"); camera && camera->IsObject())
        checkCamera(*camera, checker);
    std::vector<Footprint> footprints;
    std::vector<WallCorner> wallCorners;
    if (const Value* objects = arenajson::member(document, "objects"); objects && objects->IsArray() && !checker.failed())
        checkObjects(*objects, checker, footprints);
    if (const Value* polylines = arenajson::member(document, "polylines");
        polylines && polylines->IsArray() && !checker.failed())
        checkPolylines(*polylines, checker, wallCorners);
    if (!checker.failed())
        checkOverlaps(footprints, wallCorners, checker);
    return !checker.failed();
}

} // namespace arenalimits
