/*
 * Brings each upgrade record from its authored state to its saved one and writes its price label.
 * It must run once per start, since RestoreLevel raises the price already in the record.
 */
#include "game/upgrades/UpgradeZoneStartDebugSystem.h"

#include "engine/core/Log.h"
#include "engine/math/Format.h"
#include "engine/ui/UiElements.h"
#include "game/frame/SavedKeys.h"
#include "game/upgrades/UpgradeRules.h"

namespace Client {

void UpgradeZoneStartDebugSystem::Init() {
  for (int k : *filter) {
    UpgradeComponent& record = filter->Get<UpgradeComponent>(k);
    // Read separately for the warning, because RestoreLevel reports only that it clamped: a stored
    // 12 with MaxLevel 5 is logged as 12, using 5.
    const int stored = store->GetInt(UpgradeKey(record.UpgradeId), 0);
    if (RestoreLevel(*store, record))
      engine::LogWarning(engine::Format("{0}: stored level {1} is outside 0..{2}; using {3}",
                                        UpgradeKey(record.UpgradeId), stored, record.MaxLevel,
                                        record.CurrentLevel));
    if (record.UpgradeId == kNoUpgradeId)
      engine::LogWarning("an upgrade record has UpgradeId -1: it can never be bought");
    if (engine::WorldText* cost = record.CostText.Get()) cost->SetText(CostLabel(record));
  }
}

}  // namespace Client
