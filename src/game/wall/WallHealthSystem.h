// Reacts to every change of a wall's health (WallChangeHealthEvent, which RefreshBrickSystem deletes
// later in the pass): caps the health at the maximum, writes "current/max" on the wall's label, shows
// the repair icon while the wall is damaged, switches the wall's collider off at 0 health, and, while
// the wall tutorial is pending, finishes it when the tutorial wall is full: the waves are released,
// the guide moves on, level 1 is reported started and "IsWallTutorialCompliete" is stored.
//
// At start, a fresh player (tutorial not done, wave 1) finds the tutorial wall damaged to 70; a player
// past wave 1 has the tutorial counted as done.
#pragma once

#include "ecs/Ecs.h"
#include "engine/store/ProgressStore.h"
#include "game/enemies/WaveComponent.h"
#include "game/frame/Events.h"
#include "game/wall/WallGenerationComponent.h"
#include "game/wall/WallHealthComponent.h"

namespace Client {

class WallHealthSystem : public ecs::IInitSystem, public ecs::IRunSystem {
 public:
  /// The tutorial wall's health at a fresh start.
  static constexpr int kTutorialStartHealth = 70;

  ECS_FIELDS((ecs::Query<WallHealthComponent, WallGenerationComponent, WallChangeHealthEvent>*)filter,
             (ecs::Query<WallHealthComponent>*)initFilter, (ecs::Query<WaveComponent>*)waveFilter,
             (ecs::World*)world, (engine::ProgressStore*)store)
  void Init() override;
  void Run() override;

 private:
  /// The tutorial wall reached full health: the completion step, run only while the tutorial is pending.
  void FinishWallTutorial();

  bool m_isEventSent = false;
};

}  // namespace Client
