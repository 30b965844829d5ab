// Fires each turret that has a target once its cooldown has run out: a bullet cloned at the muzzle,
// the muzzle flash, the bullet's entity with its flight record, and the tracer. The tracer is the
// bullet's trail, set free at the muzzle and moved onto the target a frame later, so it draws a
// streak from the gun to the enemy whatever the bullet does. The interval is the turret's
// AttackSpeed; what the countdown ran below zero is dropped, so a slow frame does not bunch shots.
#pragma once

#include "ecs/Ecs.h"
#include "engine/audio/AudioService.h"
#include "engine/scene/SceneObject.h"
#include "game/frame/CooldownComponent.h"
#include "game/turrets/WeaponAttackComponent.h"
#include "game/turrets/WeaponRotationComponent.h"
#include "game/turrets/WeaponValuesComponent.h"

namespace engine {
class Trail;
}

namespace Client {

class WeaponAttackSystem : public ecs::IRunSystem {
 public:
  /// Bullets move this far per frame.
  static constexpr float kBulletSpeed = 30.0f;

  ECS_FIELDS(
      (ecs::Query<WeaponRotationComponent, WeaponAttackComponent, CooldownComponent, WeaponValuesComponent>*)
          filter,
      (ecs::World*)world, (engine::AudioService*)audio)
  void Run() override;

  /// The trail that becomes a bullet's tracer: the first in its hierarchy, the root first.
  static engine::Trail* TrailOf(const engine::SceneObject& bullet);

 private:
  void Fire(ecs::Entity turretEntity, const WeaponRotationComponent& aim, const WeaponAttackComponent& gun);
};

}  // namespace Client
