#include "app/BoosterSlot.h"

#include <string>
#include <utility>

#include "app/SettingsStore.h"

namespace {

std::string unlockKey(int index)
{
    return "bu_" + std::to_string(index);
}

} // namespace

BoosterSlot::BoosterSlot(int price, int index, AllowedBoosters allowedBoosters)
    : price(price)
    , index(index)
    , allowedBoosters(std::move(allowedBoosters))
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

// The tables are looked up when asked, never copied (and never read while
// the program's globals are still being built).
const BoosterSlot BOOSTER_SLOT_ONE{0, 0, [](BacteriaType) { return &commonBoostersA; }};
const BoosterSlot BOOSTER_SLOT_TWO{500, 1, [](BacteriaType) { return &commonBoostersB; }};
// No microbe kind outside the three has boosters of its own.
const BoosterSlot BOOSTER_SLOT_SPECIAL{1000, 2, [](BacteriaType kind) -> const BoosterTable* {
    const auto found = specialBoosters.find(kind);
    return found == specialBoosters.end() ? nullptr : &found->second;
}};
const std::list<const BoosterSlot*> boosterSlots{&BOOSTER_SLOT_ONE, &BOOSTER_SLOT_TWO, &BOOSTER_SLOT_SPECIAL};
