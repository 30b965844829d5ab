/*
 * Registers the pointer record's fields under the names used to load them, together with the
 * provider component for that record.
 */
#include "game/wall/PointerComponent.h"

namespace Client {

BG_REGISTER_RECORD(PointerComponent, t.Field("PlayerTransform", &PointerComponent::PlayerTransform)
                                         .Field("CameraTransform", &PointerComponent::CameraTransform)
                                         .Field("Sprites", &PointerComponent::Sprites));
BG_REGISTER_PROVIDER(PointerComponentProvider);

}  // namespace Client
