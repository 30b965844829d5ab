// The on-screen pointer to the wall.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "game/frame/ComponentProvider.h"

namespace Client {

struct PointerComponent {
  BG_RECORD(PointerComponent)
  engine::Ref<engine::SceneNode> PlayerTransform;
  /// The camera used for projection.
  engine::Ref<engine::Camera> CameraTransform;
  /// The pointer's pictures (sprite names).
  std::vector<std::string> Sprites;
};

class PointerComponentProvider : public Provider<PointerComponent> {
  BG_COMPONENT(PointerComponentProvider, Provider<PointerComponent>)
};

}  // namespace Client
