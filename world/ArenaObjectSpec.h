#pragma once

#include <vector>

#include "Geometry.h"
#include "world/GameObject.h"

struct Polyline;

// The description of an arena's walls: every wall outline of the arena and
// its bounds. The arena makes it once per run, last of its Specs.
//
// It owns its outlines (the walls object reads them for the whole run and
// the arena keeps this Spec that long), so it is not copyable.
class ArenaObjectSpec : public GameObject::Spec {
public:
    std::vector<Polyline*> polylines; // owned
    cocos2d::Rect bounds;

    ArenaObjectSpec();
    ArenaObjectSpec(const ArenaObjectSpec&) = delete;
    ArenaObjectSpec& operator=(const ArenaObjectSpec&) = delete;
    ~ArenaObjectSpec() override;

    int create(GameDirector* director) const override;
};
