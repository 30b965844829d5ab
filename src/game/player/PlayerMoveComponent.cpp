/*
 * Describes the character's record to the type registry, pairing each data member with a text
 * name, and registers the provider for that record; the file has no run-time logic of its own.
 */
#include "game/player/PlayerMoveComponent.h"

namespace Client {

// The text name is given apart from the member pointer, so renaming a C++ member leaves the
// registered name as it was. A member added to the struct must also be listed here to be
// registered.
BG_REGISTER_RECORD(PlayerMoveComponent, t.Field("CurrentHealth", &PlayerMoveComponent::CurrentHealth)
                                            .Field("HealthImage", &PlayerMoveComponent::HealthImage)
                                            .Field("HealthObject", &PlayerMoveComponent::HealthObject)
                                            .Field("IsDead", &PlayerMoveComponent::IsDead)
                                            .Field("Transform", &PlayerMoveComponent::Transform)
                                            .Field("Rigidbody", &PlayerMoveComponent::Rigidbody)
                                            .Field("Animator", &PlayerMoveComponent::Animator)
                                            .Field("JoystickMovement", &PlayerMoveComponent::JoystickMovement)
                                            .Field("MoveSpeed", &PlayerMoveComponent::MoveSpeed)
                                            .Field("RotateSpeed", &PlayerMoveComponent::RotateSpeed)
                                            .Field("MiningSpeed", &PlayerMoveComponent::MiningSpeed));
BG_REGISTER_PROVIDER(PlayerMoveComponentProvider);

}  // namespace Client
