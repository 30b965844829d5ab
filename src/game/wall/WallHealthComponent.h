// A wall's health. Its maximum is above 0, always: the provider refuses anything else at load, and the
// wall-health levels only ever raise it (ApplyWallHealthLevels), since the brick display divides by it.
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
  /// "current/maximum", floating over the wall (a world label, so each wall carries its own).
  engine::Ref<engine::WorldText> HealthText;
  /// Repair icon, shown while the wall is damaged.
  engine::Ref<engine::SceneObject> IconFixEffect;
  int MaxHealth = 0;
  int CurrentHealth = 0;
  /// Blocking volume, off while health is 0.
  engine::Ref<engine::BoxCollider> WallCollider;
  bool IsTutorialWall = false;
};

struct WallGenerationComponent;

/// Raises a wall by `levels` wall-health levels: both health values by 10 and the courses by 1 per
/// level. A level below 0 (a damaged store) counts as 0, so a restored level never lowers the maximum.
void ApplyWallHealthLevels(WallHealthComponent& health, WallGenerationComponent& generation, int levels);

class WallHealthComponentProvider : public Provider<WallHealthComponent> {
  BG_COMPONENT(WallHealthComponentProvider, Provider<WallHealthComponent>)
};

}  // namespace Client
