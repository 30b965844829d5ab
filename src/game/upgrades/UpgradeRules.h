// The rules every upgrade shares, zone or turret record alike: the saved level, the price of the
// next level and what the price label shows. Kept in one place so the pad, the purchase, the start
// and the turret window cannot drift apart.
#pragma once

#include <string>

#include "game/upgrades/UpgradeComponent.h"

namespace engine {
class ProgressStore;
}

namespace Client {

/// Shown on a price label at the top level.
inline constexpr const char* kMaxLevelText = "MAX";
/// An UpgradeId that names no saved level: such a record is never bought.
inline constexpr int kNoUpgradeId = -1;

/// The price after one level is bought: the single-precision product, rounded up, saturating at the
/// int limit.
int NextPrice(int price, float factor);

/// The saved level of `record` ("UpgradeValueId_N", `fallback` when absent), held to
/// [0, MaxLevel]. A stored value outside that range (a hand-edited or corrupt store) is clamped;
/// `clamped` tells the caller so it can say so once.
int SavedLevel(const engine::ProgressStore& store, const UpgradeComponent& record, int fallback,
               bool* clamped = nullptr);

/// Restores the saved level (absent: 0) and the price of the next level from the authored first price.
/// Returns whether the stored level had to be clamped.
bool RestoreLevel(const engine::ProgressStore& store, UpgradeComponent& record);

/// Whether a purchase of the next level goes through with this much money: a real id, a level left
/// to buy and money for the price.
bool CanBuy(const UpgradeComponent& record, int money);

/// Takes one level: the price rises, the level goes up by one and is saved. The caller takes the
/// money (the price before the rise) first.
void TakeLevel(engine::ProgressStore& store, UpgradeComponent& record);

/// What the price label shows: the price of the next level, or "MAX" at the top.
std::string CostLabel(const UpgradeComponent& record);

}  // namespace Client
