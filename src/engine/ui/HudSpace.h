// The HUD owns its part of the screen. HudSpace lists the HUD's elements (money, wave, settings,
// START/SKIP, the joystick); every frame, after the game has moved the camera and the labels, it
// fades each world-space label group (HudLabel) out while the group's screen rectangle meets one of
// them or is not wholly on the screen (a label is never drawn cut), and back in when it is clear.
// Screen-edge arrows ask it how far to slide along their edge to keep clear of the HUD.
//
// A group's rectangle is the box around the projected bounds of its texts (a conservative width
// per character: the glyph metrics belong to the renderer) and of its meshes' unit boxes.
#pragma once

#include <vector>

#include "engine/math/Types.h"
#include "engine/scene/Script.h"

namespace engine {

class Camera;
struct ScreenMapping;
class HudLabel;
class RectTransform;
class Scene;

/// An axis-aligned rectangle in screen pixels (origin bottom left).
struct ScreenRect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};
  bool Meets(const ScreenRect& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
};

class HudSpace : public Script {
  BG_COMPONENT(HudSpace, Script)

 public:
  /// The HUD's elements; an inactive one, or one whose own image or text is wholly transparent,
  /// takes no space.
  std::vector<Ref<RectTransform>> hud;
  /// Elements that take space only while a finger holds them (or their parent): the joystick.
  std::vector<Ref<RectTransform>> whileHeld;
  float fadeSeconds = 0.15f;  ///< a full fade, in real seconds

  /// The screen rectangles of the HUD elements shown now.
  std::vector<ScreenRect> Rects() const;
  /// How far to move `r` up (positive) or down so that it meets no HUD rectangle: away from the
  /// first one it meets, towards the middle of the screen; 0 when it meets none.
  float ClearShift(const ScreenRect& r) const;
  /// The screen rectangle of a label group; false when some of it is behind the camera.
  static bool GroupRect(const HudLabel& group, const Camera& camera, ScreenRect& out);
  /// The same with the camera's mapping taken once for many groups.
  static bool GroupRect(const HudLabel& group, const ScreenMapping& mapping, float nearClip, ScreenRect& out);
  /// The scene's HudSpace, or null.
  static const HudSpace* In(const Scene& scene);

  void OnLateUpdate() override;
};

}  // namespace engine
