#include "game/frame/config/StaticData.h"

#include "engine/assets/LoadContext.h"

namespace Client {

BG_REGISTER_RECORD(StaticData, t.Field("WeaponValueConfig", &StaticData::WeaponValueConfig)
                                   .Validate([](const StaticData& d, engine::LoadContext& ctx) {
                                     if (!d.WeaponValueConfig) {
                                       engine::LoadContext::Scope s(ctx, "WeaponValueConfig");
                                       ctx.Fail("StaticData needs its WeaponValueConfig");
                                     }
                                   }));

}  // namespace Client
