// The parsers of the arena document's entries: objects, wall outlines and
// camera parameters.

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include <rapidjson/document.h>

#include "Log.h"

#include "resources/Shapes.h"
#include "world/ArenaJson.h"
#include "world/ArenaLoader.h"
#include "world/GameObject.h"
#include "world/ShapeCache.h"

using rapidjson::Value;
using namespace arenajson;

namespace {

// Degrees in the files, radians in the world.
constexpr float kRadiansPerDegree = 0.017453292f;

// Collision bits: an arena object's category is its type bit.
constexpr uint16_t kPlayerBit = ObjectType::PLAYER;
constexpr uint16_t kGravitonBit = ObjectType::GRAVITON;
constexpr uint16_t kDroneBit = ObjectType::DRONE;
constexpr uint16_t kSpecialZoneBit = ObjectType::SPECIAL_ZONE;
constexpr uint16_t kSensorBit = ObjectType::SENSOR;
constexpr uint16_t kArenaBit = ObjectType::ARENA;
// Statics stop the player, debris, gravitons, drones, bubble traps, other
// statics and pickups.
constexpr uint16_t kStaticMask = ObjectType::PLAYER | ObjectType::DEBRIS | ObjectType::GRAVITON
    | ObjectType::DRONE | ObjectType::BUBBLE_TRAP | ObjectType::ARENA | ObjectType::PICKUP;

cocos2d::Color4F rgb(int r, int g, int b, float alpha)
{
    return cocos2d::Color4F(r / 255.0f, g / 255.0f, b / 255.0f, alpha);
}

// A circle is made only with a radius Box2D can take.
void addCircle(PhysicsGameObject::Spec& spec, float radius, cocos2d::Color4B colour, const FixtureParams& params)
{
    if (radius > 0.0f)
        spec.addCircleFixture(radius, colour, params);
}

Shape* findShape(const std::string& fileName)
{
    static Shape* const shapes[] = {
        &SHAPE_STATIC_HEX_SMALL, &SHAPE_STATIC_HEX_SMALL_GREEN, &SHAPE_STATIC_HEX_CALCIFIED_SMALL,
        &SHAPE_STATIC_HEX_CALCIFIED_SMALL_GREEN, &SHAPE_STATIC_HEX_BIG, &SHAPE_STATIC_HEX_BIG_GREEN,
        &SHAPE_STATIC_HEX_CALCIFIED_BIG, &SHAPE_STATIC_HEX_CALCIFIED_BIG_GREEN, &SHAPE_STATIC_RECTANGLE,
        &SHAPE_STATIC_RECTANGLE_GREEN, &SHAPE_STATIC_RECTANGLE_CALCIFIED, &SHAPE_STATIC_RECTANGLE_CALCIFIED_GREEN,
        &SHAPE_STATIC_FOG, &SHAPE_STATIC_BG_PARTICLE, &SHAPE_STATIC_VEINS, &SHAPE_STATIC_NEURON_NODE_SMALL,
        &SHAPE_STATIC_NEURON_NODE_BIG, &SHAPE_STATIC_NEURON_UNIPOLAR, &SHAPE_STATIC_NEURON_CONNECTION,
        &SHAPE_STATIC_NEURON_CONNECTION_V2, &SHAPE_FOG_BIG_1, &SHAPE_FOG_BIG_2, &SHAPE_FOG_MEDIUM_1,
        &SHAPE_FOG_SMALL_1, &SHAPE_FOG_SMALL_2, &SHAPE_FOG_SMALL_3, &SHAPE_FOG_SMALL_4,
    };
    for (Shape* shape : shapes) {
        if (shape->name == fileName)
            return shape;
    }
    return nullptr;
}

// The look of a STATIC entry's "shape": its outline file (empty: none), and
// the z-order and colour it brings.
struct StaticLook {
    std::string file;
    int zOrder = 40;
    cocos2d::Color3B colour;
};

StaticLook staticLook(const std::string& shape, bool dynamic, bool green, float radius, FixtureParams& params,
                      StaticObjectSpec& spec)
{
    StaticLook look;
    // Dynamic obstacles are plain; static ones calcified. Green arenas have
    // their own colouring.
    auto variant = [&](const char* stem, const char* size) {
        std::string file = std::string(stem) + (dynamic ? "" : "_calcified") + size;
        return file + (green ? "_green.json" : ".json");
    };
    if (shape == "hex") {
        look.file = variant("static_hex", radius > 12.0f ? "_big" : "_small");
        params.density = 0.9f;
    } else if (shape == "rectangle") {
        look.file = variant("static_rectangle", "");
        params.density = 0.75f;
        spec.angularDamping = 0.4f;
    } else if (shape == "fog above") {
        look = {"static_fog.json", 50, cocos2d::Color3B(207, 157, 194)};
    } else if (shape == "fog below") {
        look = {"static_bg_particle.json", 10, cocos2d::Color3B(167, 117, 154)};
    } else if (shape == "bg particle above") {
        look = {"static_bg_particle.json", 15, cocos2d::Color3B(167, 117, 154)};
    } else if (shape == "veins") {
        look = {"static_veins.json", 11, {}};
    } else if (shape == "neuron node 5-way" || shape == "neuron node small") {
        look = {"static_neuron_node_small.json", 11, {}};
    } else if (shape == "neuron node 6-way" || shape == "neuron node big") {
        look = {"static_neuron_node_big.json", 11, {}};
    } else if (shape == "neuron unipolar") {
        look = {"static_neuron_unipolar.json", 10, {}};
    } else if (shape == "neuron connection") {
        look = {"static_neuron_connection.json", 10, {}};
    } else if (shape == "neuron connection v2") {
        look = {"static_neuron_connection_v2.json", 10, {}};
    } else if (shape == "fog_big_1" || shape == "fog_big_2" || shape == "fog_medium_1" || shape == "fog_small_1"
               || shape == "fog_small_2" || shape == "fog_small_3" || shape == "fog_small_4") {
        look = {shape + ".json", 50, {}};
    }
    return look;
}

} // namespace

