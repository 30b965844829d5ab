// The keyboard and gamepad as the joystick, for the desktop program and the web page alike: which
// direction keys are held (arrows or WASD), the left stick of a gamepad, and the on-screen button a
// gamepad's main button presses. Header-only and free of GLFW and the browser, so the decisions are
// unit-tested without a window.
#pragma once

#include <cmath>
#include <string_view>

#include "engine/math/Types.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElements.h"

namespace app {

/// Which direction keys (arrows or WASD) are held.
struct DirectionKeys {
  bool left = false;
  bool right = false;
  bool down = false;
  bool up = false;
};

/// Notes a key going down or up by its DOM code ("KeyW", "ArrowUp", ...); false when it is not a
/// direction key.
inline bool SetDirectionKey(DirectionKeys& keys, std::string_view code, bool held) {
  if (code == "ArrowLeft" || code == "KeyA") {
    keys.left = held;
  } else if (code == "ArrowRight" || code == "KeyD") {
    keys.right = held;
  } else if (code == "ArrowDown" || code == "KeyS") {
    keys.down = held;
  } else if (code == "ArrowUp" || code == "KeyW") {
    keys.up = held;
  } else {
    return false;
  }
  return true;
}

/// A gamepad's left stick (x right, y down as the pads report it) as a joystick input: x right, y
/// up, length at most 1, nothing inside the dead zone (a resting stick drifts), and the rest of the
/// travel stretched so a gentle push still walks slowly.
inline engine::Vec2 GamepadStickValue(float axisX, float axisY) {
  constexpr float kDeadZone = 0.2f;
  const engine::Vec2 v(axisX, -axisY);
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  if (!(len > kDeadZone)) return engine::Vec2(0.0f);  // NaN from a broken pad reads as rest too
  const float stretched = std::fmin(1.0f, (len - kDeadZone) / (1.0f - kDeadZone));
  return v * (stretched / len);
}

/// The stick for this frame from the keys and the pad: keys first (diagonals normalised, opposite keys
/// cancel), the pad while no key is held. While a finger (the mouse) is down the touch joystick owns
/// the input and both count for nothing: a press that has not dragged yet must keep the character
/// standing, and the joystick falls back on this exactly when its own vector is zero.
inline engine::Vec2 KeyboardStickValue(DirectionKeys keys, bool fingerDown,
                                       engine::Vec2 pad = engine::Vec2(0.0f)) {
  if (fingerDown) return engine::Vec2(0.0f);
  engine::Vec2 v(0.0f);
  if (keys.left) v.x -= 1.0f;
  if (keys.right) v.x += 1.0f;
  if (keys.down) v.y -= 1.0f;
  if (keys.up) v.y += 1.0f;
  if (!keys.left && !keys.right && !keys.down && !keys.up) return pad;
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  return len > 1.0f ? v / len : v;
}

/// The buttons a gamepad's main button presses, first shown first: "Try again" over everything, the
/// turret window's damage buy while it is open, then START / SKIP.
inline constexpr std::string_view kGamepadButtons[] = {"Canvas/LoseScreen/Panel/RestartButton",
                                                       "Canvas/TurretUpgrade/Window/Panel/Damage/BuyButton",
                                                       "Canvas/SkipWaveButton"};

/// Windows under which the main button presses nothing (they are closed by touch).
inline constexpr std::string_view kGamepadBlockers[] = {"Canvas/SettingsWindow", "Canvas/RestartQuestion"};

/// The path of the first of kGamepadButtons that is shown with its centre on the screen (the START
/// tab sliding away does not count), or empty; empty too while a blocking window is open.
inline std::string_view GamepadButton(const engine::Scene& scene, engine::Vec2 screenSize) {
  for (std::string_view path : kGamepadBlockers)
    if (const engine::SceneObject* o = scene.Find(path); o != nullptr && o->ActiveInHierarchy()) return {};
  for (std::string_view path : kGamepadButtons) {
    const engine::SceneObject* o = scene.Find(path);
    if (o == nullptr || !o->ActiveInHierarchy() || o->GetComponent<engine::Button>() == nullptr) continue;
    const auto* rect = o->GetComponent<engine::RectTransform>();
    if (rect == nullptr) continue;
    engine::Vec3 corners[4];
    rect->ScreenCorners(corners);
    const float x = (corners[0].x + corners[2].x) * 0.5f;
    const float y = (corners[0].y + corners[2].y) * 0.5f;
    if (x >= 0.0f && y >= 0.0f && x <= screenSize.x && y <= screenSize.y) return path;
  }
  return {};
}

}  // namespace app
