#include "gameplay/ControlScheme.h"

#include <cmath>

ControlScheme::ControlScheme(int sourceId_, ControlSchemeActionListener* listener)
    : sourceId(sourceId_), actionListener(listener)
{
}

ControlScheme::~ControlScheme() = default;

void ControlScheme::setTarget(PlayerController* target_)
{
    if (target_ == target)
        return;
    target = target_;
    reset();
}

void ControlScheme::setEnabled(bool enabled_) { enabled = enabled_; }

float controlResponseCurve(float x) { return static_cast<float>(std::pow(static_cast<double>(x), 0.6)); }
