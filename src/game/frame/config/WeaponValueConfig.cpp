/*
 * Registers both upgrade-table records under their field names and gives the outer one a check
 * that reports a failure when its list of steps is empty.
 */
#include "game/frame/config/WeaponValueConfig.h"

#include "engine/assets/LoadContext.h"

namespace Client {

BG_REGISTER_RECORD(WeaponSetting, t.Field("AddDamageValue", &WeaponSetting::AddDamageValue)
                                      .Field("DecreaseAttackSpeed", &WeaponSetting::DecreaseAttackSpeed));

BG_REGISTER_RECORD(WeaponValueConfig,
                   t.Field("WeaponSettings", &WeaponValueConfig::WeaponSettings)
                       .Validate([](const WeaponValueConfig& c, engine::LoadContext& ctx) {
                         // One entry is enough to pass; the count is not compared with any level.
                         if (c.WeaponSettings.empty())
                           ctx.FailAt("WeaponSettings", "WeaponSettings must hold at least one upgrade step");
                       }));

}  // namespace Client
