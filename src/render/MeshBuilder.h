// Vertex data of the procedural primitives, built on the CPU once. Flat shaded: every triangle has
// its own three vertices carrying the face normal, which gives the crisp low-poly look.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math/Types.h"

namespace render {

struct MeshVertex {
  engine::Vec3 position;
  engine::Vec3 normal;
  engine::Vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;  ///< three per triangle, outward faces clockwise on screen
  float boundingRadius = 0.0f;       ///< around the origin
};

/// The primitive of that name (see engine::IsPrimitiveMesh); an empty mesh for unknown names.
MeshData BuildPrimitive(std::string_view name);

}  // namespace render
