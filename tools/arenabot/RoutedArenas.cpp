/*
 * Matches arena names against the levels of the game's worlds and lists the arenas in a source
 * directory that belong to one. Each lookup compares the name plus ".bin" with the level names;
 * the authored list is filtered by that lookup, and the routed list narrows it to arenas whose
 * route file exists.
 */
#include "tools/arenabot/RoutedArenas.h"

#include <algorithm>
#include <filesystem>

#include "resources/Levels.h"

namespace arenas {

namespace {

World* worldOfLevel(const std::string& name, Level** found)
{
    for (World* world : {&WORLD_TUTORIAL, &WORLD_FUYAMATA, &WORLD_HIZURAKU, &WORLD_SOLUMERI, &WORLD_OPTIBERI})
        for (Level* level : world->levels)
            if (level->getName() == name + ".bin") {
                // Written only on a match, so levelOf() starts from null to report none.
                if (found)
                    *found = level;
                return world;
            }
    return nullptr;
}

} // namespace

Level* levelOf(const std::string& name)
{
    Level* level = nullptr;
    worldOfLevel(name, &level);
    return level;
}

std::string worldOf(const std::string& name)
{
    World* world = worldOfLevel(name, nullptr);
    return world ? world->getName() : std::string();
}

bool isSurvival(const std::string& name)
{
    const std::string world = worldOf(name);
    return world == "Solumeri" || world == "Optiberi";
}

std::vector<std::string> authoredArenas(const std::string& sourceDir)
{
    std::vector<std::string> names;
    // The stem must have no extension of its own: "a.route.json" has the stem "a.route" and is
    // skipped, so route files are not taken for arenas.
    for (const auto& entry : std::filesystem::directory_iterator(sourceDir))
        if (entry.path().extension() == ".json" && entry.path().stem().extension().empty() &&
            levelOf(entry.path().stem().string()))
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> routedArenas(const std::string& sourceDir)
{
    std::vector<std::string> names;
    for (const std::string& name : authoredArenas(sourceDir))
        if (std::filesystem::exists(routePath(sourceDir, name)))
            names.push_back(name);
    return names;
}

std::string routePath(const std::string& sourceDir, const std::string& name)
{
    return sourceDir + "/" + name + ".route.json";
}

} // namespace arenas
