#pragma once

#include "Vec2.h"
#include "effects/GravityBurstController.h"
#include "world/GameObjectController.h"
#include "world/ObjectSpecs.h"
#include "world/WorldQuery.h"

class b2World;

// A continuous radial field: every step it pushes (positive power) or
// pulls (negative power) the bodies whose centres lie within its influence
// radius, weakening towards the rim. Gravitons own one; the repulsive boost
// builds one of its own. It reads its description every step, so that must
// outlive it (a graviton's is part of the arena's).
class GravitonController : public GameObjectController {
public:
    using Spec = GravitonControllerSpec;

    GravitonController(GameDirector* director, const Spec& spec);
    ~GravitonController() override;

    // One pull for the coming physics step; dt and the owner are not used.
    void update(GameObject* owner, float dt) override;
    // Centres the field on the owner's body (followed every step), or on
    // where a bodiless owner stands now.
    void attach(GameObject* owner) override;
    void detach(GameObject* owner) override;

    cocos2d::Vec2 getCenter() const;
    const RadialWorldQuery& getQuery() const { return query; }

private:
    const Spec* spec;
    b2World* world = nullptr;
    RadialWorldQuery query;
    FieldCentre centre;
};
