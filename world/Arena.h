#pragma once

#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "Geometry.h"
#include "Ref.h"
#include "Types.h"
#include "Vec2.h"
#include "world/FixtureParams.h"
#include "world/GameObject.h"

struct Level;

// How the world view fits the window (the arena files spell the names).
enum class ViewFitPolicy : int { FIT_WIDTH = 0, FIT_HEIGHT = 1, FILL = 2, CROP = 3 };

// The arena's "cameraParams": how much of the world is in view.
struct CameraParams {
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    ViewFitPolicy fit = ViewFitPolicy::FILL;
    float cameraMaxZoomDelta = 0.0f;
};

// One wall outline of an arena file. The walls object draws and builds it;
// here it is only carried.
struct Polyline {
    std::vector<cocos2d::Vec2> points; // world units, in file order
    bool closed = false;               // the last point joins the first
    float thickness = 2.0f;
    bool internal = false; // at most one of internal and external
    bool external = false;
    float smoothFactor = 0.5f;
    float minEdgeLength = 0.0f;
    float minEdgeAngle = 0.0f; // radians
    cocos2d::Color4F colour;   // chosen by the loader
};

// One loaded arena: where the player starts, the Specs of everything it
// places (owned), its wall outlines (owned until the walls Spec takes
// them), bounds, camera set-up, bonus values and script. The arena makes
// nothing itself: the in-game scene reads it and asks each Spec to create
// its object, and keeps it for the run, so objects may keep pointers to
// their Specs.
//
// An arena whose archive could not be read says so with failed(); it has
// every field at its default.
class Arena : public cocos2d::Ref {
public:
    explicit Arena(Level* level);
    ~Arena() override;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // Takes the record (the arena owns it) and grows the bounds by its points.
    void addPolyline(Polyline* polyline);
    // Origin boundsMin, size boundsMax - boundsMin; negative before any point.
    cocos2d::Rect getBounds() const;
    cocos2d::Vec2 getStartPosition() const { return startPosition; }
    // Hands every wall outline to one walls Spec appended to `specs`, so the
    // walls are created last; nothing when there are no outlines.
    void addWallsSpec();

    // Marks the arena as not loaded, for the reason given.
    void setFailed(std::string reason);
    bool failed() const { return loadFailed; }
    const std::string& getFailureReason() const { return failureReason; }

    Level* level; // not owned
    cocos2d::Vec2 startPosition;
    std::vector<GameObject::Spec*> specs; // owned, in file order
    std::vector<Polyline*> polylines;     // owned while listed here
    std::string script;
    // 1 in the "greenish" arenas, which take other wall colours and shapes.
    int32_t environment = 0;
    CameraParams cameraParams;
    cocos2d::Vec2 boundsMin{2147483648.0f, 2147483648.0f};
    cocos2d::Vec2 boundsMax{-2147483648.0f, -2147483648.0f};
    int32_t timeBonusThreshold = 0;
    int32_t timeBonusPerSec = 0;
    int32_t healthBonus = 0;

private:
    bool loadFailed = false;
    std::string failureReason;
};

// One static body at params.position holding the outline as edge fixtures
// (physics values and filter bits from params). Null without a world; an
// outline of fewer than two points gives a body without fixtures.
//
// A closed outline of three or more points becomes a loop of one-sided
// edges with their neighbours set, so bodies slide along it without
// catching on the corners. One-sided edges stop bodies on one side only:
// the loop is turned so that it is solid from outside, or from inside when
// `solidInside` (the arena's outer wall, which keeps everything in). An
// open outline has two-sided edges, solid from both sides.
b2Body* createWallBody(b2World* world, const FixtureParams& params, const std::vector<b2Vec2>& points, bool closed,
                       bool solidInside = false);

// An open outline solid from both sides that bodies slide along without
// catching on its joins: every segment as two one-sided edges of opposite
// direction, each knowing its neighbours (the ends continue straight on).
// Null without a world; fewer than two points give a body without fixtures.
b2Body* createTwoWayWallBody(b2World* world, const FixtureParams& params, const std::vector<b2Vec2>& points);

// The edges those two make, in the order they make them (in the outline's
// coordinates): the walls and the arena limits both go by these.
std::vector<b2EdgeShape> wallEdges(const std::vector<b2Vec2>& points, bool closed, bool solidInside = false);
std::vector<b2EdgeShape> twoWayWallEdges(const std::vector<b2Vec2>& points);
