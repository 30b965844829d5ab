// The scene's joystick: a JoystickController that also gives its input as a world direction.
#pragma once

#include "game/player/JoystickController.h"

namespace Client {

class JoystickMovement : public JoystickController {
  BG_COMPONENT(JoystickMovement, JoystickController)

 public:
  /// (input x, 0, input y): the screen's up is world +z, its right world +x.
  engine::Vec3 ReturnVectorDirection() const;
};

}  // namespace Client
