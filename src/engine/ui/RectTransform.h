// Layout rectangle of a UI element, relative to its parent rectangle (or to the canvas).
// Positions are in canvas units: the canvas is the reference resolution (1080 × 1920 portrait)
// scaled uniformly to the screen. y is up, the origin of a rectangle's local space is its pivot.
#pragma once

#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform : public Component {
  BG_COMPONENT(RectTransform, Component)

 public:
  Vec2 anchorMin{0.5f, 0.5f};  ///< fraction of the parent rectangle (0,0 = bottom left)
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};      ///< fraction of this rectangle
  Vec2 anchoredPosition{0.0f};  ///< pivot's offset from the anchor reference point
  Vec2 sizeDelta{100.0f, 100.0f};  ///< size beyond the anchors' span

  Vec2 AnchoredPosition() const { return anchoredPosition; }
  void SetAnchoredPosition(Vec2 p) { anchoredPosition = p; }
  /// The rectangle's size in canvas units (parent span × anchors + sizeDelta).
  Vec2 Size() const;
  /// Bottom-left and top-right corners in canvas space (origin bottom left of the canvas).
  void CanvasCorners(Vec2& min, Vec2& max) const;
  /// The pivot's position in canvas space.
  Vec2 CanvasPivot() const;
  /// Converts a screen point (pixels, origin bottom left) into this rectangle's local space
  /// (canvas units relative to its pivot). False when there is no canvas to convert through.
  bool ScreenPointToLocalPoint(Vec2 screenPoint, Vec2& local) const;
  /// Whether a screen point lies inside the rectangle.
  bool ContainsScreenPoint(Vec2 screenPoint) const;
  RectTransform* ParentRect() const;
};

}  // namespace engine
