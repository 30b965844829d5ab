// At start, before every other initialisation: restores each upgrade's saved level and the price of
// its next level, and shows the price (or "MAX") on its pad.
#pragma once

#include "ecs/Ecs.h"
#include "engine/store/ProgressStore.h"
#include "game/upgrades/UpgradeComponent.h"

namespace Client {

class UpgradeZoneStartDebugSystem : public ecs::IInitSystem {
 public:
  ECS_FIELDS((ecs::Query<UpgradeComponent>*)filter, (engine::ProgressStore*)store)
  void Init() override;
};

}  // namespace Client
