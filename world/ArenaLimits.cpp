#include "world/ArenaLimits.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include <box2d/box2d.h>
#include <rapidjson/document.h>

#include "app/NumberText.h"
#include "world/Arena.h"
#include "world/ArenaJson.h"
#include "world/WallGeometry.h"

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
// Bodies over any one spot, whatever moves: a drone that comes to such a
// spot meets every one of them, each physics step, and with blocks that
// are switched on it touches them all (4 in the shipped arenas; a margin of
// 5, since every drone of an arena may come there).
constexpr size_t kMaxHeap = 20;

// A corner of a wall with a thickness, where the world has it.
struct WallCorner {
    double x = 0.0, y = 0.0;
};

// Where a made object's bodies reach, as the broad phase files them: the
// box of its shapes and its margin.
struct Footprint {
    double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;
    bool movable = false;
    std::string where;

    bool overlaps(const Footprint& other) const
    {
        return left <= other.right && other.left <= right && bottom <= other.top && other.bottom <= top;
    }
    bool holds(double x, double y) const { return left <= x && x <= right && bottom <= y && y <= top; }
};

Footprint footprintOf(const BodyReach& reach, std::string where)
{
    Footprint f;
    const cocos2d::Rect& box = reach.box;
    f.left = box.getMinX() - b2_aabbExtension;
    f.right = box.getMaxX() + b2_aabbExtension;
    f.bottom = box.getMinY() - b2_aabbExtension;
    f.top = box.getMaxY() + b2_aabbExtension;
    f.movable = reach.movable;
    f.where = std::move(where);
    return f;
}

