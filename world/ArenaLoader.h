#pragma once

#include <functional>
#include <map>
#include <string>

#include <rapidjson/fwd.h>

#include "Vec2.h"
#include "world/Arena.h"
#include "world/ObjectSpecs.h"

struct Level;

// Reads a level's arena archive into an Arena of Specs. The archive (a
// ".bin" file found through the "arenas" search path) is a zip holding one
// member of its own name, protected with a password derived from that name;
// the member is the arena's JSON document.
//
// Every object entry goes to the parser registered for its "type"; an
// entry of any other type is skipped with a log line. Values of the wrong
// JSON type count as missing.
class ArenaLoader {
public:
    using ObjectParser = std::function<GameObject::Spec*(const rapidjson::Value& entry, const Arena& arena)>;

    virtual ~ArenaLoader() = default;

    // Fills the parser registry the first time; later calls do nothing.
    static void registerObjectParsers();
    // A new, autoreleased arena; never null. When the archive can't be
    // found or read, or its text is no arena document, the arena says so
    // (failed()) with every field at its default, and the reason is logged.
    static Arena* load(Level* level);
    // Applies an arena document to `arena`; false (and `arena` untouched)
    // when the text is not a JSON object or goes beyond the arena limits
    // (world/ArenaLimits.h), with the reason in *error.
    static bool parseDocument(const std::string& text, Arena& arena, std::string* error = nullptr);
    // The archive password of a file name (same length as the name).
    static std::string fileKeyFromName(std::string fileName);

    // ---- entries (each returns a new Spec or record the caller owns) ----
    // "x" and "y" with y turned upwards: (x, -y).
    static cocos2d::Vec2 parsePosition(const rapidjson::Value& entry);
    static Polyline* parsePolyline(const rapidjson::Value& entry, const Arena& arena);
    static CameraParams parseCameraParams(const rapidjson::Value& value);
    static DebrisSpec* parseDebris(const rapidjson::Value& entry, const Arena& arena);
    static SpawnPointSpec* parseSpawnPoint(const rapidjson::Value& entry, const Arena& arena);
    static GravitonSpec* parseGraviton(const rapidjson::Value& entry, const Arena& arena);
    static SpecialZoneSpec* parseSpecialZone(const rapidjson::Value& entry, const Arena& arena);
    static BubbleTrapSpec* parseBubbleTrap(const rapidjson::Value& entry, const Arena& arena);
    static SensorSpec* parseSensor(const rapidjson::Value& entry, const Arena& arena);
    static StaticObjectSpec* parseStaticObject(const rapidjson::Value& entry, const Arena& arena);

    // The drone catalogue: a complete drone of the built-in kind named by
    // `droneType` ("MINE", "DOT", "SLEEPER", "HOPPER", "3 ARM", "HUNTER");
    // any other code gives a bare drone (no body, no steering) and a log line.
    static DroneSpec* makeDroneSpec(std::string droneType);

private:
    static std::map<std::string, ObjectParser>& parsers();
    static bool& parsersRegistered();
};
