#include "game/enemies/WaveSystem.h"

#include <limits>

#include "game/frame/Events.h"
#include "game/frame/FeatureCalls.h"
#include "game/frame/Require.h"
#include "game/frame/Sounds.h"

namespace Client {

namespace {

/// Whether any spawned enemy is still alive. An entry whose enemy is gone without dying (its object
/// destroyed some other way) is dropped: it would hold every later wave back.
bool AnyEnemyLeft(EnemySpawnComponent* spawner) {
  if (spawner == nullptr) return false;
  std::erase_if(spawner->EnemyList,
                [](const engine::Ref<engine::SceneNode>& r) { return r.Get() == nullptr; });
  return !spawner->EnemyList.empty();
}

}  // namespace

void WaveSystem::Init() {
  for (int k : *filter) {
    WaveComponent& wave = filter->Get<WaveComponent>(k);
    Require(wave.CurrentWaveText, "WaveComponent.CurrentWaveText")
        .SetText(WaveComponent::WaveLabel(wave.GetCurrentWave(*store)));
    wave.NotKillEnemy = wave.GetMaxEnemy(*store);
    wave.SpawnEnemy = 0;
  }
}

void WaveSystem::Run() {
  EnemySpawnComponent* spawner = enemyFilter->empty() ? nullptr : &enemyFilter->Get<EnemySpawnComponent>(0);
  const bool playerDead = !playerFilter->empty() && playerFilter->Get<PlayerMoveComponent>(0).IsDead;
  for (int k : *filter) {
    WaveComponent& wave = filter->Get<WaveComponent>(k);
    CooldownComponent& pause = filter->Get<CooldownComponent>(k);
    if (wave.NotKillEnemy <= 0 && !wave.IsLose) {
      wave.WaveCompliete = true;
      // Once per cleared wave: the timer stays running until the next wave starts.
      if (pause.IsStop && !playerDead) {
        pause.IsStop = false;
        const int cleared = wave.GetCurrentWave(*store);
        const int next = cleared < std::numeric_limits<int>::max() ? cleared + 1 : cleared;
        wave.SetCurrentWave(*store, next);
        Call(&FeatureCalls::LevelFinish, next, true, 1.0f);
      }
      const bool enemiesLeft = AnyEnemyLeft(spawner);
      if (!enemiesLeft && pause.CurrentValue <= 0.0f) {
        StartNextWave(wave, pause);
      } else if (pause.CurrentValue > 0.0f) {
        // After a boss wave the button waits for the boss to come and go.
        if (!WaveComponent::IsBossWave(wave.GetCurrentWave(*store) - 1) || (wave.IsBossSpawn && !enemiesLeft))
          Call(&FeatureCalls::ShowButton);
      }
    }
    Require(wave.Progressbar, "WaveComponent.Progressbar").SetFillAmount(wave.GetKilledShare(*store));
  }
}

void WaveSystem::StartNextWave(WaveComponent& wave, CooldownComponent& pause) {
  const int current = wave.GetCurrentWave(*store);
  wave.NotKillEnemy = wave.GetMaxEnemy(*store);
  wave.SpawnEnemy = 0;
  Require(wave.CurrentWaveText, "WaveComponent.CurrentWaveText").SetText(WaveComponent::WaveLabel(current));
  wave.WaveCompliete = false;
  wave.IsBossSpawn = false;
  // Waves 10, 20, 30, ... start in the next scenery.
  if (current % 10 == 0 && !selectLocationFilter->empty())
    world->Add<ChangeLocationEvent>(selectLocationFilter->GetEntity(0));
  pause.IsStop = true;
  pause.CurrentValue = pause.CooldownTime;
  Call(&FeatureCalls::HideButton);
  audio->Play(WaveComponent::IsBossWave(current) ? Sfx::kBossWave : Sfx::kWaveStart);
  if (WaveComponent::IsBossWave(current)) vibration->Pulse(Sfx::kBossWavePulseMs);
}

}  // namespace Client
