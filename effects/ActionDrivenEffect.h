#pragma once

#include "effects/SpecialEffect.h"

namespace cocos2d {
class Action;
}

// An effect that lives exactly as long as one engine action runs: the
// subclass runs the action on one of its nodes and hands it over here.
class ActionDrivenEffect : public SpecialEffect {
public:
    explicit ActionDrivenEffect(GameDirector* director);
    ~ActionDrivenEffect() override;

    // Finishes once the watched action is done; animators don't run.
    void update(float dt) override;
    // Watches `action` instead (retained); null watches nothing.
    virtual void setAction(cocos2d::Action* action);
    cocos2d::Action* getAction() const { return action; }

private:
    cocos2d::Action* action = nullptr;
};
