// A wall's health.
#pragma once

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiElements.h"
#include "game/frame/ComponentProvider.h"
#include "game/frame/EntityBinding.h"

namespace Client {

struct WallHealthComponent {
  BG_RECORD(WallHealthComponent)
  /// The wall-health upgrade zone.
  engine::Ref<EntityBinding> UpgradeEntity;
  /// The wall's turret.
  engine::Ref<EntityBinding> WeaponEntity;
  engine::Ref<engine::Text> HealthText;
  /// Repair icon, shown while the wall is damaged.
  engine::Ref<engine::SceneObject> IconFixEffect;
  int MaxHealth = 0;
  int CurrentHealth = 0;
  /// Blocking volume, off while health is 0.
  engine::Ref<engine::BoxCollider> WallCollider;
  bool IsTutorialWall = false;
};

class WallHealthComponentProvider : public Provider<WallHealthComponent> {
  BG_COMPONENT(WallHealthComponentProvider, Provider<WallHealthComponent>)
};

}  // namespace Client
