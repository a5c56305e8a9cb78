#pragma once

// The three booster slots of the shop. The first is free; the others are
// bought once with plasma and stay open ("bu_" + the slot's index in the
// settings store).

#include <functional>
#include <list>

#include "app/Boosters.h"

class BoosterSlot {
public:
    // The booster table a slot offers to a microbe kind (null for none).
    using AllowedBoosters = std::function<const BoosterTable*(BacteriaType)>;

    BoosterSlot(int price, int index, AllowedBoosters allowedBoosters);
    virtual ~BoosterSlot() = default;

    bool isUnlocked() const;
    // The caller pays the price.
    void unlock() const;

    int price; // plasma
    int index;
    AllowedBoosters allowedBoosters;
};

extern const BoosterSlot BOOSTER_SLOT_ONE;     // index 0, free: commonBoostersA
extern const BoosterSlot BOOSTER_SLOT_TWO;     // index 1, 500 plasma: commonBoostersB
extern const BoosterSlot BOOSTER_SLOT_SPECIAL; // index 2, 1000 plasma: the kind's specialBoosters
// The three slots in index order.
extern const std::list<const BoosterSlot*> boosterSlots;
