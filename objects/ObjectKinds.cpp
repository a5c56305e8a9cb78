#include "objects/ObjectKinds.h"

#include "objects/ArenaObject.h"
#include "objects/BacteriaKinds.h"
#include "objects/GravitonController.h"
#include "world/GameObjectManager.h"

void registerObjectKinds()
{
    registerObjectKind<ArenaObject>();
    registerControllerKind<GravitonController>();
    registerObjectKind<Player>();
    registerObjectKind<BacteriaNormal>();
    registerObjectKind<BacteriaFast>();
    registerObjectKind<BacteriaSlow>();
}
