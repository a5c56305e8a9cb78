/*
 * Reads a JSON route into a list of steps and plays it frame by frame, writing a heading and a
 * throttle to the player's controller. Each update steers toward the current step's point and,
 * once that step's condition holds, moves the index on and clears the timers and the target kept
 * for it. Steering blends the pull of the goal with a push away from nearby dangers; a strong push
 * overrides the goal, and so does a running wriggle. Points are negated in y on loading and again
 * for printing, so everything in between works in world coordinates.
 */
#include "tools/arenabot/ArenaBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>

#include "gameplay/GameDirector.h"
#include "objects/Debris.h"
#include "objects/Player.h"
#include "objects/PlayerController.h"
#include "objects/SpecialZone.h"
#include "world/GameObjectManager.h"

using cocos2d::Vec2;

namespace {

constexpr float kPi = 3.14159265f;
// Drones and hazards closer than this push the bot away.
constexpr float kAvoidRadius = 14.0f;

float number(const rapidjson::Value& v, const char* key, float fallback)
{
    // HasMember comes first because RapidJSON asserts when operator[] gets an absent key. A value
    // that is no number also gives the fallback, without an error.
    return v.HasMember(key) && v[key].IsNumber() ? static_cast<float>(v[key].GetDouble()) : fallback;
}

// The heading (0 facing up, counter-clockwise) that faces along `d`.
float headingOf(Vec2 d) { return std::atan2(-d.x, d.y); }

} // namespace

// Steps and popups are appended as they are read, so after a false return `route` may already hold
// those that came before the bad entry.
bool Route::load(const std::string& path, Route& route, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "no route file " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("route") || !doc["route"].IsArray()) {
        error = path + " is no route document";
        return false;
    }
    route.capMinutes = number(doc, "capMinutes", route.capMinutes);
    route.seed = static_cast<unsigned int>(number(doc, "seed", 1.0f));
    if (doc.HasMember("popups") && doc["popups"].IsArray())
        for (const auto& key : doc["popups"].GetArray())
            if (key.IsString())
                route.popups.push_back(key.GetString());
    for (const auto& entry : doc["route"].GetArray()) {
        RouteStep step;
        if (!entry.IsObject() || !entry.HasMember("action") || !entry["action"].IsString()) {
            error = path + ": a step without an action";
            return false;
        }
        step.action = entry["action"].GetString();
        if (step.action != "go" && step.action != "drain" && step.action != "touch" && step.action != "wait") {
            error = path + ": unknown action " + step.action;
            return false;
        }
        step.hasPoint = entry.HasMember("x") && entry.HasMember("y");
        // The file's y points down and the world's up: x 10, y -40 becomes (10, 40).
        step.point = Vec2(number(entry, "x", 0.0f), -number(entry, "y", 0.0f));
        step.radius = number(entry, "radius", step.action == "touch" ? 2.0f : 4.0f);
        step.seconds = number(entry, "seconds", 0.0f);
        if (entry.HasMember("until") && entry["until"].IsString())
            step.until = entry["until"].GetString();
        // Only a wait can do without a point; it then holds wherever the player is.
        if (!step.hasPoint && step.action != "wait") {
            error = path + ": a " + step.action + " step needs x and y";
            return false;
        }
        route.steps.push_back(step);
    }
    return true;
}

// The route is copied but the director is held by reference, so it must outlive the bot. Seeding
// from the route gives the same sequence of wriggle angles for the same seed.
ArenaBot::ArenaBot(GameDirector& director_, const Route& route_)
    : director(director_), route(route_), random(route_.seed)
{
}

std::string ArenaBot::describeStep() const
{
    if (finished())
        return "route done";
    const RouteStep& step = route.steps[index];
    std::ostringstream text;
    text << "step " << index + 1 << " (" << step.action;
    if (step.hasPoint)
        text << " " << step.point.x << ", " << -step.point.y;
    text << ")";
    return text.str();
}

