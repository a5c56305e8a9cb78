#pragma once

#include <vector>

#include "app/Boosters.h"
#include "objects/BacteriaKinds.h"

// The player Spec of a microbe kind (BacteriaType) with its special ability
// and contact burst, changed by the boosters bought for the run in list
// order (owned by the caller), or null for a kind that does not exist.
// Null boosters, and boosters of another kind's slot, change nothing.
Player::Spec* makeSpecialAbilitySpecs(int kind, const std::vector<const Booster*>& boosters = {});
