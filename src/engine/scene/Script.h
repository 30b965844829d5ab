// Scripts: components with the lifecycle of the frame (see engine::Loop for the order).
#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine {

class Collider;
class SceneObject;

/// What a trigger callback gets about the other side.
struct TriggerContact {
  Collider* other = nullptr;  ///< the other collider (valid during the callback)
  SceneObject* otherObject =
      nullptr;           ///< the object of the other collider (its rigid body's object for bodies)
  std::string otherTag;  ///< tag of otherObject
};

/// A pointer (touch or mouse) event, in screen pixels with the origin at the bottom left, y up.
struct PointerEvent {
  int pointerId = 0;
  Vec2 position{0.0f};
  Vec2 delta{0.0f};
};

class Script : public Component {
  BG_COMPONENT(Script, Component)

 public:
  /// Right after the object was made (scene load or clone), once its references are resolved.
  virtual void OnCreate() {}
  /// When the script becomes active and enabled (also right after OnCreate if it is).
  virtual void OnEnable() {}
  /// Before the first frame step in which the script is active and enabled (frame step 1).
  virtual void OnStart() {}
  /// Every fixed step, before the physics step (frame step 3).
  /// The defaults of these three do nothing but note that the script has no use for that callback,
  /// so the scene stops calling it there: an override must not call them.
  virtual void OnFixedStep();
  /// Every frame (frame step 4).
  virtual void OnUpdate();
  /// Every frame, after animators, tweens and timers (frame step 8).
  virtual void OnLateUpdate();
  /// When it stops being active and enabled (also before OnDestroy).
  virtual void OnDisable() {}
  /// At the end of the frame in which it, or its object, was destroyed; and at scene teardown.
  virtual void OnDestroy() {}
  /// Physics step callbacks (frame step 3), for triggers this object's colliders (or body) touch;
  /// delivered only to scripts whose HandlesTriggers() is true.
  virtual void OnTriggerEnter(const TriggerContact& /*contact*/) {}
  /// Every step a pair stays open. This default does nothing but note that the script has no use
  /// for stays (IgnoresTriggerStay), so physics stops asking it; enters and leaves still come.
  virtual void OnTriggerStay(const TriggerContact& contact);
  virtual void OnTriggerLeave(const TriggerContact& /*contact*/) {}
  /// UI pointer events on this object's raycast target (frame step 2).
  virtual void OnPointerDown(const PointerEvent& /*e*/) {}
  virtual void OnDrag(const PointerEvent& /*e*/) {}
  virtual void OnPointerUp(const PointerEvent& /*e*/) {}

  /// Whether the UI should deliver pointer events here (set by scripts that handle them).
  virtual bool HandlesPointer() const { return false; }
  /// Whether physics should deliver trigger callbacks here: by default, whether the script's type (or a
  /// base) overrides any OnTrigger*, found when the type registers, so an override is never silently
  /// left without calls. Most scripts on a body (providers, views) do not, and skipping them saves a
  /// guarded call per contact and side every fixed step. A script may still answer for itself.
  virtual bool HandlesTriggers() const { return Type().overridesTriggerCallbacks; }
  /// The script's OnTriggerStay is the default one (known once it has been called).
  bool IgnoresTriggerStay() const { return m_ignoresTriggerStay; }

  bool HasStarted() const { return m_started; }

 protected:
  void OnActiveChanged(bool nowActive) override;
  void OnCreated() override;

 private:
  friend class Scene;
  enum : int { FixedStepCallback, UpdateCallback, LateUpdateCallback, FrameCallbackCount };
  uint8_t m_idleCallbacks = 0;  // bits of the frame callbacks whose default ran
  bool m_started = false;
  bool m_startQueued = false;
  bool m_ignoresTriggerStay = false;
  uint64_t m_sequence = 0;  // creation order, for a stable update order
};

}  // namespace engine