cocos2d::Vec2 ArenaLoader::parsePosition(const Value& entry)
{
    const float y = number(entry, "y");
    const float x = number(entry, "x");
    return cocos2d::Vec2(x, -y);
}

CameraParams ArenaLoader::parseCameraParams(const Value& value)
{
    CameraParams params;
    params.viewWidth = number(value, "viewWidth");
    params.viewHeight = number(value, "viewHeight");
    const std::string fit = string(value, "viewFitPolicy");
    if (fit == "FIT_WIDTH")
        params.fit = ViewFitPolicy::FIT_WIDTH;
    else if (fit == "FIT_HEIGHT")
        params.fit = ViewFitPolicy::FIT_HEIGHT;
    else if (fit == "CROP")
        params.fit = ViewFitPolicy::CROP;
    else
        params.fit = ViewFitPolicy::FILL;
    params.cameraMaxZoomDelta = number(value, "cameraMaxZoomDelta");
    return params;
}

Polyline* ArenaLoader::parsePolyline(const Value& entry, const Arena& arena)
{
    auto polyline = std::make_unique<Polyline>();
    if (const Value* points = member(entry, "points"); points && points->IsArray()) {
        for (const Value& point : points->GetArray()) {
            if (point.IsObject()) // anything else is no point
                polyline->points.push_back(parsePosition(point));
        }
    }
    polyline->closed = flag(entry, "close");
    readNumber(entry, "thickness", polyline->thickness);
    std::string wallType;
    if (readString(entry, "wallType", wallType)) {
        polyline->internal = wallType == "internal";
        polyline->external = wallType == "external";
    }
    readNumber(entry, "smoothFactor", polyline->smoothFactor);
    readNumber(entry, "minEdgeLength", polyline->minEdgeLength);
    float minEdgeAngle = 0.0f;
    if (readNumber(entry, "minEdgeAngle", minEdgeAngle))
        polyline->minEdgeAngle = minEdgeAngle * kRadiansPerDegree;

    const bool green = arena.environment == 1;
    if (polyline->internal || (!polyline->external && polyline->closed))
        polyline->colour = green ? rgb(187, 168, 36, 0.66f) : rgb(248, 143, 172, 0.66f);
    else if (polyline->external)
        polyline->colour = green ? rgb(124, 124, 38, 1.0f) : rgb(149, 51, 95, 1.0f);
    else
        polyline->colour = green ? rgb(200, 222, 51, 1.0f) : rgb(0, 0, 0, 0.0f);
    return polyline.release();
}

