#include "app/LevelProgress.h"

#include <string>

#include "app/SettingsStore.h"

namespace {

LevelGraph& graph()
{
    static LevelGraph theGraph;
    return theGraph;
}

const LevelGraph& builtGraph()
{
    if (!graph().built)
        graph().built = buildLevelGraph();
    return graph();
}

std::string completedKey(const Level& level)
{
    return "c_" + level.getStorageKey();
}

std::string predecessorsKey(const Level& level)
{
    return "u_" + level.getStorageKey();
}

} // namespace

const LevelGraph& levelGraph()
{
    return builtGraph();
}

bool buildLevelGraph()
{
    WORLD_TUTORIAL.linkLevels();
    WORLD_FUYAMATA.linkLevels();
    WORLD_HIZURAKU.linkLevels();
    // Worlds are not linked through their levels: the first level of a world
    // opens with its world's prerequisites.
    graph().worldPrerequisites[&WORLD_FUYAMATA] = {&WORLD_TUTORIAL};
    graph().worldPrerequisites[&WORLD_HIZURAKU] = {&WORLD_FUYAMATA};
    return true;
}

void World::linkLevels() const
{
    for (size_t i = 0; i + 1 < levels.size(); ++i)
        graph().nextLevels[levels[i]] = {levels[i + 1]};
}

bool World::arePrerequisitesCompleted() const
{
    const auto& prerequisites = builtGraph().worldPrerequisites;
    auto found = prerequisites.find(this);
    if (found == prerequisites.end())
        return true;
    for (const World* world : found->second) {
        for (const Level* level : world->levels) {
            if (!level->isCompleted())
                return false;
        }
    }
    return true;
}

bool Level::isUnlocked() const
{
    if (unlockRequirement < 1)
        return true;
    return SettingsStore::getBool(getStorageKey().c_str(), false);
}

void Level::unlock()
{
    SettingsStore::setBool(getStorageKey().c_str(), true);
}

bool Level::isCompleted() const
{
    builtGraph();
    return SettingsStore::getBool(completedKey(*this).c_str(), false);
}

void Level::markCompleted()
{
    if (isCompleted())
        return; // successors were credited the first time
    SettingsStore::setBool(completedKey(*this).c_str(), true);
    const auto& next = builtGraph().nextLevels;
    auto found = next.find(this);
    if (found == next.end())
        return;
    for (Level* level : found->second)
        level->addCompletedPredecessor();
}

Level* Level::getNextLevel() const
{
    const auto& next = builtGraph().nextLevels;
    auto found = next.find(this);
    return found == next.end() || found->second.empty() ? nullptr : found->second.front();
}

bool Level::arePredecessorsCompleted() const
{
    builtGraph();
    return SettingsStore::getInt(predecessorsKey(*this).c_str(), 0) >= unlockRequirement;
}

bool Level::addCompletedPredecessor()
{
    int count = SettingsStore::getInt(predecessorsKey(*this).c_str(), 0) + 1;
    SettingsStore::setInt(predecessorsKey(*this).c_str(), count);
    return count >= unlockRequirement;
}
