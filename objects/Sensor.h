#pragma once

#include <set>

#include "world/ObjectSpecs.h"
#include "world/PhysicsGameObject.h"

// A circular trigger area (a neuron in the game's texts): it has no
// physical effect, notices which of the objects it watches touch it and
// tells every manager-level listener when one enters, while it stays inside
// and when it leaves. Scripts use sensors as switches. Special zones are
// sensors too and share this bookkeeping.
//
// Contacts arrive after the objects' updates, so an object's first contact
// reports "inside" first, "entered" follows at the next update and "left"
// at the first update after the contacts stop.
class Sensor : public PhysicsGameObject {
public:
    using Spec = SensorSpec;

    Sensor(GameDirector* director, const Spec& spec);

    void update(float dt) override;
    bool isEnabled() override { return enabled; }
    void setEnabled(bool enabled) override;
    void setHidden(bool hidden) override;
    void onContact(b2Fixture* ownFixture, int otherId, int otherType, const cocos2d::Vec2& relativeVelocity,
                   const cocos2d::Vec2& point) override;

    virtual void onObjectEntered(int objectId);
    virtual void onObjectInside(int objectId);
    virtual void onObjectLeft(int objectId);

    // Found touching at the last update; reported by contacts since.
    const std::set<int>& getInside() const { return inside; }
    const std::set<int>& getTouching() const { return touching; }

protected:
    // For special zones: their own type and traits; the enabled state is
    // taken from the description as it is, without the switch-on animation.
    Sensor(GameDirector* director, const Spec& spec, int type, int traits);

    // Everything inside or touching is told it left, and both sets are
    // emptied, so that a sensor switched on again reports anew.
    void releaseAll();

    bool enabled = false;
    std::set<int> inside;
    std::set<int> touching;
};