void checkOverlaps(const std::vector<Footprint>& footprints, const std::vector<WallCorner>& corners,
                   Checker& checker)
{
    size_t all = 0, allCorners = 0;
    for (size_t i = 0; i < footprints.size(); ++i) {
        const Footprint& a = footprints[i];
        if (!a.movable)
            continue;
        size_t overlaps = 0;
        for (size_t j = 0; j < footprints.size(); ++j) {
            if (j != i && a.overlaps(footprints[j]))
                ++overlaps;
        }
        size_t under = 0;
        for (const WallCorner& c : corners) {
            if (a.holds(c.x, c.y))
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

// The most footprints over one spot. Such a spot can be taken where the
// left edge of one meets the bottom edge of another (or of itself): at
// each left edge, the boxes that span it are laid out along the other axis.
void checkHeap(const std::vector<Footprint>& footprints, Checker& checker)
{
    struct Edge {
        double at;
        int step; // +1 where a box starts, -1 past where it ends
        bool operator<(const Edge& other) const { return at < other.at || (at == other.at && step > other.step); }
    };
    std::vector<Edge> edges;
    for (const Footprint& a : footprints) {
        edges.clear();
        for (const Footprint& b : footprints) {
            if (b.left <= a.left && a.left <= b.right) {
                edges.push_back({b.bottom, 1});
                edges.push_back({b.top, -1});
            }
        }
        std::sort(edges.begin(), edges.end());
        size_t heap = 0, most = 0;
        for (const Edge& e : edges) {
            heap = e.step > 0 ? heap + 1 : heap - 1;
            most = std::max(most, heap);
        }
        if (!checker.count(most, kMaxHeap, "bodies heap up over one spot of it", a.where))
            return;
    }
}

// Fixtures over any one spot, wall pieces (edges, triangles, round joints)
// each counted and every object's body as one: each fixture is filed in the
// broad phase on its own, and a drone or a wall piece that comes to such a
// spot pairs up with all of them (7 in the shipped arenas). A filled round
// wall's triangles may fan out from one corner, so the margin is wider
// than for bodies: a thin circle of 398 corners heaps up nearly as many.
// Walls through one spot by the thousand (a star, a retraced outline)
// stay far beyond it.
constexpr size_t kMaxPiecesHeap = 400;

// The most footprints over any one spot, swept from left to right: the
// boxes that span the sweep's place are kept as a count over each stretch
// of the other axis (a tree that adds to a stretch and knows the largest
// count). The place named is the box that makes the heap too high.
void checkPiecesHeap(const std::vector<Footprint>& footprints, const std::function<std::string(size_t)>& whereOf,
                     Checker& checker)
{
    std::vector<double> ys;
    ys.reserve(2 * footprints.size());
    for (const Footprint& f : footprints) {
        ys.push_back(f.bottom);
        ys.push_back(f.top);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    const size_t n = ys.size();
    if (n == 0)
        return;
    std::vector<int> most(4 * n, 0), added(4 * n, 0);
    // Adds `step` to the stretches lo..hi (inclusive) under node `at`, which covers from..to.
    std::function<void(size_t, size_t, size_t, size_t, size_t, int)> add =
        [&](size_t at, size_t from, size_t to, size_t lo, size_t hi, int step) {
            if (hi < from || to < lo)
                return;
            if (lo <= from && to <= hi) {
                most[at] += step;
                added[at] += step;
                return;
            }
            const size_t mid = (from + to) / 2;
            add(2 * at, from, mid, lo, hi, step);
            add(2 * at + 1, mid + 1, to, lo, hi, step);
            most[at] = added[at] + std::max(most[2 * at], most[2 * at + 1]);
        };
    struct Event {
        double at;
        int step; // +1 where a box starts, -1 past where it ends
        size_t box;
    };
    std::vector<Event> events;
    events.reserve(2 * footprints.size());
    for (size_t i = 0; i < footprints.size(); ++i) {
        events.push_back({footprints[i].left, 1, i});
        events.push_back({footprints[i].right, -1, i});
    }
    // Boxes that touch count as overlapping: at one place, starts first.
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.at < b.at || (a.at == b.at && (a.step > b.step || (a.step == b.step && a.box < b.box)));
    });
    for (const Event& e : events) {
        const Footprint& f = footprints[e.box];
        const size_t lo = static_cast<size_t>(std::lower_bound(ys.begin(), ys.end(), f.bottom) - ys.begin());
        const size_t hi = static_cast<size_t>(std::lower_bound(ys.begin(), ys.end(), f.top) - ys.begin());
        add(1, 0, n - 1, lo, hi, e.step);
        if (e.step > 0 && !checker.count(static_cast<size_t>(most[1]), kMaxPiecesHeap,
                                         "wall pieces and bodies heap up over one spot of it", whereOf(e.box)))
            return;
    }
}

void checkObjects(const Value& list, Checker& checker)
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

void checkPolylines(const Value& list, Checker& checker)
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
    if (const Value* objects = arenajson::member(document, "objects"); objects && objects->IsArray() && !checker.failed())
        checkObjects(*objects, checker);
    if (const Value* polylines = arenajson::member(document, "polylines");
        polylines && polylines->IsArray() && !checker.failed())
        checkPolylines(*polylines, checker);
    return !checker.failed();
}

bool checkHeaps(const Value& document, const std::vector<Made>& made, const std::vector<MadeWall>& walls,
                std::string* problem)
{
    Checker checker(problem);
    // The walls are built along their points as smoothed: each is a body
    // and pictures of its own (an open outline of 27 corners, 108 of them).
    std::vector<WallCorner> wallCorners;
    // Every fixture of the walls, as the broad phase files it.
    std::vector<Footprint> pieces;
    std::vector<size_t> pieceWalls; // the index of each piece's outline
    size_t builtPoints = 0;
    for (const MadeWall& wall : walls) {
        if (!wall.polyline)
            continue;
        const std::string where = "polylines[" + std::to_string(wall.index) + "]";
        const std::vector<cocos2d::Vec2> points = builtWallPoints(*wall.polyline);
        builtPoints += points.size();
        if (!checker.count(builtPoints, kMaxPoints, "wall points as built, in all", where))
            return false;
        if (wall.polyline->thickness > 0.0f)
            for (const cocos2d::Vec2& p : points)
                wallCorners.push_back({p.x, p.y});
        for (const WallBody& body : wallBodies(*wall.polyline, points)) {
            const b2Transform at(body.position, b2Rot(0.0f));
            body.forEachShape([&](const b2Shape& shape) {
                b2AABB box;
                shape.ComputeAABB(&box, at, 0);
                BodyReach reach;
                reach.box = cocos2d::Rect(box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x,
                                          box.upperBound.y - box.lowerBound.y);
                pieces.push_back(footprintOf(reach, std::string()));
                pieceWalls.push_back(wall.index);
            });
        }
    }
    const Value* objects = arenajson::member(document, "objects");
    std::vector<Footprint> footprints;
    for (const Made& m : made) {
        BodyReach reach;
        if (!m.spec || !m.spec->bodyReach(reach) || !objects || !objects->IsArray() || m.index >= objects->Size())
            continue;
        const Value& entry = (*objects)[static_cast<rapidjson::SizeType>(m.index)];
        footprints.push_back(footprintOf(reach, objectPlace(m.index, entry, arenajson::string(entry, "type"))));
    }
    checkOverlaps(footprints, wallCorners, checker);
    if (!checker.failed())
        checkHeap(footprints, checker);
    if (!checker.failed()) {
        const size_t wallPieces = pieces.size();
        pieces.insert(pieces.end(), footprints.begin(), footprints.end());
        checkPiecesHeap(
            pieces,
            [&](size_t i) {
                return i < wallPieces ? "polylines[" + std::to_string(pieceWalls[i]) + "]" : pieces[i].where;
            },
            checker);
    }
    return !checker.failed();
}

} // namespace arenalimits
