/*
 * Registers the spawner's record under its field names, together with its provider.
 */
#include "game/enemies/EnemySpawnComponent.h"

namespace Client {

// Each name is written out as a string beside its member, so renaming a member does not rename its
// field.
BG_REGISTER_RECORD(EnemySpawnComponent, t.Field("WeaponsList", &EnemySpawnComponent::WeaponsList)
                                            .Field("SpawnPoint", &EnemySpawnComponent::SpawnPoint)
                                            .Field("Enemys", &EnemySpawnComponent::Enemys)
                                            .Field("Boss", &EnemySpawnComponent::Boss)
                                            .Field("EnemyList", &EnemySpawnComponent::EnemyList));
BG_REGISTER_PROVIDER(EnemySpawnComponentProvider);

}  // namespace Client
