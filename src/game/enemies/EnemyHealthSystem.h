// Applies the hits that landed since the last pass: each one takes its own damage off the enemy's
// health, the bar shows what is left and the blood effect plays. An enemy whose health is used up
// dies at once: the kill counts for the wave and pays its reward, the enemy leaves the spawner's
// list, every turret's list and target, and the list of enemies inside the walls, and its death
// object takes its place while the enemy and its entity go.
#pragma once

#include "ecs/Ecs.h"
#include "engine/audio/AudioService.h"
#include "engine/store/ProgressStore.h"
#include "game/bricks/MoneyCounterComponent.h"
#include "game/enemies/EnemyComponent.h"
#include "game/enemies/EnemyContainerComponent.h"
#include "game/enemies/EnemyMoveComponent.h"
#include "game/enemies/EnemySpawnComponent.h"
#include "game/enemies/WaveComponent.h"
#include "game/frame/Events.h"
#include "game/frame/Tags.h"
#include "game/turrets/WeaponRotationComponent.h"
#include "game/turrets/WeaponValuesComponent.h"
#include "game/upgrades/UpgradeComponent.h"

namespace Client {

class EnemyHealthSystem : public ecs::IRunSystem {
 public:
  /// The scene tag a dying enemy's node carries for the rest of its last frame; turrets skip it.
  static constexpr const char* kDeadTag = "Dead";

  ECS_FIELDS((ecs::Query<EnemyComponent, EnemyMoveComponent, EnemyTakeDamageEvent>*)filter,
             (ecs::Query<UpgradeComponent, KillMoneyCountTag>*)upgradeMoneyfilter,
             (ecs::Query<EnemySpawnComponent>*)enemySpawnFilter,
             (ecs::Query<MoneyCounterComponent>*)moneyCounterFilter, (ecs::Query<WaveComponent>*)waveFilter,
             (ecs::Query<WeaponRotationComponent, WeaponValuesComponent>*)weaponFilter,
             (ecs::Query<WeaponRotationComponent>*)turretFilter,
             (ecs::Query<EnemyContainerComponent>*)containerFilter, (ecs::World*)world,
             (engine::ProgressStore*)store, (engine::AudioService*)audio)
  void Run() override;

 private:
  int DamageOf(ecs::Entity enemyEntity, const EnemyComponent& enemy);
  void Kill(ecs::Entity enemyEntity, EnemyComponent& enemy, EnemyMoveComponent& move);
};

}  // namespace Client
