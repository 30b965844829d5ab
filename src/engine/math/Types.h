// Basic vector, quaternion and matrix types of the engine (glm underneath).
// World space is left-handed, y up: identity rotation faces +z, +x is right.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
/// Linear RGBA, each channel in [0, 1].
using Color = glm::vec4;

inline constexpr Vec3 kVecForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kVecUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kVecRight{1.0f, 0.0f, 0.0f};

inline Quat IdentityQuat() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

}  // namespace engine
