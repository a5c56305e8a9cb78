#pragma once

// The three booster slots of the shop. The first is free; the others are
// bought once with plasma and stay open ("bu_" + the slot's index in the
// settings store).

#include <list>

class BoosterSlot {
public:
    BoosterSlot(int price, int index);
    virtual ~BoosterSlot() = default;

    bool isUnlocked() const;
    // The caller pays the price.
    void unlock() const;

    int price; // plasma
    int index;
};

extern const BoosterSlot BOOSTER_SLOT_ONE;     // index 0, free
extern const BoosterSlot BOOSTER_SLOT_TWO;     // index 1, 500 plasma
extern const BoosterSlot BOOSTER_SLOT_SPECIAL; // index 2, 1000 plasma
// The three slots in index order.
extern const std::list<const BoosterSlot*> boosterSlots;
