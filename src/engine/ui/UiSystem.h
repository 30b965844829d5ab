// Routes pointer events to the UI of one scene and keeps its layout current.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Types.h"
#include "engine/scene/Script.h"

namespace engine {

class Scene;
class SceneObject;
class Canvas;
class Component;

enum class PointerPhase { Down, Drag, Up };

class UiSystem {
 public:
  explicit UiSystem(Scene& scene) : m_scene(scene) {}
  ~UiSystem();

  /// Frame step 2: delivers one pointer event. Down goes to the topmost raycast target under the
  /// point (an enabled Image or Text with raycastTarget on an active object; draw order decides),
  /// then up its parents to the first object with an active script whose HandlesPointer() is true;
  /// every such script of that object gets OnPointerDown. Drag and Up go to the object that took the
  /// down of the same pointerId (nothing when no object did or it is gone); Up ends the pointer.
  void Dispatch(PointerPhase phase, const PointerEvent& event);

  /// Places every canvas for the current screen and reconciles every rectangle (see RectTransform).
  /// Dispatch runs it first; the renderer runs it before drawing.
  void Layout();

  /// Root canvases (those without a canvas above them) of active objects, in draw order.
  std::vector<Canvas*> CanvasesInDrawOrder() const;
  /// The topmost raycast target (an Image or Text component) under a screen point, or null.
  Component* Raycast(Vec2 screenPoint) const;
  /// The object that took the down of `pointerId` and has not seen its up yet, or null.
  SceneObject* PointerOwner(int pointerId) const;
  /// Whether some pointer is held down on `object` or on one of its ancestors.
  bool IsHeld(const SceneObject& object) const;

 private:
  Scene& m_scene;
  std::map<int, Ref<SceneObject>> m_owners;
};

}  // namespace engine
