// A turret's statistics.
#pragma once

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "game/frame/ComponentProvider.h"
#include "game/frame/config/WeaponValueConfig.h"

namespace Client {

struct WeaponValuesComponent {
  BG_RECORD(WeaponValuesComponent)
  /// Damage per bullet.
  int Damage = 0;
  /// Label threshold only: below it the label shows the next step.
  int MaxDamage = 0;
  /// Seconds between shots.
  float AttackSpeed = 0.0f;
  /// Label threshold only: above it the label shows the next step.
  float MaxAttackSpeed = 0.0f;
  /// This turret's own step table, for the upgrade window's display.
  engine::AssetRef<Client::WeaponValueConfig> WeaponValueConfig;
};

class WeaponValueProvider : public Provider<WeaponValuesComponent> {
  BG_COMPONENT(WeaponValueProvider, Provider<WeaponValuesComponent>)
};

}  // namespace Client
