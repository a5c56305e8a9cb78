#include "objects/BoostAbilities.h"

#include <cmath>

#include <box2d/box2d.h>

#include "app/AudioManager.h"
#include "gameplay/GameDirector.h"
#include "resources/Sounds.h"
#include "world/GameObjectManager.h"
#include "world/PhysicsGameObject.h"

namespace {

// The body of a physics object, or null.
b2Body* boostedBody(GameObject* object)
{
    auto* physics = dynamic_cast<PhysicsGameObject*>(object);
    return physics ? physics->getBody() : nullptr;
}

b2Vec2 heading(const b2Body* body) { return b2Vec2(-std::sin(body->GetAngle()), std::cos(body->GetAngle())); }

template <class T>
GameObjectController* createAbility(const typename T::Spec& spec, GameObject* owner)
{
    GameDirector* director = owner ? owner->getDirector() : nullptr;
    GameObjectManager* manager = director ? director->getObjectManager() : nullptr;
    return manager ? manager->createController<T>(owner, spec) : nullptr;
}

} // namespace

GameObjectController* ImpulseBoostController::Spec::create(GameObject* owner) const
{
    return createAbility<ImpulseBoostController>(*this, owner);
}

ImpulseBoostController::ImpulseBoostController(GameDirector* director_, const Spec& spec)
    : SpecialActionController(director_, spec), power(spec.power)
{
}

void ImpulseBoostController::apply(GameObject* object, float)
{
    if (b2Body* body = boostedBody(object))
        body->ApplyLinearImpulseToCenter(power * heading(body), true);
}

GameObjectController* ConstantBoostController::Spec::create(GameObject* owner) const
{
    return createAbility<ConstantBoostController>(*this, owner);
}

ConstantBoostController::ConstantBoostController(GameDirector* director_, const Spec& spec)
    : SpecialActionController(director_, spec), power(spec.power)
{
}

bool ConstantBoostController::activate()
{
    if (!SpecialActionController::activate())
        return false;
    playEffect(&GAME_CONSTANT_BOOST, false, 1.0f);
    return true;
}

void ConstantBoostController::apply(GameObject* object, float)
{
    if (b2Body* body = boostedBody(object))
        body->ApplyForceToCenter(power * heading(body), true);
}
