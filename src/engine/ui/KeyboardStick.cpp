/*
 * Keeps one shared vector, zero at first, handed out by reference.
 */
#include "engine/ui/KeyboardStick.h"

namespace engine {

Vec2& KeyboardStick() {
  static Vec2 stick{0.0f};
  return stick;
}

}  // namespace engine
