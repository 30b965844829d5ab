// A composite low-poly model: a list of primitive parts with local poses and material slots, loaded
// from assets/models/<name>.json:
//
//   {"materials": ["materials/Skin", "materials/Shirt"],          // default material per slot
//    "parts": [{"mesh": "bevelbox", "position": [0, 1, 0], "euler": [0, 0, 0],
//               "scale": [0.6, 0.8, 0.4], "slot": 1}, ...]}
//
// A MeshRenderer naming the model draws every part under its node; its own material list overrides
// the defaults slot by slot.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/math/Types.h"
#include "engine/render/Material.h"

namespace engine {

struct ModelPart {
  BG_RECORD(ModelPart)
  std::string mesh = "box";  ///< a primitive name (see IsPrimitiveMesh)
  Vec3 position{0.0f};
  Quat rotation = IdentityQuat();  ///< authored as "euler" degrees
  Vec3 scale{1.0f};
  int slot = 0;  ///< material slot of the renderer (or of the model's defaults)
};

struct Model {
  BG_RECORD(Model)
  std::vector<AssetRef<Material>> materials;
  std::vector<ModelPart> parts;

  /// Number of material slots the parts use (highest slot + 1).
  int SlotCount() const;
};

/// The procedural primitives the renderer builds: "box", "bevelbox", "cylinder", "cone", "sphere",
/// "capsule", "plane" (1 × 1 in x-z, facing +y), "quad" (1 × 1 in x-y, facing −z). Unit sized: boxes
/// span −0.5..0.5, round ones have diameter 1 and height 1 (the capsule height 2), all centred on the
/// origin.
bool IsPrimitiveMesh(std::string_view name);
const std::vector<std::string>& PrimitiveMeshNames();

}  // namespace engine
