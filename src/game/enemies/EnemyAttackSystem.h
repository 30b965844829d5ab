// Enemies standing at the wall hit it on their attack timer (the wave's power scales the blow, its
// attack speed shortens the interval); once the wall is down they leave it for the character.
// Enemies standing at the character hit it for the wave's power; the blow that uses its health up
// ends the run: the character is down, the lost wave is reported and the lose screen shows.
#pragma once

#include "ecs/Ecs.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/Vibration.h"
#include "engine/store/ProgressStore.h"
#include "game/enemies/EnemyComponent.h"
#include "game/enemies/WaveComponent.h"
#include "game/frame/CooldownComponent.h"
#include "game/player/PlayerMoveComponent.h"
#include "game/wall/WallHealthComponent.h"

namespace Client {

class EnemyAttackSystem : public ecs::IRunSystem {
 public:
  /// The character's full health (its bar shows health / this).
  static constexpr float kPlayerFullHealth = 10.0f;

  ECS_FIELDS((ecs::Query<EnemyComponent, CooldownComponent>*)filter,
             (ecs::Query<WallHealthComponent>*)wallFilter, (ecs::Query<PlayerMoveComponent>*)playerMove,
             (ecs::Query<WaveComponent>*)waveFilter, (ecs::World*)world, (engine::ProgressStore*)store,
             (engine::AudioService*)audio, (engine::Vibrator*)vibration)
  void Run() override;

  /// The wall's health after one blow of `hit`: the blow rounded to the nearest integer (halves to
  /// even) while the wall can take it whole, else 0. Never below 0; a negative blow takes nothing.
  static int WallAfterBlow(int health, float hit);

 private:
  float AttackSpeedFactor(const WaveSetting& setting, size_t settingIndex);
  void StrikePlayer(EnemyComponent& enemy, CooldownComponent& cooldown, const WaveSetting& setting,
                    const WaveComponent& wave);

  bool m_warnedAttackSpeed = false;
};

}  // namespace Client
