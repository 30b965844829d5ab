// Buys the levels the pads asked for since the last pass: takes the money, raises the price and the
// level, saves the level, shows the new price and tells the stat systems after it in this pass.
#pragma once

#include "ecs/Ecs.h"
#include "engine/store/ProgressStore.h"
#include "game/bricks/MoneyCounterComponent.h"
#include "game/frame/Events.h"
#include "game/upgrades/UpgradeComponent.h"

namespace Client {

class UpgradeZoneSystem : public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<UpgradeComponent, UpgradeLevelEvent>*)filter,
             (ecs::Query<MoneyCounterComponent>*)moneyComponentFilter, (ecs::World*)world,
             (engine::ProgressStore*)store)
  void Run() override;
};

}  // namespace Client