void ArenaBot::advance()
{
    // TESSIVAR_BOT_TRACE=1 shows the bot's progress while a route is tuned.
    static const bool trace = std::getenv("TESSIVAR_BOT_TRACE") != nullptr;
    // Printed before the index moves, so that the text names the step just finished.
    if (trace)
        std::printf("  %s done in %.1f s\n", describeStep().c_str(), stepTime);
    ++index;
    stepTime = 0.0f;
    heldFor = 0.0f;
    targetId = 0;
    sawEnabled = false;
    // A huge last distance makes the new step's first headway check count as progress. A wriggle
    // still running is not cleared and carries on into the new step.
    lastDistance = 1e9f;
    checkTimer = 0.0f;
}

GameObject* ArenaBot::objectNear(Vec2 point, int typeMask) const
{
    GameObject* best = nullptr;
    float bestDistance = 1e9f;
    for (const auto& [id, object] : director.getObjectManager()->getObjects()) {
        if (!(object->getType() & typeMask))
            continue;
        const float d = object->getPosition().distance(point);
        if (d < bestDistance) {
            bestDistance = d;
            best = object;
        }
    }
    // With no match the distance is still 1e9, so this also gives null when nothing fits the mask.
    return bestDistance < 6.0f ? best : nullptr;
}

// Away from every drone, spiky piece and unpopped trap close by, stronger
// the closer it is.
Vec2 ArenaBot::avoidance(Vec2 at) const
{
    Vec2 push;
    for (const auto& [id, object] : director.getObjectManager()->getObjects()) {
        const int type = object->getType();
        float reach = 0.0f;
        if (type == ObjectType::DRONE)
            reach = kAvoidRadius;
        else if (type == ObjectType::BUBBLE_TRAP)
            reach = object->getRadius() + 5.0f;
        else if (auto* debris = dynamic_cast<Debris*>(object); debris && debris->getSpec().isSpiky)
            reach = debris->getRadius() + 5.0f;
        if (reach <= 0.0f)
            continue;
        const Vec2 away = at - object->getPosition();
        const float d = away.length();
        // A unit vector away, scaled from 0 at the edge of the reach to nearly 1 at the centre: a
        // drone 7 units off with a reach of 14 adds 0.5. Pushes add up, so dangers on opposite
        // sides can cancel out. The lower limit keeps the division away from zero.
        if (d < reach && d > 0.01f)
            push += away * ((reach - d) / reach / d);
    }
    return push;
}

void ArenaBot::steer(Vec2 at, Vec2 goal, float slowRadius)
{
    Player* player = director.getPlayer();
    PlayerController* controller = player ? player->getController() : nullptr;
    if (!controller)
        return;
    Vec2 toGoal = goal - at;
    const float distance = toGoal.length();
    Vec2 direction = distance > 0.01f ? toGoal / distance : Vec2();
    const Vec2 push = avoidance(at);
    // Pressed hard: forget the goal and run, veering to one side so that
    // the chaser overshoots.
    if (push.length() > 0.45f) {
        // A lone drone brings the bot here at under 7.7 units, as (14 - 7.7) / 14 = 0.45, and the
        // dash below needs it under 2.8. The veer is 0.5 radians, about 29 degrees.
        controller->targetHeading = headingOf(push.getNormalized().rotateByAngle(Vec2(), 0.5f));
        controller->targetThrottle = 1.0f;
        // The special move is a dash along the facing: only once facing away.
        if (push.length() > 0.8f &&
            std::fabs(wrapHeadingError(controller->targetHeading - controller->getBodyAngle())) < 0.5f)
            controller->triggerSpecialAction();
        return;
    }
    // The push is at most 0.45 here, so doubled it stays below the unit pull of the goal and bends
    // the path without reversing it. On the goal itself the pull is zero and the push alone
    // decides.
    direction += push * 2.0f;
    // Comes after the run from danger, so a wriggle replaces the goal and mild dodging but never
    // the escape.
    if (wriggleTimer > 0.0f) {
        controller->targetHeading = wriggleHeading;
        controller->targetThrottle = 1.0f;
        return;
    }
    if (direction.length() < 0.05f) {
        controller->targetThrottle = 0.0f;
        return;
    }
    controller->targetHeading = headingOf(direction);
    // Slow down on arrival; keep the throttle up while dodging.
    const float arrive = slowRadius > 0.0f ? std::clamp(distance / slowRadius, 0.15f, 1.0f) : 1.0f;
    // A push of 0.3 keeps the throttle at 0.6 or more, even where arrival alone would bring it
    // down to 0.15.
    controller->targetThrottle = std::max(arrive, std::min(1.0f, push.length() * 2.0f));
    // Ease off when heading far from the facing: turn first, then go.
    const float error = std::fabs(wrapHeadingError(controller->targetHeading - controller->getBodyAngle()));
    if (error > kPi * 0.6f)
        controller->targetThrottle *= 0.3f;
}

