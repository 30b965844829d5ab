// Backpack capacity: one brick more per level. Record k of its kind sizes backpack k, at start (the
// saved level) and at each purchase of that record (one step).
#pragma once

#include "ecs/Ecs.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/frame/Events.h"
#include "game/frame/Tags.h"
#include "game/upgrades/UpgradeComponent.h"

namespace Client {

class UpgradePlayerBackpackSystem : public ecs::IInitSystem, public ecs::IRunSystem {
 public:
  static constexpr int kBricksPerLevel = 1;
  ECS_FIELDS((ecs::Query<PlayerBackpackController>*)filter,
             (ecs::Query<UpgradeComponent, PlayerMaxStackTag>*)upgradeFilter,
             (ecs::Query<UpgradeComponent, PlayerMaxStackTag, UpgradeEntityEvent>*)boughtFilter)
  void Init() override;
  void Run() override;
};

}  // namespace Client
