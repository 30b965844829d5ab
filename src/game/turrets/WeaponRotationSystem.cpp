/*
 * Points each tower at its target's current position; a missing TowerTransform matters only once
 * the turret has a target.
 */
#include "game/turrets/WeaponRotationSystem.h"

#include "game/frame/Require.h"

namespace Client {

void WeaponRotationSystem::Run() {
  for (int k : *filter) {
    WeaponRotationComponent& turret = filter->Get<WeaponRotationComponent>(k);
    const engine::SceneNode* target = turret.Target.Get();
    if (target == nullptr) continue;
    Require(turret.TowerTransform, "WeaponRotationComponent.TowerTransform").LookAt(target->Position());
  }
}

}  // namespace Client
