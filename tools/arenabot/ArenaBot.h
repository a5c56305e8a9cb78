#pragma once

// A test player for the shipped arenas. It follows the arena's route file
// (data/arenas/<name>.route.json) and steers the microbe only as a control
// scheme does: it writes the player controller's target heading and
// throttle and asks for the special move, nothing else.
//
// Route file:
//   { "capMinutes": 4, "seed": 7,
//     "route": [ { "action": "go", "x": 10, "y": -40, "radius": 4 }, ... ],
//     "popups": [ "TUTORIAL_CONTROLS", ... ] }   (tutorials: shown in this order)
// Points are in the arena file's coordinates (y down). Actions:
//   "go"     reach the point (within "radius", default 4)
//   "drain"  stay on the lymph node at the point until it is drained (or,
//            with "seconds", for that long: nodes that never drain)
//   "touch"  reach the neuron at the point and stay a moment on it
//   "wait"   hold near the point (or where the microbe is) until "until"
//            happens: "won" (the run ends won), "enabled" (the object at
//            the point is switched on), or for "seconds"
// On the way it keeps away from drones and hazards close by (pressed hard,
// it runs, dashing with its special move once it faces away), and wriggles
// free when it makes no headway.

#include <random>
#include <string>
#include <vector>

#include "Vec2.h"

class GameDirector;
class GameObject;

struct RouteStep {
    std::string action;
    cocos2d::Vec2 point; // world coordinates (y up)
    bool hasPoint = false;
    float radius = 4.0f;
    float seconds = 0.0f;
    std::string until;
};

struct Route {
    float capMinutes = 5.0f;
    unsigned int seed = 1;
    std::vector<RouteStep> steps;
    // Tutorial popups the run must show, in this order (others may come
    // between them).
    std::vector<std::string> popups;

    // False, with the reason, for a file that is missing or malformed.
    static bool load(const std::string& path, Route& route, std::string& error);
};

class ArenaBot {
public:
    ArenaBot(GameDirector& director, const Route& route);

    // One frame: reads where things are and writes the steering targets.
    void update(float dt);

    size_t stepIndex() const { return index; }
    bool finished() const { return index >= route.steps.size(); }
    std::string describeStep() const;

private:
    void advance();
    GameObject* objectNear(cocos2d::Vec2 point, int typeMask) const;
    cocos2d::Vec2 avoidance(cocos2d::Vec2 at) const;
    void steer(cocos2d::Vec2 at, cocos2d::Vec2 goal, float slowRadius);

    GameDirector& director;
    Route route;
    size_t index = 0;
    float stepTime = 0.0f;
    float heldFor = 0.0f;
    int targetId = 0; // the zone of the current step
    bool sawEnabled = false;
    std::mt19937 random;
    // Headway: the distance to the goal a while ago, and the wriggle.
    float checkTimer = 0.0f;
    float lastDistance = 1e9f;
    float wriggleTimer = 0.0f;
    float wriggleHeading = 0.0f;
    int lastHealth = -1;
};
