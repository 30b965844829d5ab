// Tag components: field-less markers of an entity's role, chiefly which statistic an upgrade
// zone raises. Each has a provider of the same name plus "Provider".
#pragma once

#include "game/frame/ComponentProvider.h"

namespace Client {

/// Marks the upgrade of a turret's attack speed.
struct AttackSpeedValueTag {};
/// Marks the upgrade of a turret's damage.
struct AttackValueTag {};
/// Marks the brick-field size upgrade.
struct BrickZoneTag {};
/// Marks the upgrade of money per kill (its level is added to each kill reward).
struct KillMoneyCountTag {};
/// Marks the mining-speed upgrade.
struct MiningSpeedTag {};
/// Marks the backpack-size upgrade.
struct PlayerMaxStackTag {};
/// Marks the upgrade of money per sold batch.
struct TradeMoneyCountTag {};
// Markers the scene may place; no rule reads them.
struct BrickRespawnTimeTag {};
struct WallHealthTag {};
struct WaveMoneyCountTag {};

class AttackSpeedValueTagProvider : public Provider<AttackSpeedValueTag> {
  BG_COMPONENT(AttackSpeedValueTagProvider, Provider<AttackSpeedValueTag>)
};

class AttackValueTagProvider : public Provider<AttackValueTag> {
  BG_COMPONENT(AttackValueTagProvider, Provider<AttackValueTag>)
};

class BrickZoneTagProvider : public Provider<BrickZoneTag> {
  BG_COMPONENT(BrickZoneTagProvider, Provider<BrickZoneTag>)
};

class KillMoneyCountTagProvider : public Provider<KillMoneyCountTag> {
  BG_COMPONENT(KillMoneyCountTagProvider, Provider<KillMoneyCountTag>)
};

class MiningSpeedTagProvider : public Provider<MiningSpeedTag> {
  BG_COMPONENT(MiningSpeedTagProvider, Provider<MiningSpeedTag>)
};

class PlayerMaxStackTagProvider : public Provider<PlayerMaxStackTag> {
  BG_COMPONENT(PlayerMaxStackTagProvider, Provider<PlayerMaxStackTag>)
};

class TradeMoneyCountTagProvider : public Provider<TradeMoneyCountTag> {
  BG_COMPONENT(TradeMoneyCountTagProvider, Provider<TradeMoneyCountTag>)
};

class BrickRespawnTimeTagProvider : public Provider<BrickRespawnTimeTag> {
  BG_COMPONENT(BrickRespawnTimeTagProvider, Provider<BrickRespawnTimeTag>)
};

class WallHealthTagProvider : public Provider<WallHealthTag> {
  BG_COMPONENT(WallHealthTagProvider, Provider<WallHealthTag>)
};

class WaveMoneyCountTagProvider : public Provider<WaveMoneyCountTag> {
  BG_COMPONENT(WaveMoneyCountTagProvider, Provider<WaveMoneyCountTag>)
};

}  // namespace Client
