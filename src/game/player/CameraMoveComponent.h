// The camera rig: follows a target at a fixed offset.
#pragma once

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "game/frame/ComponentProvider.h"

namespace Client {

struct CameraMoveComponent {
  BG_RECORD(CameraMoveComponent)
  /// The camera's node.
  engine::Ref<engine::SceneNode> Transform;
  engine::Ref<engine::SceneNode> Target;
  engine::Vec3 Offset{0.0f};
};

class CameraMoveComponentProvider : public Provider<CameraMoveComponent> {
  BG_COMPONENT(CameraMoveComponentProvider, Provider<CameraMoveComponent>)
};

}  // namespace Client
