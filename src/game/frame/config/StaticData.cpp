/*
 * Registers the root configuration and checks it at load: the turret table must be set, while the
 * analytics endpoint may be left empty.
 */
#include "game/frame/config/StaticData.h"

#include "engine/analytics/AnalyticsClient.h"
#include "engine/assets/LoadContext.h"

namespace Client {

BG_REGISTER_RECORD(StaticData, t.Field("WeaponValueConfig", &StaticData::WeaponValueConfig)
                                   .Field("AnalyticsEndpoint", &StaticData::AnalyticsEndpoint)
                                   .Validate([](const StaticData& d, engine::LoadContext& ctx) {
                                     if (!d.WeaponValueConfig) {
                                       engine::LoadContext::Scope s(ctx, "WeaponValueConfig");
                                       ctx.Fail("StaticData needs its WeaponValueConfig");
                                     }
                                     std::string why;
                                     // An empty endpoint is a valid setting, so the left side of
                                     // the && keeps it away from the URL check. For a refused URL,
                                     // `why` carries the reason into the message below.
                                     if (!d.AnalyticsEndpoint.empty() &&
                                         !engine::IsAllowedAnalyticsEndpoint(d.AnalyticsEndpoint, why)) {
                                       engine::LoadContext::Scope s(ctx, "AnalyticsEndpoint");
                                       ctx.Fail("expected \"\" or an analytics URL: " + why);
                                     }
                                   }));

}  // namespace Client
