// Hits waiting for the damage step. A bullet that reaches an enemy calls HitEnemy: the enemy gets the
// EnemyTakeDamageEvent marker (something hit it) and the hit's damage is added to its pending total,
// so two bullets landing between two passes both count, each with the damage of the turret that
// fired it. EnemyHealthSystem takes the total off the enemy's health and deletes both.
#pragma once

#include "ecs/Ecs.h"

namespace Client {

struct EnemyHitsComponent {
  /// Sum of the pending hits' damage (saturates at the int limit).
  int Damage = 0;
  /// Number of pending hits.
  int Count = 0;
};

/// Records one hit of `damage` (negative counts as 0) on the enemy's entity from the turret entity
/// `weapon`, which becomes the enemy's `Weapon` when it has none yet. Returns false, and marks
/// nothing, when the entity is dead or is no enemy.
bool HitEnemy(ecs::World& world, ecs::Entity enemy, ecs::Entity weapon, int damage);

}  // namespace Client
