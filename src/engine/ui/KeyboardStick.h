// The desktop's keyboard as a second joystick: arrow keys / WASD folded into one input vector.
#pragma once

#include "engine/math/Types.h"

namespace engine {

/// The keyboard joystick vector: x to the right, y up on the screen, length at most 1; (0, 0) while
/// no direction key is held. The desktop front end writes it once per frame, before Loop::Frame;
/// the joystick script reads it as a fallback when no touch drives it. Always (0, 0) on the web and
/// headless (nobody writes it there).
Vec2& KeyboardStick();

}  // namespace engine
