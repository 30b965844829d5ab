/*
 * Works out the level, price and label of an upgrade record; the store keeps only the level.
 * RestoreLevel rebuilds the price by repeating the step TakeLevel makes, so both must use
 * NextPrice or a restart would change the price.
 */
#include "game/upgrades/UpgradeRules.h"

#include <algorithm>

#include "engine/math/Format.h"
#include "engine/math/MathUtil.h"
#include "engine/store/ProgressStore.h"
#include "game/frame/SavedKeys.h"

namespace Client {

int NextPrice(int price, float factor) { return engine::PriceRound(price, factor); }

int SavedLevel(const engine::ProgressStore& store, const UpgradeComponent& record, int fallback,
               bool* clamped) {
  // std::clamp is undefined when its upper bound is below its lower one, so a negative MaxLevel
  // counts as 0.
  const int top = std::max(record.MaxLevel, 0);
  const int stored = store.GetInt(UpgradeKey(record.UpgradeId), fallback);
  const int level = std::clamp(stored, 0, top);
  if (clamped != nullptr) *clamped = level != stored;
  return level;
}

// Starts from the authored price in CurrentCost, so a second call would raise it again. Rounding
// at each level rules out a single power: 10 at factor 1.5 goes to 15, 23 and 35, while 10 * 1.5^3
// rounds up to 34.
bool RestoreLevel(const engine::ProgressStore& store, UpgradeComponent& record) {
  bool clamped = false;
  record.CurrentLevel = SavedLevel(store, record, 0, &clamped);
  // At most MaxLevel rises, and the price saturates: a huge stored level can neither hang the start
  // nor overflow the price.
  for (int i = 0; i < record.CurrentLevel; ++i)
    record.CurrentCost = NextPrice(record.CurrentCost, record.MultipleCost);
  return clamped;
}

bool CanBuy(const UpgradeComponent& record, int money) {
  return record.UpgradeId != kNoUpgradeId && record.CurrentLevel < record.MaxLevel &&
         money >= record.CurrentCost;
}

void TakeLevel(engine::ProgressStore& store, UpgradeComponent& record) {
  record.CurrentCost = NextPrice(record.CurrentCost, record.MultipleCost);
  record.CurrentLevel += 1;
  store.SetInt(UpgradeKey(record.UpgradeId), record.CurrentLevel);
}

std::string CostLabel(const UpgradeComponent& record) {
  return record.CurrentLevel < record.MaxLevel ? engine::ToString(record.CurrentCost) : kMaxLevelText;
}

}  // namespace Client
