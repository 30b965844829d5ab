// Turret damage: each damage level adds the global table's damage step to the turret its record
// names, at start (the saved level) and in the pass after a purchase in the turret window.
#pragma once

#include "ecs/Ecs.h"
#include "engine/store/ProgressStore.h"
#include "game/frame/Events.h"
#include "game/frame/Tags.h"
#include "game/frame/config/StaticData.h"
#include "game/turrets/WeaponValuesComponent.h"
#include "game/upgrades/UpgradeComponent.h"

namespace Client {

class UpgradeWeaponAttackSystem : public ecs::IInitSystem, public ecs::IRunSystem {
 public:
  ECS_FIELDS((StaticData*)_staticData, (ecs::Query<WeaponValuesComponent>*)filter,
             (ecs::Query<UpgradeComponent, AttackValueTag>*)upgradeFilter, (ecs::World*)world,
             (engine::ProgressStore*)store)
  void Init() override;
  void Run() override;
};

}  // namespace Client
