#include "game/enemies/EnemyMoveSystem.h"

#include <algorithm>

#include "engine/math/MathUtil.h"
#include "game/frame/Require.h"

namespace Client {

int EnemyMoveSystem::ScaledHealth(int maxHealth, float multiplier) {
  return std::max(0, engine::RoundToInt(multiplier * static_cast<float>(maxHealth)));
}

void EnemyMoveSystem::Run() {
  if (filter->empty()) return;
  if (waveFilter->empty()) throw std::runtime_error("missing reference: the wave entity (WaveComponent)");
  const WaveComponent& wave = waveFilter->Get<WaveComponent>(0);
  const WaveSetting& setting =
      wave.GetConfigWave().Settings.at(static_cast<size_t>(wave.GetCurrentConfigID(*store)));
  // Read every pass: enemies still walking when the number advances take the next setting's pace.
  const float speedFactor = setting.MultipleMoveSpeedEnemy;
  const engine::SceneNode* player = _sceneData != nullptr ? _sceneData->PlayerTansform.Get() : nullptr;
  for (int k : *filter) {
    EnemyComponent& enemy = filter->Get<EnemyComponent>(k);
    EnemyMoveComponent& move = filter->Get<EnemyMoveComponent>(k);
    if (!enemy.IsInit) {
      // Scaled once, with the setting of the wave in force in the enemy's first pass (a boss, spawned
      // in the pause, gets the next wave's).
      enemy.MaxHealth = ScaledHealth(enemy.MaxHealth, setting.MultipleHealthEnemy);
      enemy.CurrentHealth = enemy.MaxHealth;
      enemy.IsInit = true;
    }
    if (enemy.CurrentState != State::Run && enemy.CurrentState != State::WalkPlayer) continue;
    engine::SceneNode& node = Require(move.Transform, "EnemyMoveComponent.Transform");
    engine::RigidBody& body = Require(move.Rigidbody, "EnemyMoveComponent.Rigidbody");
    if (enemy.CurrentState == State::WalkPlayer) {
      const engine::Vec3 to = Require(player, "SceneData.PlayerTansform").Position() - node.Position();
      // Standing on the character's spot there is no way to look: keep the facing.
      if (glm::dot(to, to) > 1e-8f) node.SetRotation(engine::LookRotation(to));
    }
    body.SetVelocity(node.Forward() * (move.MoveSpeed * speedFactor));
  }
}

}  // namespace Client
