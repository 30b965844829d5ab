// The scenery switch: one decoration set and one ground material per look.
#pragma once

#include <vector>

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "game/frame/ComponentProvider.h"

namespace Client {

struct SelectLocationComponent {
  BG_RECORD(SelectLocationComponent)
  std::vector<engine::Ref<engine::SceneObject>> DecoretionsObjects;
  std::vector<engine::AssetRef<engine::Material>> Materials;
  /// The ground; one of its material slots is swapped.
  engine::Ref<engine::MeshRenderer> LocationMeshRenderer;
};

class SelectLocationComponentProvider : public Provider<SelectLocationComponent> {
  BG_COMPONENT(SelectLocationComponentProvider, Provider<SelectLocationComponent>)
};

}  // namespace Client
