#pragma once

#include <vector>

#include "objects/BacteriaKinds.h"

class Booster;

// The player Spec of a microbe kind with its special ability and contact
// burst (owned by the caller), or null for a kind that does not exist. The
// boosters bought for the run will change it; until they come the list is
// not looked at.
Player::Spec* makeSpecialAbilitySpecs(int kind, const std::vector<const Booster*>& boosters = {});
