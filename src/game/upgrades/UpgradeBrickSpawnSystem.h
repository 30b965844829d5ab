// Brick field size: one line and one brick per line more per level. Record k of its kind sizes brick
// field k: at start by the saved level (before the fields are laid out), and at each purchase of that
// record by one step, clearing that field alone and asking BrickSpawnSystem to lay it out again.
#pragma once

#include "ecs/Ecs.h"
#include "game/bricks/BrickSpawnComponent.h"
#include "game/frame/Events.h"
#include "game/frame/Tags.h"
#include "game/upgrades/UpgradeComponent.h"

namespace Client {

class UpgradeBrickSpawnSystem : public ecs::IInitSystem, public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<BrickSpawnComponent>*)filter,
             (ecs::Query<UpgradeComponent, BrickZoneTag>*)upgradeFilter,
             (ecs::Query<UpgradeComponent, BrickZoneTag, UpgradeEntityEvent>*)boughtFilter,
             (ecs::World*)world)
  void Init() override;
  void Run() override;
};

}  // namespace Client
