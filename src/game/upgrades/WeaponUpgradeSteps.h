// The turret upgrades' steps and value labels, shared by the two turret systems and the turret
// window so that what a label promises is what the next purchase applies.
//
// Damage grows by the first entry's AddDamageValue at every level. Attack speed reaching level L
// adds entry [L]'s DecreaseAttackSpeed (entries 1 .. MaxLevel), live and at start alike, so a turret
// keeps its interval across a reload; the table needs MaxLevel + 1 entries (checked at load).
#pragma once

#include <string>

#include "game/frame/config/WeaponValueConfig.h"
#include "game/turrets/WeaponValuesComponent.h"
#include "game/upgrades/UpgradeComponent.h"

namespace Client {

/// The damage one level adds (entry [0]); throws for an empty table.
int DamageStep(const WeaponValueConfig& table);
/// What reaching speed level `level` adds to AttackSpeed (entry [level]); throws when the table is
/// too short.
float SpeedStepTo(const WeaponValueConfig& table, int level);
/// AttackSpeed after reaching `level` from `base` level by level, in the order live purchases add.
float SpeedAfterLevels(float base, const WeaponValueConfig& table, int level);

/// "15", or "15(+5)" while a next level is left and Damage is below MaxDamage.
std::string DamageValueText(const WeaponValuesComponent& turret, const UpgradeComponent& record,
                            const WeaponValueConfig& table);
/// "0.80", or "0.80(-0.05)" while a next level is left and AttackSpeed is above MaxAttackSpeed.
std::string SpeedValueText(const WeaponValuesComponent& turret, const UpgradeComponent& record,
                           const WeaponValueConfig& table);

/// Whether a speed table can serve records up to `maxLevel`.
inline bool SpeedTableCovers(const WeaponValueConfig& table, int maxLevel) {
  return static_cast<long long>(table.WeaponSettings.size()) >= static_cast<long long>(maxLevel) + 1;
}

}  // namespace Client
