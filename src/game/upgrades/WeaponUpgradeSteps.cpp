/*
 * Looks up the size of each turret upgrade step in the config table and builds the value labels
 * from those same lookups, which throw when the entry is missing. Nothing here changes a turret or
 * its record.
 */
#include "game/upgrades/WeaponUpgradeSteps.h"

#include <stdexcept>

#include "engine/math/Format.h"

namespace Client {

int DamageStep(const WeaponValueConfig& table) {
  if (table.WeaponSettings.empty()) throw std::runtime_error("WeaponValueConfig has no damage step");
  return table.WeaponSettings[0].AddDamageValue;
}

float SpeedStepTo(const WeaponValueConfig& table, int level) {
  if (level < 0 || level >= static_cast<int>(table.WeaponSettings.size()))
    throw std::runtime_error("WeaponValueConfig has no attack-speed step for level " +
                             engine::ToString(level));
  return table.WeaponSettings[static_cast<size_t>(level)].DecreaseAttackSpeed;
}

float SpeedAfterLevels(float base, const WeaponValueConfig& table, int level) {
  // Entry 0 is skipped: level 2 adds entries 1 and 2, level 0 returns base as given. Adding one by
  // one repeats the float rounding of single purchases.
  for (int l = 1; l <= level; ++l)
    base += SpeedStepTo(table, l);
  return base;
}

std::string DamageValueText(const WeaponValuesComponent& turret, const UpgradeComponent& record,
                            const WeaponValueConfig& table) {
  std::string text = engine::ToString(turret.Damage);
  if (record.CurrentLevel < record.MaxLevel && turret.Damage < turret.MaxDamage)
    text += "(+" + engine::ToString(DamageStep(table)) + ")";
  return text;
}

std::string SpeedValueText(const WeaponValuesComponent& turret, const UpgradeComponent& record,
                           const WeaponValueConfig& table) {
  std::string text = engine::Format("{0:F2}", turret.AttackSpeed);
  // The value shrinks towards its limit, so the test is the reverse of the damage one. A negative
  // step brings its own minus sign, so no plus is written.
  if (record.CurrentLevel < record.MaxLevel && turret.AttackSpeed > turret.MaxAttackSpeed)
    text += "(" + engine::ToString(SpeedStepTo(table, record.CurrentLevel + 1)) + ")";
  return text;
}

}  // namespace Client
