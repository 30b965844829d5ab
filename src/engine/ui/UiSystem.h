// Placeholder interface: routes pointer events to the UI; the UI model is being written.
#pragma once

#include "engine/scene/Script.h"

namespace engine {

class Scene;

enum class PointerPhase { Down, Drag, Up };

class UiSystem {
 public:
  explicit UiSystem(Scene& scene) : m_scene(scene) {}
  ~UiSystem();
  /// Frame step 2: delivers one pointer event to the topmost raycast target under it (down), or to
  /// the target that received the pointer's down (drag, up).
  void Dispatch(PointerPhase phase, const PointerEvent& event);

 private:
  Scene& m_scene;
};

}  // namespace engine
