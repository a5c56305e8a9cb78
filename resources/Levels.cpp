/*
 * Builds levels and worlds and grades scores; the getters return copies, so callers can't alter
 * the stored title or level list through them.
 */
#include "resources/Levels.h"

#include <utility>

Level::Level(std::string arenaFile, std::string title, Gfx thumbnail, int32_t score1, int32_t score2, int32_t score3,
             int32_t unlockRequirement)
    : Resource(std::move(arenaFile))
    , thumbnail(std::move(thumbnail))
    , title(std::move(title))
    , unlockRequirement(unlockRequirement)
    , scoreThresholds{score1, score2, score3}
{
}

std::string Level::getTitle() const
{
    return title;
}

Trophy Level::trophyFor(int32_t score) const
{
    // Highest threshold first, because a gold score passes the lower ones too. With 100, 400 and
    // 1000, a score of 400 gives Silver and 99 gives None.
    if (score >= scoreThresholds[2])
        return Trophy::Gold;
    if (score >= scoreThresholds[1])
        return Trophy::Silver;
    if (score >= scoreThresholds[0])
        return Trophy::Bronze;
    return Trophy::None;
}

World::World(std::vector<Level*> levels, std::string name)
    : Resource(std::move(name))
    , levels(std::move(levels))
{
}

std::vector<Level*> World::getLevels() const
{
    return levels;
}
