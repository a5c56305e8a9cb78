#pragma once

// A run's world for arena-object tests: the effects' fixture (headless
// engine, real b2World, director, world layer, data tree, recording audio)
// with every object and effect kind registered and the shapes on the
// search path.

#include "EffectsFixture.h"
#include "FileUtils.h"
#include "effects/EffectKinds.h"
#include "objects/ObjectKinds.h"
#include "world/PhysicsGameObject.h"

// A plain dynamic disc standing in for the bodies that fields push
// (drones, debris); stunnable, with the type it is given.
class FieldBody : public PhysicsGameObject {
public:
    class Spec : public PhysicsGameObject::Spec {
    public:
        int type = ObjectType::DRONE;
    };
    FieldBody(GameDirector* director, const Spec& spec)
        : PhysicsGameObject(director, spec.type,
                            ObjectTrait::DESTROYABLE | ObjectTrait::COLLIDABLE | ObjectTrait::STUNABLE, spec)
    {
    }
    bool isStunned() override { return stunned > 0.0f; }
    void onStun(float duration) override { stunned = duration > 0.0f ? duration : 1e-6f; ++stuns; }
    float stunned = 0.0f;
    int stuns = 0;
};

class ObjectsFixture : public EffectsFixture {
protected:
    void SetUp() override
    {
        EffectsFixture::SetUp();
        cocos2d::FileUtils::getInstance()->addSearchPath("gfx");
        registerEffectKinds();
        registerObjectKinds();
    }

    // A disc of mass 1 at `position` (radius 0.5).
    FieldBody* makeBody(cocos2d::Vec2 position, int type = ObjectType::DRONE)
    {
        FieldBody::Spec spec;
        spec.position = position;
        spec.type = type;
        FixtureParams params;
        params.density = 1.0f / (3.14159265f * 0.25f);
        params.categoryBits = static_cast<uint16_t>(type);
        spec.addCircleFixture(0.5f, cocos2d::Color4B(), params);
        const int id = objects()->createObject<FieldBody>(spec);
        return static_cast<FieldBody*>(objects()->getObject(id));
    }

    // Fixed steps of the run: objects, physics, forces cleared.
    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            gameDirector->update(GameDirector::kStep * 0.999f);
    }
};