void ArenaBot::update(float dt)
{
    Player* player = director.getPlayer();
    if (!player || director.getState() != GameState::PLAYING)
        return;
    const Vec2 at = player->getPosition();
    static const bool trace = std::getenv("TESSIVAR_BOT_TRACE") != nullptr;
    if (trace && player->getHealth() != lastHealth) {
        std::printf("    health %d at %.1f, %.1f (%s)\n", player->getHealth(), at.x, -at.y, describeStep().c_str());
        lastHealth = player->getHealth();
    }
    // Compares half-second counts before and after this frame, so it must run before stepTime
    // grows: going from 0.49 to 0.51 turns 0 into 1 and prints.
    if (std::getenv("TESSIVAR_BOT_TRACE_POS") && int((stepTime + dt) * 2) != int(stepTime * 2))
        std::printf("    at %.1f, %.1f\n", at.x, -at.y);
    stepTime += dt;
    wriggleTimer = std::max(0.0f, wriggleTimer - dt);

    if (finished()) {
        steer(at, at, 0.0f); // stay put, dodging
        return;
    }
    const RouteStep& step = route.steps[index];
    // Without a point the goal is the current position, so the distance is zero and the headway
    // check never starts a wriggle.
    const Vec2 goal = step.hasPoint ? step.point : at;

    // No headway for a while: a short burst in a random direction.
    checkTimer += dt;
    if (checkTimer >= 2.5f) {
        const float distance = goal.distance(at);
        // Going from 20 to 19 units in one interval gains less than 2 and starts a wriggle;
        // drifting away does too. Near the goal the check stays quiet, so holding a position is
        // not disturbed.
        if (distance > step.radius + 1.0f && lastDistance - distance < 2.0f) {
            std::uniform_real_distribution<float> angle(-kPi, kPi);
            wriggleHeading = angle(random);
            wriggleTimer = 0.6f;
        }
        lastDistance = distance;
        checkTimer = 0.0f;
    }

    if (step.action == "go") {
        steer(at, goal, 0.0f);
        if (at.distance(goal) < step.radius)
            advance();
    } else if (step.action == "touch") {
        steer(at, goal, 3.0f);
        if (at.distance(goal) < step.radius) {
            // Leaving the radius does not reset this, so separate short visits add up.
            heldFor += dt;
            if (heldFor > 0.3f)
                advance();
        }
    } else if (step.action == "drain") {
        // The id is kept instead of the pointer and looked up again every frame, so no pointer to
        // a zone is held between frames.
        if (targetId == 0)
            if (GameObject* zone = objectNear(goal, ObjectType::SPECIAL_ZONE))
                targetId = static_cast<int>(zone->getId());
        auto* zone = dynamic_cast<SpecialZone*>(director.getObjectManager()->getObject(targetId));
        steer(at, goal, 5.0f);
        if (at.distance(goal) < 3.0f)
            heldFor += dt;
        // A node still asleep (switched off until the script wakes it) is
        // waited for; one switched off after it was seen awake is drained.
        sawEnabled = sawEnabled || (zone && zone->isEnabled());
        const bool timed = step.seconds > 0.0f;
        // A null zone ends the step at once, even a timed one. With "seconds" only the time spent
        // within 3 units of the point counts; zone state and health are then ignored.
        if (!zone || (timed ? heldFor >= step.seconds : (sawEnabled && !zone->isEnabled()) || zone->getHealth() <= 0.0f))
            advance();
    } else { // wait
        steer(at, goal, 6.0f);
        bool done = false;
        if (step.until == "won")
            done = director.getState() == GameState::WON;
        else if (step.until == "enabled") {
            // All bits set, so an object of any nonzero type qualifies, provided the nearest is
            // within 6 units.
            GameObject* object = objectNear(goal, ~0);
            done = object && object->isEnabled();
        } else
            done = stepTime >= step.seconds;
        if (done)
            advance();
    }
}
