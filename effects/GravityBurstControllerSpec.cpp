#include "effects/GravityBurstControllerSpec.h"

#include "world/SpecRegistry.h"

GameObjectController* GravityBurstControllerSpec::create(GameObject* owner) const
{
    return ControllerMakers::make(*this, owner);
}