SensorSpec* ArenaLoader::parseSensor(const Value& entry, const Arena&)
{
    auto spec = std::make_unique<SensorSpec>();
    spec->position = parsePosition(entry);
    FixtureParams params;
    params.isSensor = true;
    params.categoryBits = kSensorBit;
    cocos2d::Color4B colour;
    const std::string interactsWith = string(entry, "interactsWith");
    if (interactsWith == "PLAYER") {
        params.maskBits = kPlayerBit;
        colour = cocos2d::Color4B(0, 255, 0, 96);
    } else if (interactsWith == "ENEMY") {
        params.maskBits = kDroneBit;
        colour = cocos2d::Color4B(255, 0, 0, 96);
    } else if (interactsWith == "PLAYER + ENEMY") {
        params.maskBits = kPlayerBit | kDroneBit;
        colour = cocos2d::Color4B(0, 0, 255, 96);
    } else {
        params.maskBits = 0xFFFF;
        colour = cocos2d::Color4B(128, 128, 128, 96);
    }
    const float radius = number(entry, "radius");
    spec->isVisible = flag(entry, "isVisible");
    spec->enabled = flag(entry, "isEnabled");
    addCircle(*spec, radius, colour, params);
    spec->setTexture("sensor.webp", cocos2d::Size(2.6f * radius, 2.6f * radius), cocos2d::Vec2(0.5f, 0.5f));
    return spec.release();
}

StaticObjectSpec* ArenaLoader::parseStaticObject(const Value& entry, const Arena& arena)
{
    auto spec = std::make_unique<StaticObjectSpec>();
    spec->position = parsePosition(entry);
    spec->linearDamping = 0.25f;
    spec->angularDamping = 0.3f;
    FixtureParams params;
    params.categoryBits = kArenaBit;
    params.maskBits = kStaticMask;

    spec->dynamic = flag(entry, "isDynamic");
    params.bodyType = spec->dynamic ? 2 : 0;
    readFlag(entry, "isVisible", spec->isVisible);
    readFlag(entry, "isEnabled", spec->enabled);
    float angle = 0.0f;
    if (readNumber(entry, "angle", angle))
        spec->angle = -(angle * kRadiansPerDegree);
    int opacity = 0;
    if (readInt(entry, "opacity", opacity) && opacity >= 1 && opacity <= 254)
        spec->opacity = static_cast<uint8_t>(opacity);
    const std::string shapeName = string(entry, "shape");
    float radius = number(entry, "radius");
    const float width = number(entry, "width");
    const float height = number(entry, "height");
    if (radius == 0.0f && (width == 0.0f || height == 0.0f))
        radius = 10.0f;

    const StaticLook look = staticLook(shapeName, spec->dynamic, arena.environment == 1, radius, params, *spec);
    if (look.file.empty())
        return spec.release(); // an unknown shape: no fixtures, no texture
    spec->zOrder = look.zOrder;
    spec->colour = look.colour;
    Shape* shape = findShape(look.file);
    if (!shape)
        return spec.release();
    ShapeCache::getInstance()->load(shape, params);
    ShapeCache::getInstance()->applyShape(shape, *spec);

    // Sized by diameter, or by box when there is no radius. A shape that
    // could not be read has no size to scale from: the entry then keeps no
    // fixtures rather than scaling by infinity.
    const cocos2d::Size size = spec->contentSize;
    float sx = 0.0f, sy = 0.0f;
    if (radius > 0.0f) {
        const float largest = std::fmax(size.width, size.height);
        sx = sy = largest > 0.0f ? 2.0f * radius / largest : 0.0f;
    } else if (size.width > 0.0f && size.height > 0.0f) {
        sx = width / size.width;
        sy = height / size.height;
    }
    if (sx > 0.0f && sy > 0.0f && std::isfinite(sx) && std::isfinite(sy)) {
        spec->scale(sx, sy);
    } else {
        spec->fixtures.clear();
        spec->bounds = cocos2d::Rect();
    }
    return spec.release();
}

DebrisSpec* ArenaLoader::parseDebris(const Value& entry, const Arena&)
{
    auto spec = std::make_unique<DebrisSpec>();
    spec->position = parsePosition(entry);
    readNumber(entry, "radius", spec->radius);
    std::string splitType;
    if (!readString(entry, "splitType", splitType)) {
        spec->splitCount = 6;
        spec->splitWithCentre = true;
    } else {
        static const struct {
            const char* text;
            int count;
            bool centre;
        } splits[] = {{"0", 0, false}, {"3", 3, false},  {"4", 4, false}, {"1+3", 4, true},
                      {"1+4", 5, true}, {"1+5", 6, true}, {"1+6", 7, true}};
        for (const auto& split : splits) {
            if (splitType == split.text) {
                spec->splitCount = split.count;
                spec->splitWithCentre = split.centre;
            }
        }
    }
    readFlag(entry, "isSpiky", spec->isSpiky);
    return spec.release();
}

