// A turret's aim.
#pragma once

#include <vector>

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "game/frame/ComponentProvider.h"
#include "game/frame/EntityBinding.h"

namespace Client {

struct WeaponRotationComponent {
  BG_RECORD(WeaponRotationComponent)
  /// The partner turret whose targets this one may take over.
  engine::Ref<EntityBinding> SecondWeapon;
  /// The part that turns.
  engine::Ref<engine::SceneNode> TowerTransform;
  /// Reference point for target distances.
  engine::Ref<engine::SceneNode> WallTransform;
  /// Current target; none when empty.
  engine::Ref<engine::SceneNode> Target;
  /// Enemies spawned on this turret's side.
  std::vector<engine::Ref<engine::SceneNode>> AllTargets;
  float MaxDistanceToAttack = 0.0f;
};

class WeaponRotationComponentProvider : public Provider<WeaponRotationComponent> {
  BG_COMPONENT(WeaponRotationComponentProvider, Provider<WeaponRotationComponent>)
};

}  // namespace Client
