/*
 * Registers an enemy's speed, node and body as a record with named fields, along with the provider
 * for it.
 */
#include "game/enemies/EnemyMoveComponent.h"

namespace Client {

BG_REGISTER_RECORD(EnemyMoveComponent, t.Field("MoveSpeed", &EnemyMoveComponent::MoveSpeed)
                                           .Field("Transform", &EnemyMoveComponent::Transform)
                                           .Field("Rigidbody", &EnemyMoveComponent::Rigidbody));
BG_REGISTER_PROVIDER(EnemyMoveComponentProvider);

}  // namespace Client
