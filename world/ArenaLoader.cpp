#include "world/ArenaLoader.h"

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "FileUtils.h"
#include "Log.h"
#include "app/Constants.h"
#include "resources/Levels.h"
#include "world/ArenaJson.h"
#include "world/ArenaKey.h"
#include "world/ArenaLimits.h"

using rapidjson::Value;

std::map<std::string, ArenaLoader::ObjectParser>& ArenaLoader::parsers()
{
    static std::map<std::string, ObjectParser> table;
    return table;
}

bool& ArenaLoader::parsersRegistered()
{
    static bool registered = false;
    return registered;
}

void ArenaLoader::registerObjectParsers()
{
    if (parsersRegistered())
        return;
    auto& table = parsers();
    table["DEBRIS"] = &ArenaLoader::parseDebris;
    table["SPAWN_POINT"] = &ArenaLoader::parseSpawnPoint;
    table["GRAVITON"] = &ArenaLoader::parseGraviton;
    table["SPECIAL_ZONE"] = &ArenaLoader::parseSpecialZone;
    table["BUBBLE_TRAP"] = &ArenaLoader::parseBubbleTrap;
    table["SENSOR"] = &ArenaLoader::parseSensor;
    table["STATIC"] = &ArenaLoader::parseStaticObject;
    parsersRegistered() = true;
}

std::string ArenaLoader::fileKeyFromName(std::string fileName)
{
    return arenakey::fromFileName(fileName);
}

Arena* ArenaLoader::load(Level* level)
{
    if (level)
        setLastLevelName(level->getTitle());
    auto* arena = new Arena(level);
    arena->autorelease();

    const std::string name = level ? level->getName() : std::string();
    auto fail = [&](const std::string& reason) {
        cocos2d::log("Arena \"%s\" not loaded: %s", name.c_str(), reason.c_str());
        arena->setFailed(reason);
        return arena;
    };
    if (name.empty())
        return fail("no arena file named");

    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(name);
    if (path.empty())
        return fail("archive not found");

    ssize_t size = 0;
    std::unique_ptr<unsigned char, decltype(&std::free)> data(
        files->getFileDataFromZip(path, name, &size, fileKeyFromName(name), arenalimits::kMaxFileBytes), &std::free);
    if (!data)
        return fail("archive damaged, member missing or unprotected, wrong password, or larger than "
                    + std::to_string(arenalimits::kMaxFileBytes / 1024) + " KB");

    const std::string text(reinterpret_cast<const char*>(data.get()), static_cast<size_t>(size));
    data.reset();
    std::string error;
    if (!parseDocument(text, *arena, &error))
        return fail(error);
    return arena;
}

namespace {

// Parses every object entry into `specs` (owned there), noting which entry
// each came from.
void parseObjects(const Value& list, const Arena& arena, const std::map<std::string, ArenaLoader::ObjectParser>& parsers,
                  std::vector<std::unique_ptr<GameObject::Spec>>& specs, std::vector<arenalimits::Made>& made)
{
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const Value& entry = list[i];
        std::string type;
        if (!arenajson::readString(entry, "type", type)) {
            cocos2d::log("Unsupported type %s", "(none)");
            continue;
        }
        auto parser = parsers.find(type);
        if (parser == parsers.end()) {
            cocos2d::log("Unsupported type %s", type.c_str());
            continue;
        }
        std::unique_ptr<GameObject::Spec> spec(parser->second(entry, arena));
        if (!spec)
            continue;
        arenajson::readString(entry, "name", spec->name);
        made.push_back({i, spec.get()});
        specs.push_back(std::move(spec));
    }
}

} // namespace

bool ArenaLoader::parseDocument(const std::string& text, Arena& arena, std::string* error)
{
    registerObjectParsers();

    // Iterative parsing: a deeply nested document can't run the stack out.
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError()) {
        if (error)
            *error = std::string("not valid JSON: ") + rapidjson::GetParseError_En(document.GetParseError())
                + " at offset " + std::to_string(document.GetErrorOffset());
        return false;
    }
    if (!document.IsObject()) {
        if (error)
            *error = "the document is not a JSON object";
        return false;
    }
    // Every number and count is bounded before anything is read from it.
    if (!arenalimits::check(document, error))
        return false;

    using namespace arenajson;
    // The objects and walls are parsed first, and what their bodies make
    // judged, before the arena takes anything.
    std::unique_ptr<Arena, void (*)(Arena*)> parsed(new Arena(arena.level), [](Arena* a) { a->release(); });
    std::string environment;
    if (readString(document, "environment", environment) && environment == "greenish")
        parsed->environment = 1;
    std::vector<std::unique_ptr<GameObject::Spec>> specs;
    std::vector<arenalimits::Made> made;
    if (const Value* objects = member(document, "objects"); objects && objects->IsArray())
        parseObjects(*objects, *parsed, parsers(), specs, made);
    std::vector<std::unique_ptr<Polyline>> walls;
    std::vector<arenalimits::MadeWall> madeWalls;
    if (const Value* polylines = member(document, "polylines"); polylines && polylines->IsArray()) {
        for (rapidjson::SizeType i = 0; i < polylines->Size(); ++i) {
            if (!(*polylines)[i].IsObject())
                continue;
            walls.emplace_back(parsePolyline((*polylines)[i], *parsed));
            madeWalls.push_back({i, walls.back().get()});
        }
    }
    if (!arenalimits::checkHeaps(document, made, madeWalls, error))
        return false;

    float startX = 0.0f, startY = 0.0f;
    if (readNumber(document, "startX", startX) && readNumber(document, "startY", startY))
        arena.startPosition = cocos2d::Vec2(startX, -startY);
    int threshold = 0, perSecond = 0;
    if (readInt(document, "timeBonusThreshold", threshold) && readInt(document, "timeBonusPerSec", perSecond)) {
        arena.timeBonusThreshold = threshold;
        arena.timeBonusPerSec = perSecond;
    }
    readInt(document, "healthBonus", arena.healthBonus);
    if (const Value* camera = member(document, "cameraParams"); camera && camera->IsObject())
        arena.cameraParams = parseCameraParams(*camera);
    if (parsed->environment == 1)
        arena.environment = 1;
    for (std::unique_ptr<GameObject::Spec>& spec : specs)
        arena.specs.push_back(spec.release());
    for (std::unique_ptr<Polyline>& wall : walls)
        arena.addPolyline(wall.release());
    readString(document, "script", arena.script);
    return true;
}
