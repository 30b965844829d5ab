// Layout rectangle of a UI element, relative to its parent rectangle (or to the canvas).
//
// Units: a canvas is the reference resolution (1080 × 1920 portrait) scaled uniformly to the screen,
// and a canvas object's node is placed so that world space under it is screen space: world x, y are
// screen pixels with the origin at the bottom left, y up. Positions inside the canvas are canvas units
// (local space of the canvas node), and the origin of a rectangle's local space is its pivot.
//
// The node and the rectangle describe the same place: the node's local position (x, y) is the
// pivot's offset from the parent rectangle's pivot, and anchoredPosition is the same point measured
// from the anchor reference point instead. Both may be written: moving the node (SetPosition,
// SetLocalPosition, a position tween) updates anchoredPosition, writing anchoredPosition moves the node.
// They are reconciled whenever a rectangle is asked about its place, and for every rectangle once per
// dispatch and per drawn frame (UiSystem::Layout). When both changed since the last reconcile, the
// node wins. At creation (scene load or clone) the authored anchoredPosition wins, so a UI object
// cloned at a position must be placed after the clone.
#pragma once

#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
  BG_COMPONENT(RectTransform, Component)

 public:
  Vec2 anchorMin{0.5f, 0.5f};  ///< fraction of the parent rectangle (0,0 = bottom left)
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};          ///< fraction of this rectangle
  Vec2 anchoredPosition{0.0f};     ///< pivot's offset from the anchor reference point (canvas units)
  Vec2 sizeDelta{100.0f, 100.0f};  ///< size beyond the anchors' span (canvas units)

  /// The anchored position, reconciled with the node first.
  Vec2 AnchoredPosition() const;
  /// Writes the anchored position and moves the node at once.
  void SetAnchoredPosition(Vec2 p);
  /// The rectangle's size in canvas units (parent span × anchors + sizeDelta).
  Vec2 Size() const;
  /// Sets sizeDelta so that Size() becomes `size`.
  void SetSize(Vec2 size);
  /// Bottom-left and top-right corners in canvas space (origin bottom left of the canvas), of the
  /// axis-aligned box around the rectangle.
  void CanvasCorners(Vec2& min, Vec2& max) const;
  /// The pivot's position in canvas space.
  Vec2 CanvasPivot() const;
  /// The four corners in screen pixels (world space of the canvas): bottom left, bottom right, top
  /// right, top left. Follows the node's rotation and scale.
  void ScreenCorners(Vec3 corners[4]) const;
  /// Converts a screen point (pixels, origin bottom left) into this rectangle's local space
  /// (canvas units relative to its pivot). False when there is no canvas to convert through or the
  /// rectangle is collapsed (zero scale) or turned edge-on.
  bool ScreenPointToLocalPoint(Vec2 screenPoint, Vec2& local) const;
  /// Whether a screen point lies inside the rectangle (edges included).
  bool ContainsScreenPoint(Vec2 screenPoint) const;
  /// The parent object's rectangle, or null (the parent is the canvas, or not UI).
  RectTransform* ParentRect() const;
  /// The nearest canvas on this object or an ancestor; null outside any canvas.
  Canvas* GetCanvas() const;

  /// Reconciles the node and the anchored position of this rectangle only (see the file comment).
  void Sync();
  /// Reconciles every canvas and rectangle from the root down to this one.
  void SyncChain() const;

 protected:
  void OnCreated() override;

 private:
  /// The anchor reference point in the parent's local space (relative to the parent's pivot).
  Vec2 AnchorReference() const;
  /// Size and pivot of the parent rectangle (the canvas, or zero when there is none).
  void ParentFrame(Vec2& size, Vec2& parentPivot) const;

  Vec3 m_syncedLocal{0.0f};
  bool m_synced = false;
};

}  // namespace engine
