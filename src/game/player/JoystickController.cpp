/*
 * Turns pointer events into a stick vector and shows it by moving two UI images. A press moves the
 * ring, each drag works out the vector from the pointer's place within the ring, and a release
 * clears the vector and puts both images back. OnStart has to run before the first release,
 * because it saves the position the ring returns to. JoystickMovement reads the same vector and
 * lays it on the ground plane.
 */
#include "game/player/JoystickController.h"

#include <glm/geometric.hpp>

#include "engine/scene/SceneObject.h"
#include "engine/ui/KeyboardStick.h"
#include "engine/ui/RectTransform.h"
#include "game/player/JoystickMovement.h"

namespace Client {

namespace {
// Null means either an empty reference or an object without a RectTransform; RequireRect reports
// both as "not set".
engine::RectTransform* RectOf(const engine::Ref<engine::Image>& image) {
  engine::Image* i = image.Get();
  return i != nullptr ? i->Object().GetComponent<engine::RectTransform>() : nullptr;
}

engine::RectTransform& RequireRect(const engine::Ref<engine::Image>& image, const char* field) {
  engine::RectTransform* r = RectOf(image);
  if (r == nullptr) throw std::runtime_error(std::string("JoystickController: ") + field + " is not set");
  return *r;
}
}  // namespace

void JoystickController::OnStart() {
  tapStartPosition = RequireRect(joystickBackground, "joystickBackground").AnchoredPosition();
}

void JoystickController::OnPointerDown(const engine::PointerEvent& e) {
  engine::Vec2 local{0.0f};
  // A press leaves the vector alone; it changes with the first drag.
  if (RequireRect(joystickArea, "joystickArea").ScreenPointToLocalPoint(e.position, local))
    RequireRect(joystickBackground, "joystickBackground").SetAnchoredPosition(local);
}

void JoystickController::OnDrag(const engine::PointerEvent& e) {
  engine::RectTransform& ring = RequireRect(joystickBackground, "joystickBackground");
  engine::Vec2 local{0.0f};
  if (!ring.ScreenPointToLocalPoint(e.position, local)) return;
  const engine::Vec2 size = ring.Size();
  // Half the ring's size counts as 1: in a ring 200 wide, a local x of 50 gives 0.5. A side of
  // zero gives 0 instead of a division by zero.
  engine::Vec2 input{size.x != 0 ? 2.0f * local.x / size.x : 0.0f,
                     size.y != 0 ? 2.0f * local.y / size.y : 0.0f};
  const float length = glm::length(input);
  // Only vectors beyond the rim are shortened, so (3, 4) becomes (0.6, 0.8) and smaller pushes
  // keep their strength.
  if (length > 1.0f) input /= length;
  m_inputVector = input;
  RequireRect(joystickHead, "joystickHead")
      .SetAnchoredPosition({input.x * size.x / 2.0f, input.y * size.y / 2.0f});
}

void JoystickController::OnPointerUp(const engine::PointerEvent&) {
  RequireRect(joystickBackground, "joystickBackground").SetAnchoredPosition(tapStartPosition);
  m_inputVector = {0.0f, 0.0f};
  RequireRect(joystickHead, "joystickHead").SetAnchoredPosition({0.0f, 0.0f});
}

engine::Vec3 JoystickMovement::ReturnVectorDirection() const {
  engine::Vec2 v = m_inputVector;
  // The desktop's arrow keys stand in for a finger when no touch is steering.
  if (v == engine::Vec2(0.0f)) v = engine::KeyboardStick();
  return {v.x, 0.0f, v.y};
}

BG_REGISTER(JoystickController, t.Field("joystickBackground", &JoystickController::joystickBackground)
                                    .Field("joystickArea", &JoystickController::joystickArea)
                                    .Field("joystickHead", &JoystickController::joystickHead));
BG_REGISTER(JoystickMovement, (void)0);

}  // namespace Client
