#include "world/ArenaObjectSpec.h"

#include "world/Arena.h"
#include "world/SpecRegistry.h"

ArenaObjectSpec::ArenaObjectSpec()
{
    zOrder = 10; // under everything that moves
}

ArenaObjectSpec::~ArenaObjectSpec()
{
    for (Polyline* polyline : polylines)
        delete polyline;
}

int ArenaObjectSpec::create(GameDirector* director) const
{
    return ObjectMakers::make(*this, director, 0);
}
