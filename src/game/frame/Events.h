// Event components: field-less markers attached to an entity to signal that something happened.
// An entity carries at most one of each type, so several signals between two passes count once.
// Each is deleted by the system that consumes it, except UpgradeEntityEvent, RegenerateWallEvent
// and ChangeLocationEvent, which the pipeline removes at the start of the next pass.
#pragma once

#include "game/frame/ComponentProvider.h"

namespace Client {

/// A brick was added to the backpack (on the backpack entity).
struct TakeBrickEvent {};
/// A brick left the backpack (on the backpack entity).
struct RemoveBrickEvent {};
/// A brick was handed over at the sell point (on the sell point entity).
struct SellEvent {};
/// The money changed: refresh the label (on the money counter entity).
struct ChangeMoneyCountEvent {};
/// An enemy got behind the wall (on the enemy container, then copied onto every turret).
struct EnemyEnterEvent {};
/// A bullet hit this enemy.
struct EnemyTakeDamageEvent {};
/// The player bought a level in this upgrade zone.
struct UpgradeLevelEvent {};
/// A damage level was bought for this turret.
struct UpgradeAttackEvent {};
/// An attack-speed level was bought for this turret.
struct UpgradeASEvent {};
/// The wall's health changed.
struct WallChangeHealthEvent {};
/// One-frame: a level was bought, on the record bought and on the entity it names.
struct UpgradeEntityEvent {};
/// One-frame: rebuild this wall or brick field.
struct RegenerateWallEvent {};
/// One-frame: switch the scenery to the next look.
struct ChangeLocationEvent {};

class ChangeLocationEventProvider : public Provider<ChangeLocationEvent> {
  BG_COMPONENT(ChangeLocationEventProvider, Provider<ChangeLocationEvent>)
};

}  // namespace Client
