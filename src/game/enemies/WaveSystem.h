// The wave cycle. A wave runs until as many enemies were killed as it holds; then the stored wave
// number advances at once (and is reported), the pause runs, and the next wave starts once the pause
// is over and no spawned enemy is left (after a boss wave: once the boss is dead). Keeps the wave
// label and the progress bar, asks for the next scenery at waves 10, 20, ..., and shows the
// skip-wave button during a pause.
#pragma once

#include "ecs/Ecs.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/Vibration.h"
#include "engine/store/ProgressStore.h"
#include "game/enemies/EnemySpawnComponent.h"
#include "game/enemies/SelectLocationComponent.h"
#include "game/enemies/WaveComponent.h"
#include "game/frame/CooldownComponent.h"
#include "game/player/PlayerMoveComponent.h"

namespace Client {

class WaveSystem : public ecs::IInitSystem, public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<WaveComponent, CooldownComponent>*)filter,
             (ecs::Query<SelectLocationComponent>*)selectLocationFilter,
             (ecs::Query<EnemySpawnComponent>*)enemyFilter, (ecs::Query<PlayerMoveComponent>*)playerFilter,
             (ecs::World*)world, (engine::ProgressStore*)store, (engine::AudioService*)audio,
             (engine::Vibrator*)vibration)
  void Init() override;
  void Run() override;

 private:
  void StartNextWave(WaveComponent& wave, CooldownComponent& pause);
};

}  // namespace Client
