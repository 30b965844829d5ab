// Turret attack speed: reaching level L adds entry [L] of the global table to the interval between
// shots of the turret the record names, at start (levels 1 .. saved level, in order) and in the pass
// after a purchase in the turret window (the level just reached), so the interval is the same either way.
#pragma once

#include "ecs/Ecs.h"
#include "engine/store/ProgressStore.h"
#include "game/frame/Events.h"
#include "game/frame/Tags.h"
#include "game/frame/config/StaticData.h"
#include "game/turrets/WeaponValuesComponent.h"
#include "game/upgrades/UpgradeComponent.h"

namespace Client {

class UpgradeWeaponAttackSpeedSystem : public ecs::IInitSystem, public ecs::IRunSystem {
 public:
  ECS_FIELDS((StaticData*)_staticData, (ecs::Query<WeaponValuesComponent>*)filter,
             (ecs::Query<UpgradeComponent, AttackSpeedValueTag>*)upgradeFilter, (ecs::World*)world,
             (engine::ProgressStore*)store)
  void Init() override;
  void Run() override;
};

}  // namespace Client
