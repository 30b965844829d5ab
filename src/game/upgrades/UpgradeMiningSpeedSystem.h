// Mining speed: +0.5 per level on the character's animation speed for mining. Record k of its kind
// serves character entity k, at start (the saved level) and at each purchase of that record.
#pragma once

#include "ecs/Ecs.h"
#include "game/frame/Events.h"
#include "game/frame/Tags.h"
#include "game/player/PlayerMoveComponent.h"
#include "game/upgrades/UpgradeComponent.h"

namespace Client {

class UpgradeMiningSpeedSystem : public ecs::IInitSystem, public ecs::IRunSystem {
 public:
  static constexpr float kSpeedPerLevel = 0.5f;
  ECS_FIELDS((ecs::Query<PlayerMoveComponent>*)filter,
             (ecs::Query<UpgradeComponent, MiningSpeedTag>*)upgradeFilter,
             (ecs::Query<UpgradeComponent, MiningSpeedTag, UpgradeEntityEvent>*)boughtFilter)
  void Init() override;
  void Run() override;
};

}  // namespace Client
