// Puts the enemies of a wave into the scene: once the game is started, one enemy per spawn interval
// until the wave's size is reached, of a kind drawn from what is left of the wave, on a side drawn
// from the wave's sides; after a boss wave, one boss in the pause. Every enemy is listed in the
// spawner's EnemyList and in the AllTargets of the turret covering its side.
//
// The counts are drawn from a working copy of the wave table, so the authored asset is never
// touched; the copy is renewed once the current setting's kinds are used up.
#pragma once

#include "ecs/Ecs.h"
#include "engine/store/ProgressStore.h"
#include "game/enemies/EnemySpawnComponent.h"
#include "game/enemies/WaveComponent.h"
#include "game/frame/CooldownComponent.h"
#include "game/frame/config/MainConfigWave.h"

namespace Client {

class EnemySpawnSystem : public ecs::IInitSystem, public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<EnemySpawnComponent, CooldownComponent>*)filter,
             (ecs::Query<WaveComponent>*)waveFilter, (ecs::World*)world, (engine::ProgressStore*)store)
  void Init() override;
  void Run() override;

  /// The working copy (tests).
  const MainConfigWave& CurrentEnemyConfig() const { return m_currentEnemyConfig; }

 private:
  void RenewWorkingCopy(const WaveComponent& wave);
  void SpawnEnemy(EnemySpawnComponent& spawner, const engine::SceneObject& prefab,
                  const WaveSetting& setting);

  MainConfigWave m_currentEnemyConfig;
};

}  // namespace Client
