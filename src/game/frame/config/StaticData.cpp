/*
 * Registers the static settings record with its field names and checks its weapon config reference
 * and analytics address on load.
 */
#include "game/frame/config/StaticData.h"

#include "engine/analytics/AnalyticsClient.h"
#include "engine/assets/LoadContext.h"

namespace Client {

BG_REGISTER_RECORD(StaticData,
                   t.Field("WeaponValueConfig", &StaticData::WeaponValueConfig)
                       .Field("AnalyticsEndpoint", &StaticData::AnalyticsEndpoint)
                       .Validate([](const StaticData& d, engine::LoadContext& ctx) {
                         if (!d.WeaponValueConfig)
                           ctx.FailAt("WeaponValueConfig", "StaticData needs its WeaponValueConfig");
                         std::string why;
                         // An empty endpoint is valid and short-circuits past the URL check. For
                         // other values the check runs first, so its reason is in `why` when the
                         // message is built.
                         if (!d.AnalyticsEndpoint.empty() &&
                             !engine::IsAllowedAnalyticsEndpoint(d.AnalyticsEndpoint, why))
                           ctx.FailAt("AnalyticsEndpoint", "expected \"\" or an analytics URL: " + why);
                       }));

}  // namespace Client
