/*
 * Registers the rig's two node references and its offset, then the provider for the component; no
 * field is validated here.
 */
#include "game/player/CameraMoveComponent.h"

namespace Client {

BG_REGISTER_RECORD(CameraMoveComponent, t.Field("Transform", &CameraMoveComponent::Transform)
                                            .Field("Target", &CameraMoveComponent::Target)
                                            .Field("Offset", &CameraMoveComponent::Offset));
BG_REGISTER_PROVIDER(CameraMoveComponentProvider);

}  // namespace Client
