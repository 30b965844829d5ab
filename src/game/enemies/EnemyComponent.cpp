/*
 * Registers the enemy's data with the engine: the names of its behaviour states, the fields that
 * can be authored by name, and the provider built on that record. A new member of EnemyComponent
 * stays out of the authored data until it gets a Field entry here.
 */
#include "game/enemies/EnemyComponent.h"

namespace Client {

// The numbers repeat the enum's own values by hand, so adding or renumbering a state in the header
// needs the same change here; WalkPlayer, for instance, is 3 in both.
BG_REGISTER_ENUM(State, {"Run", 0}, {"Attack", 1}, {"Death", 2}, {"WalkPlayer", 3}, {"AttackPlayer", 4});

// TargetWall and Weapon are run-time entity handles, never authored.
BG_REGISTER_RECORD(EnemyComponent, t.Field("MaxHealth", &EnemyComponent::MaxHealth)
                                       .Field("CurrentHealth", &EnemyComponent::CurrentHealth)
                                       .Field("Damage", &EnemyComponent::Damage)
                                       .Field("MoneyDrop", &EnemyComponent::MoneyDrop)
                                       .Field("IsInit", &EnemyComponent::IsInit)
                                       .Field("bloodEffect", &EnemyComponent::bloodEffect)
                                       .Field("Animator", &EnemyComponent::Animator)
                                       .Field("Transform", &EnemyComponent::Transform)
                                       .Field("HealthBar", &EnemyComponent::HealthBar)
                                       .Field("HealthBarValue", &EnemyComponent::HealthBarValue)
                                       .Field("CurrentState", &EnemyComponent::CurrentState)
                                       .Field("IsNearPlayer", &EnemyComponent::IsNearPlayer)
                                       .Field("DeathPrefab", &EnemyComponent::DeathPrefab));
BG_REGISTER_PROVIDER(EnemyProvider);

}  // namespace Client
