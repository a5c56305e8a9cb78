// The physics a frame sets off where Box2D's cost lies in its pairs: the
// worst frame of the director (main thread's processor time) against a
// bare b2World holding the same bodies, stepped once a frame.
//
// The world: a filled wall (one static body of 40 x 40 unit squares, made
// after the statics, so every pair a static meets walks the wall's list)
// and, per case:
//  - once / every: 100 open 6 x 6 statics tiled over the wall (about five
//    over a spot) and 700 sensor circles lying in it, which hold some
//    seven thousand contacts on the wall's list; the statics are switched
//    (their mask, as the game switches them) once, or every frame, 8
//    frames of 1/60 s;
//  - motion: 390 circles pulled into the wall from around it, pressing on
//    it, handed 0.1 s a frame (as the loop does after a slow frame) for
//    20 frames after a second of settling at 1/60 s.
// The bare side steps the same bodies once per frame, with nothing
// switched: the ratio says how many bare steps the game's worst frame
// costs. Runs of the two alternate.
//
// Run by hand from a Release build:
//   ./bench_physics_work [repeats [cases]]   (cases: once,every,motion)

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "BenchShared.h"
#include "Ref.h"
#include "gameplay/GameDirector.h"
#include "gameplay/GameWorldLayer.h"
#include "world/GameObjectManager.h"
#include "world/PhysicsGameObject.h"

namespace {

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class Body : public PhysicsGameObject {
public:
    using Spec = PhysicsGameObject::Spec;
    Body(GameDirector* director, const Spec& spec)
        : PhysicsGameObject(director, ObjectType::DEBRIS, ObjectTrait::COLLIDABLE, spec)
    {
    }
    bool wantsContactPoint() const override { return false; }
};

// What a case puts in the world, the same for both sides.
struct Piece {
    std::vector<std::vector<b2Vec2>> polygons; // empty: one circle
    float radius = 0.0f;
    b2Vec2 at;
    bool dynamic = false;
    FixtureParams params;
};

std::vector<Piece> buildCase(const std::string& name)
{
    std::vector<Piece> pieces;
    const bool motion = name == "motion";
    if (!motion) {
        for (int i = 0; i < 100; ++i) {
            Piece open;
            open.at = b2Vec2(-17.0f + 3.4f * static_cast<float>(i % 10), -17.0f + 3.4f * static_cast<float>(i / 10));
            open.polygons.push_back({{-3, -3}, {3, -3}, {3, 3}, {-3, 3}});
            open.params.categoryBits = 0x0200;
            open.params.maskBits = 0;
            pieces.push_back(open);
        }
    }
    Piece wall;
    wall.params.categoryBits = 0x0400;
    for (int x = -20; x < 20; ++x) {
        for (int y = -20; y < 20; ++y) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            wall.polygons.push_back({{fx, fy}, {fx + 1, fy}, {fx + 1, fy + 1}, {fx, fy + 1}});
        }
    }
    pieces.push_back(wall);
    if (!motion) {
        for (int i = 0; i < 700; ++i) {
            Piece sensor;
            sensor.dynamic = true;
            sensor.radius = 1.2f;
            sensor.at = b2Vec2(-19.0f + 1.45f * static_cast<float>(i % 27), -19.0f + 1.45f * static_cast<float>(i / 27));
            sensor.params.isSensor = true;
            sensor.params.categoryBits = 0x0010;
            sensor.params.maskBits = 0x0400;
            pieces.push_back(sensor);
        }
    } else {
        for (int i = 0; i < 390; ++i) {
            Piece drone;
            drone.dynamic = true;
            drone.radius = 0.5f;
            const float angle = 6.2831853f * static_cast<float>(i) / 130.0f;
            const float r = 22.0f + 1.2f * static_cast<float>(i / 130);
            drone.at = b2Vec2(r * std::cos(angle), r * std::sin(angle));
            pieces.push_back(drone);
        }
    }
    return pieces;
}

void pull(b2Body* body)
{
    if (body->GetType() == b2_dynamicBody && !body->GetFixtureList()->IsSensor())
        body->ApplyForceToCenter(-5.0f * body->GetPosition(), true);
}

struct Result {
    double worst = 0.0;
    int contacts = 0;
    int steps = 0;
};

