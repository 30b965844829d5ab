// An upgrade: an upgrade zone, or one of a turret's two upgrades.
#pragma once

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/UiElements.h"
#include "game/frame/ComponentProvider.h"
#include "game/frame/EntityBinding.h"

namespace Client {

struct UpgradeComponent {
  BG_RECORD(UpgradeComponent)
  /// Names the saved level (UpgradeKey).
  int UpgradeId = 0;
  /// The object whose statistic changes.
  engine::Ref<EntityBinding> entityToUpgrade;
  /// Price of the next level, or "MAX".
  engine::Ref<engine::WorldText> CostText;
  engine::Ref<engine::Text> UpgradeValueText;
  int MaxLevel = 0;
  int CurrentLevel = 0;
  /// Price of the next level.
  int CurrentCost = 0;
  /// Authored; no rule reads it.
  float ValueForLevel = 0.0f;
  /// Price factor per level bought (result rounded up).
  float MultipleCost = 0.0f;
};

class UpgradeComponentProvider : public Provider<UpgradeComponent> {
  BG_COMPONENT(UpgradeComponentProvider, Provider<UpgradeComponent>)
};

}  // namespace Client
