#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <rapidjson/fwd.h>

#include "world/GameObject.h"

struct Polyline;

// How far an arena file may go. Arenas are data a player can drop in, so
// the loader holds every document against these bounds before it reads
// anything from it: an arena beyond one of them is not loaded, and the
// reason names the value and where it stands.
//
// Each bound is the largest value the shipped arenas use times a margin
// (10 unless said otherwise), so every shipped arena and anything of its
// kind loads, while no number or count can make building an arena take
// more than a moment or run physics into values it can't hold. The bounds
// of each object kind's own keys, its count, and of heaps of bodies at one
// spot are in ArenaLimits.cpp. Heaps are judged by the bodies the loader's
// Specs make (GameObject::Spec::bodyReach), so no value an entry declares
// can hide what its body covers.
namespace arenalimits {

// An arena archive and its document: the game ships documents of under 20 KB.
constexpr size_t kMaxFileBytes = 1024 * 1024;

// Positions ("x", "y", "startX", "startY" and wall points), either axis:
// the shipped arenas stay within 410 units of the centre.
constexpr double kMaxCoordinate = 4100.0;
// Objects of one arena (87 in the shipped ones), and of each kind.
constexpr size_t kMaxObjects = 870;
// Wall outlines of one arena (7), corner points of one outline (152) and of
// all outlines together (192, and as many once smoothed), and the length
// of all walls together (3,228 units).
constexpr size_t kMaxPolylines = 70;
constexpr size_t kMaxPointsPerPolyline = 1520;
constexpr size_t kMaxPoints = 1920;
constexpr double kMaxWallLength = 32300.0;
// A wall of positive thickness thinner than this would be drawn from
// millions of tiny pieces; 0 or less is a thin, filled wall.
constexpr double kMinThickness = 0.1;
// Drones an arena can hold at once: the spawn points' concurrent limits and
// the bubble traps' drones together (41 in the shipped arenas). A spawn
// point without a concurrent limit counts as the drones its life limit
// lets live at once, and without either it could fill the arena.
constexpr double kMaxDrones = 410.0;
// Drones the spawn points of one arena may release per second together
// (18.8 in the shipped arenas), and the shortest spawn delay (0.4 s).
constexpr double kMaxSpawnRate = 188.0;
constexpr double kMinSpawnDelay = 0.04;
// Views: the shipped arenas show 48 to 120 units; a view smaller than the
// minimum would need millions of background pieces to fill the arena.
constexpr double kMinViewSize = 10.0;
constexpr double kMaxViewSize = 1200.0;

// True when the document (a JSON object) keeps every number and count
// within its bound; otherwise false with "<where>: <what>" in *problem,
// such as "objects[3] (DEBRIS): \"radius\" 1e+20 is outside 0..40".
bool check(const rapidjson::Value& document, std::string* problem);

// An object the loader made of the document's objects[index].
struct Made {
    size_t index = 0;
    const GameObject::Spec* spec = nullptr;
};

// A wall outline the loader made of the document's polylines[index].
struct MadeWall {
    size_t index = 0;
    const Polyline* polyline = nullptr;
};

// After check and the loader's parse: true when the walls as built (their
// points once smoothed: builtWallPoints) and the heaps of the bodies the
// Specs make cost the start and the physics step no more than the bounds
// allow; otherwise false with the problem, as check.
bool checkHeaps(const rapidjson::Value& document, const std::vector<Made>& made, const std::vector<MadeWall>& walls,
                std::string* problem);

} // namespace arenalimits
