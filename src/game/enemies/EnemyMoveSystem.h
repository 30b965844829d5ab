// Walks every enemy by its state: straight ahead along its spawn facing while it runs to the wall,
// turned to the character every pass while it chases; standing states keep the zero velocity their
// contact gave them. On an enemy's first pass its health is scaled to the wave in force.
#pragma once

#include "ecs/Ecs.h"
#include "engine/store/ProgressStore.h"
#include "game/enemies/EnemyComponent.h"
#include "game/enemies/EnemyMoveComponent.h"
#include "game/enemies/WaveComponent.h"
#include "game/frame/SceneData.h"

namespace Client {

class EnemyMoveSystem : public ecs::IRunSystem {
 public:
  ECS_FIELDS((ecs::Query<EnemyMoveComponent, EnemyComponent>*)filter, (ecs::Query<WaveComponent>*)waveFilter,
             (SceneData*)_sceneData, (engine::ProgressStore*)store)
  void Run() override;

  /// MaxHealth × multiplier, to the nearest integer with halves to even (never below 0).
  static int ScaledHealth(int maxHealth, float multiplier);
};

}  // namespace Client
