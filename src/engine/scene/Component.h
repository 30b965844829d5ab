// Base of everything that sits on a scene object: engine components (colliders, bodies, renderers,
// UI elements, animators), scripts and providers.
#pragma once

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Handle.h"

namespace engine {

class SceneObject;
class SceneNode;
class Scene;

class Component : public Handled {
 public:
  using BaseType = void;
  static const TypeInfo& StaticType();
  virtual const TypeInfo& Type() const { return StaticType(); }

  ~Component() override = default;

  SceneObject& Object() const { return *m_object; }
  SceneNode& Node() const;
  /// The scene the object lives in; null for template (prefab) objects, which never run.
  Scene* GetScene() const;

  /// Enabled flag of this component (scripts get OnEnable/OnDisable when it changes while active).
  bool Enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  /// Enabled, and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  /// IsActiveAndEnabled as last reported through OnActiveChanged, read without the walk up the
  /// hierarchy. True only while IsActiveAndEnabled is; false also for a component whose object has not
  /// been activated yet.
  bool ReportedActive() const { return m_activeState; }

  /// Destroyed this frame; removed at the end of the frame.
  bool IsDestroyed() const { return m_destroyed; }

 protected:
  /// Engine hook: the effective active-and-enabled state changed (scripts map it to OnEnable/OnDisable).
  virtual void OnActiveChanged(bool /*nowActive*/) {}
  /// Engine hook: right after the component was made by a load or clone and all references resolved.
  virtual void OnCreated() {}
  /// Engine hook: the component is about to be deleted (end of frame, or scene teardown).
  virtual void OnRemoved() {}

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* m_object = nullptr;
  bool m_enabled = true;
  bool m_destroyed = false;
  bool m_activeState = false;      // last active-and-enabled state reported through OnActiveChanged
  bool m_created = false;          // OnCreated has run (loaded or cloned into a live scene)
  bool m_removalNotified = false;  // OnRemoved and the scene's removal listeners have run
  uint64_t m_registryOrder = 0;    // when the scene listed it: its registry lists are in this order
};

}  // namespace engine
