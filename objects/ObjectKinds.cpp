#include "objects/ObjectKinds.h"

#include "objects/ArenaObject.h"
#include "objects/GravitonController.h"
#include "world/GameObjectManager.h"

void registerObjectKinds()
{
    registerObjectKind<ArenaObject>();
    registerControllerKind<GravitonController>();
}
