#include "engine/ui/KeyboardStick.h"

#include <glm/geometric.hpp>

namespace engine {
namespace {
Vec2 g_stick{0.0f};
}

Vec2 KeyboardStick() { return g_stick; }

void SetKeyboardStick(Vec2 v) {
  const float len = glm::length(v);
  g_stick = len > 1.0f ? v / len : v;
}

}  // namespace engine
