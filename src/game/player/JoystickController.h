// The on-screen joystick: turns the touch on its area into an input vector of length at most 1 and
// moves its ring and knob to show it. The ring jumps to where a touch begins and goes back to its
// rest position when the touch ends.
#pragma once

#include "engine/math/Types.h"
#include "engine/scene/Script.h"
#include "engine/ui/UiElements.h"

namespace Client {

class JoystickController : public engine::Script {
  BG_COMPONENT(JoystickController, engine::Script)

 public:
  engine::Ref<engine::Image> joystickBackground;  ///< the ring
  engine::Ref<engine::Image> joystickArea;        ///< the touch area
  engine::Ref<engine::Image> joystickHead;        ///< the knob
  engine::Vec2 tapStartPosition{0.0f};            ///< the ring's rest position

  void OnStart() override;
  bool HandlesPointer() const override { return true; }
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;

  /// Current input: x to the right, y upwards on the screen; (0, 0) when idle.
  engine::Vec2 InputVector() const { return m_inputVector; }

 protected:
  engine::Vec2 m_inputVector{0.0f};
};

}  // namespace Client
