#include "game/enemies/EnemySpawnSystem.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "game/frame/Require.h"
#include "game/frame/SavedKeys.h"
#include "game/turrets/WeaponRotationComponent.h"

namespace Client {

void EnemySpawnSystem::RenewWorkingCopy(const WaveComponent& wave) {
  m_currentEnemyConfig = wave.GetConfigWave();
  // An entry of no enemies would still be drawn once and spawn one of its kind in place of another
  // kind's enemy; without it the wave brings exactly the kinds its counts name.
  for (WaveSetting& setting : m_currentEnemyConfig.Settings)
    std::erase_if(setting.EnemyTypes, [](const EnemyConfig& e) { return e.Count <= 0; });
}

void EnemySpawnSystem::Init() {
  // A scene without waves (a test bench, a menu) has nothing to spawn; a spawner needs one.
  if (waveFilter->empty()) {
    if (!filter->empty()) throw std::runtime_error("missing reference: the wave entity (WaveComponent)");
    return;
  }
  WaveComponent& wave = waveFilter->Get<WaveComponent>(0);
  RenewWorkingCopy(wave);
  // A fresh player's first wave waits for the tutorial wall to be repaired.
  wave.IsFixWallTutorial =
      wave.GetCurrentWave(*store) == 1 && store->GetInt(kIsWallTutorialComplieteKey, 0) == 0;
  // Every scene start waits for the player to start the game.
  wave.GameIsNotStart = true;
}

void EnemySpawnSystem::Run() {
  for (int k : *filter) {
    if (waveFilter->empty()) throw std::runtime_error("missing reference: the wave entity (WaveComponent)");
    WaveComponent& wave = waveFilter->Get<WaveComponent>(0);
    if (wave.IsLose || wave.IsFixWallTutorial || wave.GameIsNotStart) return;
    EnemySpawnComponent& spawner = filter->Get<EnemySpawnComponent>(k);
    const int currentWave = wave.GetCurrentWave(*store);
    const size_t id = static_cast<size_t>(wave.GetCurrentConfigID(*store));
    // The asset is read-only and loaded with the scene, so the copy has the same rows; a table swapped
    // in code since is simply copied again.
    if (id >= m_currentEnemyConfig.Settings.size()) RenewWorkingCopy(wave);
    if (id >= m_currentEnemyConfig.Settings.size())
      throw std::runtime_error("WaveComponent.Config has no wave settings");

    if (wave.WaveCompliete) {
      // Nothing spawns in the pause after an ordinary wave (the number has already advanced).
      if (!WaveComponent::IsBossWave(currentWave - 1)) return;
      if (wave.IsBossSpawn) return;
      const engine::SceneObject& boss = Require(spawner.Boss, "EnemySpawnComponent.Boss");
      engine::LogInfo("Спавн босса");
      wave.IsBossSpawn = true;
      SpawnEnemy(spawner, boss, m_currentEnemyConfig.Settings[id]);
      // The boss has the pause to itself: an ordinary enemy of the next wave drawn in this same pass
      // would be no wave's enemy and would hold the next wave back until it was killed.
      return;
    }

    if (m_currentEnemyConfig.Settings[id].EnemyTypes.empty()) RenewWorkingCopy(wave);
    WaveSetting& setting = m_currentEnemyConfig.Settings[id];
    CooldownComponent& cooldown = filter->Get<CooldownComponent>(k);
    if (cooldown.CurrentValue > 0.0f || wave.SpawnEnemy >= wave.GetMaxEnemy(*store)) continue;
    if (setting.EnemyTypes.empty()) continue;  // a setting of nothing but empty entries
    cooldown.CurrentValue = setting.SpawnInterval;
    // Every kind left is equally likely, whatever its count, until it runs out.
    const int pick = engine::GlobalRandom().Range(0, static_cast<int>(setting.EnemyTypes.size()));
    EnemyConfig& entry = setting.EnemyTypes[static_cast<size_t>(pick)];
    const size_t kind = static_cast<size_t>(entry.Type);
    const engine::SceneObject* prefab = kind < spawner.Enemys.size() ? spawner.Enemys[kind].Get() : nullptr;
    Require(prefab, "EnemySpawnComponent.Enemys[kind]");
    if (--entry.Count <= 0) setting.EnemyTypes.erase(setting.EnemyTypes.begin() + pick);
    SpawnEnemy(spawner, *prefab, setting);
    ++wave.SpawnEnemy;
  }
}

void EnemySpawnSystem::SpawnEnemy(EnemySpawnComponent& spawner, const engine::SceneObject& prefab,
                                  const WaveSetting& setting) {
  if (setting.SpawnSides.empty()) throw std::runtime_error("a wave setting has no spawn side");
  engine::Random& random = engine::GlobalRandom();
  const size_t side = static_cast<size_t>(
      setting.SpawnSides[static_cast<size_t>(random.Range(0, static_cast<int>(setting.SpawnSides.size())))]);
  engine::SceneNode& point =
      Require(side < spawner.SpawnPoint.size() ? spawner.SpawnPoint[side].Get() : nullptr,
              "EnemySpawnComponent.SpawnPoint[side]");
  EntityBinding& turret =
      Require(side < spawner.WeaponsList.size() ? spawner.WeaponsList[side].Get() : nullptr,
              "EnemySpawnComponent.WeaponsList[side]");
  WeaponRotationComponent& targets = Require(world->TryGet<WeaponRotationComponent>(turret.GetEntity()),
                                             "WeaponRotationComponent of the side's turret");
  engine::Scene& scene = Require(point.Object().GetScene(), "the spawn point's scene");
  // The points sit under a parent at the origin: local x and z are world values. A side spreads its
  // enemies along the axis whose coordinate is 0.
  const engine::Vec3 local = point.LocalPosition();
  const float x = local.x != 0.0f ? local.x : random.Range(-3.0f, 4.0f);
  const float z = local.z != 0.0f ? local.z : random.Range(-3.0f, 4.0f);
  const engine::Vec3 at(x, point.Position().y, z);
  engine::SceneObject& enemy = scene.Clone(prefab, at, point.Rotation(), &point);
  spawner.EnemyList.emplace_back(&enemy.Node());
  targets.AllTargets.emplace_back(&enemy.Node());
}

}  // namespace Client
