// A label or icon that turns to face the camera.
#pragma once

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "game/frame/ComponentProvider.h"

namespace Client {

struct LookAtCameraComponent {
  BG_RECORD(LookAtCameraComponent)
  /// Not consulted by the rule.
  engine::Ref<engine::SceneNode> Camera;
  /// The node that is turned.
  engine::Ref<engine::SceneNode> Transform;
};

class LookAtCameraComponentProvider : public Provider<LookAtCameraComponent> {
  BG_COMPONENT(LookAtCameraComponentProvider, Provider<LookAtCameraComponent>)
};

}  // namespace Client
