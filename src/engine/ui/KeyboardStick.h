// The desktop's keyboard stand-in for the on-screen joystick: arrows/WASD as a vector of length at
// most 1 (x right, y up on the screen). Front ends write it each frame; the joystick script reads it
// when no finger is steering. Always (0, 0) on phones.
#pragma once

#include "engine/math/Types.h"

namespace engine {

Vec2 KeyboardStick();
void SetKeyboardStick(Vec2 v);

}  // namespace engine
