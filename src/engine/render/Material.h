// Surface look of a mesh part: a record loaded from assets/materials/<name>.json (or any JSON asset).
//
//   {"color": [0.95, 0.55, 0.35, 1], "emissive": [0, 0, 0, 1], "texture": "", "unlit": false}
//
// Colours are linear RGBA in [0, 1]. Alpha below 1 draws the part blended (after the opaque parts).
#pragma once

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/math/Types.h"

namespace engine {

struct Material {
  BG_RECORD(Material)
  Color color{1.0f};
  /// Added to the lit colour (glow); alpha unused.
  Color emissive{0.0f, 0.0f, 0.0f, 1.0f};
  /// Optional sprite name (assets/sprites/<texture>.svg) sampled with the mesh's texture coordinates.
  std::string texture;
  /// Ignores light and shadow (effects, markers on the floor).
  bool unlit = false;

  bool IsTransparent() const { return color.w < 0.999f; }
};

}  // namespace engine
