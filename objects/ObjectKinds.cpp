#include "objects/ObjectKinds.h"

#include "objects/ArenaObject.h"
#include "objects/BacteriaKinds.h"
#include "objects/BubbleTrap.h"
#include "objects/Debris.h"
#include "objects/Graviton.h"
#include "objects/GravitonController.h"
#include "objects/Sensor.h"
#include "objects/SpecialZone.h"
#include "objects/StaticObject.h"
#include "objects/Drone.h"
#include "objects/DroneBehaviours.h"
#include "objects/DroneController.h"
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
    registerObjectKind<StaticObject>();
    registerObjectKind<Debris>();
    registerObjectKind<SpecialZone>();
    registerObjectKind<BubbleTrap>();
    registerObjectKind<Graviton>();
    registerObjectKind<Sensor>();
    registerObjectKind<Drone>();
    registerControllerKind<DroneController>();
    registerDroneBehaviours();
    registerSpawnPointKind();
}