GravitonSpec* ArenaLoader::parseGraviton(const Value& entry, const Arena&)
{
    auto spec = std::make_unique<GravitonSpec>();
    spec->position = parsePosition(entry);
    GravitonControllerSpec pull;
    pull.power = number(entry, "power");
    pull.falloffFactor = number(entry, "falloffFactor");
    pull.influenceRadius = number(entry, "influenceRadius");
    GravityBurstControllerSpec burst;
    readNumber(entry, "burstInitialDelay", burst.burstInitialDelay);
    // A missing burst value reads 0, not the description's default.
    burst.burstDelay = number(entry, "burstDelay");
    burst.burstPower = number(entry, "burstPower");
    burst.burstDecayFactor = number(entry, "burstDecayFactor");
    burst.burstDuration = number(entry, "burstDuration");
    burst.burstExpandFactor = number(entry, "burstExpandFactor");
    burst.burstFalloffFactor = number(entry, "burstFalloffFactor");
    burst.burstRadius = number(entry, "burstRadius");
    // Without a radius or a duration a burst can't run (with no duration
    // it would never end): such a graviton only pulls.
    if (burst.burstDelay > 0.0f && (burst.burstRadius <= 0.0f || burst.burstDuration <= 0.0f))
        cocos2d::log("Graviton at (%g, %g): bursts need a radius and a duration above 0; it gets none",
                     spec->position.x, -spec->position.y);

    FixtureParams params;
    params.friction = 1.0f;
    params.categoryBits = kGravitonBit;
    spec->dynamic = flag(entry, "isDynamic");
    params.bodyType = spec->dynamic ? 2 : 0;
    addCircle(*spec, number(entry, "radius"), cocos2d::Color4B(255, 255, 255, 255), params);
    readFlag(entry, "isEnabled", spec->enabled);
    spec->linearDamping = 0.2f;
    spec->angularDamping = 0.2f;
    spec->controllerSpec = pull;
    spec->burstSpec = burst;
    return spec.release();
}

SpecialZoneSpec* ArenaLoader::parseSpecialZone(const Value& entry, const Arena&)
{
    auto spec = std::make_unique<SpecialZoneSpec>();
    spec->position = parsePosition(entry);
    spec->health = number(entry, "health");
    spec->regenSpeed = number(entry, "regenSpeed");
    spec->wakeUpDelay = number(entry, "wakeUpDelay");
    spec->finishBonus = integer(entry, "finishBonus");
    spec->radius = number(entry, "radius");
    spec->pointBonus = number(entry, "pointBonus");
    readFlag(entry, "isEnabled", spec->enabled);
    FixtureParams params;
    params.isSensor = true;
    params.categoryBits = kSpecialZoneBit;
    params.maskBits = kPlayerBit;
    addCircle(*spec, spec->radius, cocos2d::Color4B(0, 220, 0, 0), params);
    return spec.release();
}

BubbleTrapSpec* ArenaLoader::parseBubbleTrap(const Value& entry, const Arena&)
{
    const cocos2d::Vec2 position = parsePosition(entry);
    auto spec = std::make_unique<BubbleTrapSpec>(position.x, position.y,
                                                 std::unique_ptr<DroneSpec>(makeDroneSpec(string(entry, "droneType"))));
    spec->count = integer(entry, "count");
    spec->ruptureThreshold = number(entry, "ruptureThreshold");
    readFlag(entry, "isSpiky", spec->isSpiky);
    readNumber(entry, "enablingDelay", spec->enablingDelay);
    readNumber(entry, "radiusPadding", spec->radiusPadding);
    readInt(entry, "bonusPoints", spec->bonusPoints);
    readNumber(entry, "lifeLimit", spec->lifeLimit);
    return spec.release();
}

SpawnPointSpec* ArenaLoader::parseSpawnPoint(const Value& entry, const Arena&)
{
    const cocos2d::Vec2 position = parsePosition(entry);
    auto spec = std::make_unique<SpawnPointSpec>(position.x, position.y,
                                                 std::unique_ptr<DroneSpec>(makeDroneSpec(string(entry, "droneType"))));
    spec->concurrentCountLimit = integer(entry, "concurentCountLimit"); // the files spell it so
    spec->spawnDelay = number(entry, "spawnDelay");
    readFlag(entry, "isEnabled", spec->enabled);
    readInt(entry, "totalLimit", spec->totalLimit);
    readNumber(entry, "initialDelay", spec->initialDelay);
    readNumber(entry, "lifeLimit", spec->lifeLimit);
    return spec.release();
}
