#include "game/enemies/EnemyAttackSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/math/Format.h"
#include "engine/math/MathUtil.h"
#include "game/frame/Events.h"
#include "game/frame/FeatureCalls.h"
#include "game/frame/Require.h"
#include "game/frame/Sounds.h"

namespace Client {

namespace {
void SetAnimBool(EnemyComponent& enemy, const char* name, bool value) {
  if (engine::Animator* animator = enemy.Animator.Get()) animator->SetBool(name, value);
}
}  // namespace

int EnemyAttackSystem::WallAfterBlow(int health, float hit) {
  if (!(hit > 0.0f)) return std::max(0, health);
  if (static_cast<float>(health) - hit >= 0.0f) return std::max(0, health - engine::RoundToInt(hit));
  return 0;
}

float EnemyAttackSystem::AttackSpeedFactor(const WaveSetting& setting, size_t settingIndex) {
  const float factor = setting.MultipleAttackSpeedEnemy;
  if (factor > 0.0f && std::isfinite(factor)) return factor;
  // Unset (the field's default is 0) or negative: the interval would be infinite or negative, so
  // enemies would strike once and never again, or every pass. Plain speed instead.
  if (!m_warnedAttackSpeed) {
    m_warnedAttackSpeed = true;
    engine::LogWarning("wave setting " + engine::ToString(static_cast<int>(settingIndex)) +
                       ": MultipleAttackSpeedEnemy is not above 0; enemies attack at their own speed (1)");
  }
  return 1.0f;
}

void EnemyAttackSystem::Run() {
  if (filter->empty()) return;
  if (waveFilter->empty()) throw std::runtime_error("missing reference: the wave entity (WaveComponent)");
  const WaveComponent& wave = waveFilter->Get<WaveComponent>(0);
  const size_t settingIndex = static_cast<size_t>(wave.GetCurrentConfigID(*store));
  const WaveSetting& setting = wave.GetConfigWave().Settings.at(settingIndex);
  for (int k : *filter) {
    EnemyComponent& enemy = filter->Get<EnemyComponent>(k);
    CooldownComponent& cooldown = filter->Get<CooldownComponent>(k);
    if (cooldown.CurrentValue > 0.0f) continue;
    if (enemy.CurrentState == State::Attack) {
      // Only a wall entity sends an enemy into Attack; one whose wall is gone has nothing to hit and
      // waits, without an error that would end every later rule's pass.
      if (WallHealthComponent* wall = world->TryGet<WallHealthComponent>(enemy.TargetWall)) {
        if (wall->CurrentHealth <= 0) {
          // The wall is down: after the character, from the next pass on.
          enemy.CurrentState = State::WalkPlayer;
          SetAnimBool(enemy, "IsPunch", false);
          SetAnimBool(enemy, "IsWalk", true);
        } else {
          SetAnimBool(enemy, "IsPunch", true);
          wall->CurrentHealth = WallAfterBlow(
              wall->CurrentHealth, setting.MultipleAttackPowerEnemy * static_cast<float>(enemy.Damage));
          world->Add<WallChangeHealthEvent>(enemy.TargetWall);
          audio->Play(Sfx::kWallHit);
          if (wall->CurrentHealth <= 0) {  // this blow brought it down
            audio->Play(Sfx::kWallDown);
            vibration->Pulse(Sfx::kWallDownPulseMs);
          }
          cooldown.CurrentValue = cooldown.CooldownTime / AttackSpeedFactor(setting, settingIndex);
        }
      }
    }
    if (enemy.CurrentState == State::AttackPlayer && enemy.IsNearPlayer)
      StrikePlayer(enemy, cooldown, setting, wave);
  }
}

void EnemyAttackSystem::StrikePlayer(EnemyComponent& enemy, CooldownComponent& cooldown,
                                     const WaveSetting& setting, const WaveComponent& wave) {
  if (playerMove->empty()) throw std::runtime_error("missing reference: the character (PlayerMoveComponent)");
  PlayerMoveComponent& player = playerMove->Get<PlayerMoveComponent>(0);
  SetAnimBool(enemy, "IsPunch", true);
  // The wave's power is itself the blow: the enemy's Damage is for walls.
  // A downed character stays at 0 while the enemies go on hitting it.
  player.CurrentHealth = std::max(0.0f, player.CurrentHealth - setting.MultipleAttackPowerEnemy);
  cooldown.CurrentValue = cooldown.CooldownTime;
  // Felt and heard while the run lasts; blows on a character already down come under the lose
  // screen, which has its own sound and pulse.
  if (!player.IsDead) {
    audio->Play(Sfx::kCharacterHit);
    vibration->Pulse(Sfx::kCharacterHitPulseMs);
  }
  if (player.CurrentHealth <= 0.0f && !player.IsDead) {
    player.IsDead = true;
    // The report names the wave being played (the analytics side reports currentLevel - 1).
    const int current = wave.GetCurrentWave(*store);
    const int next = current < std::numeric_limits<int>::max() ? current + 1 : current;
    Call(&FeatureCalls::LevelFinish, next, false, wave.GetKilledShare(*store));
    Call(&FeatureCalls::LoseScreen);
  }
  engine::SceneObject& bar = Require(player.HealthObject, "PlayerMoveComponent.HealthObject");
  if (!bar.ActiveSelf()) bar.SetActive(true);
  Require(player.HealthImage, "PlayerMoveComponent.HealthImage")
      .SetFillAmount(std::clamp(player.CurrentHealth / kPlayerFullHealth, 0.0f, 1.0f));
}

}  // namespace Client
