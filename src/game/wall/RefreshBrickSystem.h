// Keeps a wall's standing and knocked-out bricks in step with its health, after every change
// (WallChangeHealthEvent, which it deletes): at 0 health every brick is out; otherwise
// floor((1 − health / max) × all bricks × 0.6) are out, so a standing wall never loses more than 60 %
// of its bricks and a whole one has them all. Which bricks go or come back is drawn at random.
// A brick knocked out bursts out of the wall (the FlyBrick effect) and goes inactive; one restored
// comes back active and grows into place.
#pragma once

#include "ecs/Ecs.h"
#include "game/frame/Events.h"
#include "game/wall/WallGenerationComponent.h"
#include "game/wall/WallHealthComponent.h"

namespace Client {

class RefreshBrickSystem : public ecs::IRunSystem {
 public:
  /// Seconds the knock-out effect lives.
  static constexpr float kEffectLifetime = 0.7f;
  /// Seconds a restored brick takes to grow back into place.
  static constexpr float kPopInDuration = 0.5f;

  ECS_FIELDS((ecs::World*)_world,
             (ecs::Query<WallHealthComponent, WallGenerationComponent, WallChangeHealthEvent>*)filter)
  void Run() override;

  /// How many of `bricks` are knocked out at `health` of `maxHealth` (in single precision, as shown).
  static int KnockedOutTarget(int health, int maxHealth, int bricks);
  /// The knock-out effect of one brick: the wall's FlyBrick cloned at the brick, played, gone after
  /// kEffectLifetime.
  static void DestroyMoveBrick(engine::SceneNode& brick, const WallGenerationComponent& wall);
  /// The pop-in of one restored brick.
  static void FixMoveBrick(engine::SceneNode& brick);
};

}  // namespace Client
