#pragma once

// The microbe kind the player picks in the shop: it chooses the microbe's
// body and numbers, its special ability and the boosters of the third slot.
enum BacteriaType : int { BACTERIA_NORMAL = 0, BACTERIA_FAST = 1, BACTERIA_SLOW = 2 };
