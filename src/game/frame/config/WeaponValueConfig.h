// Turret upgrade steps: one entry per upgrade level.
#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"

namespace Client {

struct WeaponSetting {
  BG_RECORD(WeaponSetting)
  /// Added to a turret's Damage by one damage level.
  int AddDamageValue = 0;
  /// Added to a turret's AttackSpeed (seconds between shots) by one speed level; negative fires faster.
  float DecreaseAttackSpeed = 0.0f;
};

/// Refused at load when empty. How many entries the upgrades index depends on the MaxLevel of the
/// scene's turret upgrade records (the speed steps use entries 0 .. MaxLevel), so only the scene
/// and this table together can say whether it is long enough.
struct WeaponValueConfig {
  BG_RECORD(WeaponValueConfig)
  std::vector<WeaponSetting> WeaponSettings;
};

}  // namespace Client
