#include "effects/EffectKinds.h"

#include "effects/GravityBurstController.h"
#include "world/GameObjectManager.h"

void registerEffectKinds()
{
    registerControllerKind<GravityBurstController>();
}
