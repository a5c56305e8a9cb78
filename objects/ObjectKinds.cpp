#include "objects/ObjectKinds.h"

#include "objects/ArenaObject.h"
#include "objects/BacteriaKinds.h"
#include "objects/Drone.h"
#include "objects/DroneBehaviours.h"
#include "objects/DroneController.h"
#include "objects/GravitonController.h"
#include "objects/SpawnPoint.h"
#include "world/GameObjectManager.h"

void registerObjectKinds()
{
    registerObjectKind<ArenaObject>();
    registerControllerKind<GravitonController>();
    registerObjectKind<Player>();
    registerObjectKind<BacteriaNormal>();
    registerObjectKind<BacteriaFast>();
    registerObjectKind<BacteriaSlow>();
    registerObjectKind<Drone>();
    registerControllerKind<DroneController>();
    registerDroneBehaviours();
    registerSpawnPointKind();
}
