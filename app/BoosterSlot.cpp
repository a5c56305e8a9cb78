#include "app/BoosterSlot.h"

#include <string>

#include "app/SettingsStore.h"

namespace {

std::string unlockKey(int index)
{
    return "bu_" + std::to_string(index);
}

} // namespace

BoosterSlot::BoosterSlot(int price, int index)
    : price(price)
    , index(index)
{
}

bool BoosterSlot::isUnlocked() const
{
    if (price == 0)
        return true;
    return SettingsStore::getBool(unlockKey(index).c_str(), false);
}

void BoosterSlot::unlock() const
{
    SettingsStore::setBool(unlockKey(index).c_str(), true);
}

const BoosterSlot BOOSTER_SLOT_ONE{0, 0};
const BoosterSlot BOOSTER_SLOT_TWO{500, 1};
const BoosterSlot BOOSTER_SLOT_SPECIAL{1000, 2};
const std::list<const BoosterSlot*> boosterSlots{&BOOSTER_SLOT_ONE, &BOOSTER_SLOT_TWO, &BOOSTER_SLOT_SPECIAL};