Result runBare(const std::string& name, int frames, int settle)
{
    b2World world(b2Vec2(0, 0));
    world.SetAutoClearForces(false);
    std::vector<b2Body*> bodies;
    for (const Piece& piece : buildCase(name)) {
        b2BodyDef def;
        def.type = piece.dynamic ? b2_dynamicBody : b2_staticBody;
        def.position = piece.at;
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixture = fixtureDefOf(piece.params);
        if (piece.polygons.empty()) {
            b2CircleShape circle;
            circle.m_radius = piece.radius;
            fixture.shape = &circle;
            body->CreateFixture(&fixture);
        }
        for (const auto& points : piece.polygons) {
            b2PolygonShape polygon;
            polygon.Set(points.data(), static_cast<int32>(points.size()));
            fixture.shape = &polygon;
            body->CreateFixture(&fixture);
        }
        bodies.push_back(body);
    }
    Result result;
    for (int i = 0; i < settle + frames; ++i) {
        const double before = threadSeconds();
        for (b2Body* body : bodies)
            pull(body);
        world.Step(GameDirector::kStep, 8, 5);
        world.ClearForces();
        if (i >= settle)
            result.worst = std::max(result.worst, threadSeconds() - before);
    }
    result.contacts = world.GetContactCount();
    return result;
}

Result runGame(const std::string& name, int frames, int settle)
{
    auto world = std::make_unique<b2World>(b2Vec2(0, 0));
    GameWorldLayer* layer = GameWorldLayer::create();
    layer->retain();
    auto director = std::make_unique<GameDirector>();
    director->init(nullptr, layer, world.get());
    GameObjectManager* manager = director->getObjectManager();
    std::vector<PhysicsGameObject*> statics;
    std::vector<b2Body*> bodies;
    for (const Piece& piece : buildCase(name)) {
        Body::Spec spec(cocos2d::Vec2(piece.at.x, piece.at.y));
        spec.dynamic = piece.dynamic;
        if (piece.polygons.empty())
            spec.addCircleFixture(piece.radius, cocos2d::Color4B::WHITE, piece.params);
        for (const auto& points : piece.polygons) {
            std::vector<cocos2d::Vec2> vertices;
            for (const b2Vec2& p : points)
                vertices.emplace_back(p.x, p.y);
            spec.addPolygonFixture(vertices, cocos2d::Color4B::WHITE, piece.params);
        }
        auto* object = static_cast<PhysicsGameObject*>(manager->getObject(manager->createObject<Body>(spec)));
        if (piece.params.categoryBits == 0x0200)
            statics.push_back(object);
        if (object->getBody())
            bodies.push_back(object->getBody());
    }
    const bool motion = name == "motion";
    Result result;
    bool shut = false;
    for (int i = 0; i < settle + frames; ++i) {
        const bool timed = i >= settle;
        if (timed && !motion && (i == settle || name == "every")) {
            shut = !shut;
            for (PhysicsGameObject* block : statics)
                block->setCollisionMask(shut ? 0xFFFF : 0);
        }
        const double before = threadSeconds();
        for (b2Body* body : bodies)
            pull(body);
        director->update(timed && motion ? 0.1f : GameDirector::kStep);
        if (timed) {
            result.worst = std::max(result.worst, threadSeconds() - before);
            result.steps += director->getFrameSteps();
        }
    }
    result.contacts = world->GetContactCount();
    director.reset();
    layer->release();
    world.reset();
    cocos2d::AutoreleasePool::getCurrentPool()->clear();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    std::vector<std::string> cases = {"once", "every", "motion"};
    if (argc > 2) {
        cases.clear();
        std::string list = argv[2];
        for (size_t at = 0; at <= list.size();) {
            const size_t comma = std::min(list.find(',', at), list.size());
            cases.push_back(list.substr(at, comma - at));
            at = comma + 1;
        }
    }
    std::printf("Worst frame, main thread's processor time (ms), %d repeats; load average %s\n", repeats,
                bench::loadAverage().c_str());
    std::printf("%-7s %9s %9s %9s %9s %7s %7s\n", "case", "bare", "game", "contacts", "contacts", "steps", "ratio");
    for (const std::string& name : cases) {
        const bool motion = name == "motion";
        const int frames = motion ? 20 : 8;
        const int settle = motion ? 60 : 300;
        std::vector<double> bare, game, ratios;
        Result lastBare, lastGame;
        for (int r = 0; r < repeats; ++r) {
            lastBare = runBare(name, frames, settle);
            lastGame = runGame(name, frames, settle);
            bare.push_back(lastBare.worst * 1e3);
            game.push_back(lastGame.worst * 1e3);
            ratios.push_back(lastGame.worst / lastBare.worst);
        }
        std::printf("%-7s %9.2f %9.2f %9d %9d %7d %7.2f\n", name.c_str(), bench::median(bare), bench::median(game), lastBare.contacts,
                    lastGame.contacts, lastGame.steps, bench::median(ratios));
    }
    std::printf("load average at end: %s\n", bench::loadAverage().c_str());
    return 0;
}
