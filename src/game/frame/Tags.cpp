/*
 * Registers each tag provider that the header declares, one line apiece. A new tag needs its
 * struct and provider class there and a matching registration line here.
 */
#include "game/frame/Tags.h"

namespace Client {

BG_REGISTER_TAG_PROVIDER(AttackSpeedValueTagProvider);
BG_REGISTER_TAG_PROVIDER(AttackValueTagProvider);
BG_REGISTER_TAG_PROVIDER(BrickZoneTagProvider);
BG_REGISTER_TAG_PROVIDER(KillMoneyCountTagProvider);
BG_REGISTER_TAG_PROVIDER(MiningSpeedTagProvider);
BG_REGISTER_TAG_PROVIDER(PlayerMaxStackTagProvider);
BG_REGISTER_TAG_PROVIDER(TradeMoneyCountTagProvider);
BG_REGISTER_TAG_PROVIDER(BrickRespawnTimeTagProvider);
BG_REGISTER_TAG_PROVIDER(WallHealthTagProvider);
BG_REGISTER_TAG_PROVIDER(WaveMoneyCountTagProvider);

}  // namespace Client
