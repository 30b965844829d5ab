// Event components: markers attached to an entity to signal that something happened. An entity
// carries at most one of each type, so several signals between two passes meet on one event. Events
// that stand for units (a brick sold, a brick taken off the stack) therefore carry a Count: AddUnit
// raises it on the event already there, so every unit signalled between two passes is counted;
// consumers that only ask "did something happen" keep testing for the event's presence.
// Each is deleted by the system that consumes it, except UpgradeEntityEvent, RegenerateWallEvent
// and ChangeLocationEvent, which the pipeline removes at the start of the next pass.
#pragma once

#include <limits>

#include "game/frame/ComponentProvider.h"

namespace Client {

/// A brick was added to the backpack (on the backpack entity).
struct TakeBrickEvent {};
/// Bricks left the backpack (on the backpack entity): Count of them since the last pass, at least 1.
struct RemoveBrickEvent {
  int Count = 1;
};
/// Bricks were handed over at the sell point (on the sell point entity): Count of them since the
/// last pass, at least 1.
struct SellEvent {
  int Count = 1;
};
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

/// Signals one more unit of a counting event on `entity`: attaches E with Count 1, or raises the Count
/// of the E already there. A plain world.Add<E> attaches one unit but never adds to an existing one.
template <class E>
E& AddUnit(ecs::World& world, ecs::Entity entity) {
  const bool had = world.Has<E>(entity);
  E& event = world.Add<E>(entity);
  if (had && event.Count < std::numeric_limits<int>::max()) ++event.Count;
  return event;
}

class ChangeLocationEventProvider : public Provider<ChangeLocationEvent> {
  BG_COMPONENT(ChangeLocationEventProvider, Provider<ChangeLocationEvent>)
};

}  // namespace Client
