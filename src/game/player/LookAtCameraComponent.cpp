/*
 * Registers both node references, although the system turns only Transform and does not read
 * Camera.
 */
#include "game/player/LookAtCameraComponent.h"

namespace Client {

BG_REGISTER_RECORD(LookAtCameraComponent, t.Field("Camera", &LookAtCameraComponent::Camera)
                                              .Field("Transform", &LookAtCameraComponent::Transform));
BG_REGISTER_PROVIDER(LookAtCameraComponentProvider);

}  // namespace Client
