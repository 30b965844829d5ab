// Draws a mesh at its object's node: a procedural primitive or a composite model, with a list of
// material slots. The list is the renderer's own (swapping a slot touches no other renderer).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FieldTraits.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshRenderer : public Component {
  BG_COMPONENT(MeshRenderer, Component)

 public:
  /// A primitive ("box", "bevelbox", ...; see IsPrimitiveMesh) or a model under assets/models
  /// ("character" → assets/models/character.json). Checked when the scene loads.
  std::string mesh = "box";
  /// Material per slot. A primitive uses slot 0; a model's parts name their slot. Empty entries and
  /// slots past the end fall back to the model's defaults, then to a plain default material.
  std::vector<AssetRef<Material>> materials;
  bool castShadows = true;
  bool receiveShadows = true;
  /// Multiplies every slot's colour (hit flashes, fades) without touching the shared materials.
  Color tint{1.0f};

  /// The material list (a copy may be edited and handed back with SetMaterials).
  const std::vector<AssetRef<Material>>& Materials() const { return materials; }
  void SetMaterials(std::vector<AssetRef<Material>> list) { materials = std::move(list); }
  /// The material drawn in `slot` after the fallbacks above; null means the default material.
  const Material* MaterialAt(int slot) const;
  /// The model when `mesh` names one (loaded on first use; raises LoadError for a missing model),
  /// null for primitives.
  const Model* GetModel() const;
  bool IsPrimitive() const { return IsPrimitiveMesh(mesh); }

 private:
  mutable std::shared_ptr<Model> m_model;
  mutable std::string m_modelName;
};

}  // namespace engine
