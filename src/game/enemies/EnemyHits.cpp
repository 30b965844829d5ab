/*
 * Gathers an enemy's hits into one pending total between damage passes.
 */
#include "game/enemies/EnemyHits.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/enemies/EnemyComponent.h"
#include "game/frame/Events.h"

namespace Client {

bool HitEnemy(ecs::World& world, ecs::Entity enemy, ecs::Entity weapon, int damage) {
  EnemyComponent* target = world.TryGet<EnemyComponent>(enemy);
  if (target == nullptr) return false;
  world.Add<EnemyTakeDamageEvent>(enemy);
  EnemyHitsComponent& hits = world.Add<EnemyHitsComponent>(enemy);
  // Summed in 64 bits, so 2147483647 + 5 is capped at 2147483647 on the next line instead of
  // overflowing.
  const int64_t total = static_cast<int64_t>(hits.Damage) + std::max(0, damage);
  hits.Damage = static_cast<int>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
  if (hits.Count < std::numeric_limits<int32_t>::max()) ++hits.Count;
  // Later hits leave the first turret on record.
  if (target->Weapon == ecs::Entity{}) target->Weapon = weapon;
  return true;
}

}  // namespace Client
