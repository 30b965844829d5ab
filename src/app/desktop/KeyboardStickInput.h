// The desktop's keyboard joystick, decided from what is held this frame. Header-only and free of
// GLFW so the decision is unit-tested without a window.
#pragma once

#include <cmath>

#include "engine/math/Types.h"

namespace desktop {

/// Which direction keys (arrows or WASD) are held.
struct DirectionKeys {
  bool left = false;
  bool right = false;
  bool down = false;
  bool up = false;
};

/// The keyboard stick for this frame: x to the right, y up, length at most 1 (diagonals are
/// normalised, opposite keys cancel). While a finger (the mouse) is down the touch joystick owns the
/// input and the keys count for nothing: a press that has not dragged yet must keep the character
/// standing, and the joystick falls back on the keyboard exactly when its own vector is zero.
inline engine::Vec2 KeyboardStickValue(DirectionKeys keys, bool fingerDown) {
  if (fingerDown) return engine::Vec2(0.0f);
  engine::Vec2 v(0.0f);
  if (keys.left) v.x -= 1.0f;
  if (keys.right) v.x += 1.0f;
  if (keys.down) v.y -= 1.0f;
  if (keys.up) v.y += 1.0f;
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  return len > 1.0f ? v / len : v;
}

}  // namespace desktop
