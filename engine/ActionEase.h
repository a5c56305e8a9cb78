#pragma once

#include "ActionInterval.h"
#include "TweenFunction.h"

namespace cocos2d {

// Runs an interval action along an easing curve: the inner action gets
// update(curve(t)). It lasts as long as the inner action.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);

    ActionInterval* getInnerAction() const { return _inner; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    virtual float ease(float t) const { return t; }

    ActionInterval* _inner = nullptr; // retained
};

// An ease with a rate.
class EaseRateAction : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float rate);
    float getRate() const { return _rate; }
    void setRate(float rate) { _rate = rate; }

protected:
    float _rate = 1.0f;
};

// An ease whose curve is a tween function of (t, rate).
template <class Derived, float (*Curve)(float, float)>
class EaseCurveAction : public EaseRateAction {
public:
    static Derived* create(ActionInterval* action, float rate) { return createAutoreleased<Derived>(action, rate); }
    bool init(ActionInterval* action, float rate) { return initWithAction(action, rate); }

protected:
    float ease(float t) const override { return Curve(t, _rate); }
};

// Starts slowly: t^rate.
class EaseIn : public EaseCurveAction<EaseIn, tweenfunc::easeIn> {};

// Ends slowly: t^(1/rate).
class EaseOut : public EaseCurveAction<EaseOut, tweenfunc::easeOut> {};

// Starts and ends slowly: 1/2 (2t)^rate, then 1 - 1/2 (2 - 2t)^rate.
class EaseInOut : public EaseCurveAction<EaseInOut, tweenfunc::easeInOut> {};

} // namespace cocos2d
