// A loaded scene: the objects, their scripts, and the per-scene facilities (physics, animation,
// tweens, timers, UI). Owns every object made in it; destroying the Scene tears everything down
// (OnDisable then OnDestroy of every script, then deletion), as a scene unload or reload does.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Types.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Script.h"

namespace engine {

class PhysicsWorld;
class AnimationSystem;
class TweenFacility;
class TimerFacility;
class UiSystem;

class Scene {
 public:
  /// A template store holds template hierarchies: its objects never run and report no scene.
  explicit Scene(bool templateStore = false);
  ~Scene();
  bool IsTemplateStore() const { return m_templateStore; }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }

  // --- Objects -----------------------------------------------------------------------------
  /// A new empty active object at the root (or under `parent`), local pose identity.
  SceneObject& CreateObject(std::string name, SceneNode* parent = nullptr);
  /// For loaders: makes an object (or a copy of a hierarchy) without running OnCreate/OnEnable;
  /// call Activate() on the root once the whole document is in place.
  SceneObject& CreateObjectInactive(std::string name, SceneNode* parent);
  SceneObject& CopyInactive(const SceneObject& source, SceneNode* parent);
  /// Copies `source` and its whole hierarchy (a template or a live object) under `parent`, the
  /// copy's root at world `position` and `rotation`. References inside the copied hierarchy point
  /// into the copy; references outside it are kept. OnCreate/OnEnable of the copy run before it returns.
  SceneObject& Clone(const SceneObject& source, Vec3 position, Quat rotation, SceneNode* parent = nullptr);
  /// As above, keeping the source root's local pose under `parent`.
  SceneObject& Clone(const SceneObject& source, SceneNode* parent = nullptr);
  /// Marks the object and its children destroyed; they are removed at the end of this frame (or
  /// once `delaySeconds` of scaled time have passed). Destroying twice is harmless.
  void Destroy(SceneObject* object, float delaySeconds = 0.0f);
  /// Removes one component at the end of this frame.
  void Destroy(Component* component);

  /// Runs OnCreate/OnEnable for a freshly loaded or cloned subtree.
  void Activate(SceneObject& root);

  std::vector<SceneObject*> Roots() const;
  /// Object by path from the scene root ("Canvas/Joystick", "Spawn[1]"), or null.
  SceneObject* Find(std::string_view path) const;
  SceneObject* FindById(std::string_view id) const;
  /// Every live (not yet removed) component of exactly or derived from T, active or not, in creation order.
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> out;
    for (Component* c : ComponentsOfType(T::StaticType()))
      if (c != nullptr && !c->IsDestroyed()) out.push_back(static_cast<T*>(c));
    return out;
  }
  /// Moves whenever any object's ComponentsRevision does (objects made since are not counted).
  uint64_t ComponentsRevision() const { return m_componentsRevision; }
  void NoteComponentsChanged() { ++m_componentsRevision; }
  /// Raw registry list (it holds components destroyed this frame until the end of the frame).
  const std::vector<Component*>& ComponentsOfType(const TypeInfo& type) const;
  size_t ObjectCount() const { return m_objects.size(); }
  /// Every object not yet removed, in creation order (those destroyed this frame included).
  std::vector<SceneObject*> AllObjects() const;
  /// Objects not destroyed, per template name (TemplateName), authored objects left out.
  std::map<std::string, int> LiveCountsByTemplate() const;

  // --- Frame steps (called by engine::Loop, in this order) ----------------------------------
  void RunPendingStarts();
  void RunFixedStep(float fixedDeltaTime);  ///< OnFixedStep of scripts, then the physics step
  void RunUpdate();
  void RunRoutines();
  void RunLateUpdate();
  /// Advances delayed destroys by `scaledDeltaTime`, then removes everything destroyed.
  void EndOfFrame(float scaledDeltaTime);

  // --- Facilities ---------------------------------------------------------------------------
  PhysicsWorld& Physics() { return *m_physics; }
  AnimationSystem& Animation() { return *m_animation; }
  TweenFacility& Tweens() { return *m_tweens; }
  TimerFacility& Timers() { return *m_timers; }
  UiSystem& Ui() { return *m_ui; }

  /// A routine runs once per frame (frame step 5), first in the frame after it was started, until it
  /// returns false or its owner is removed.
  void StartRoutine(Component* owner, std::function<bool()> step);
  /// Called for every component just before it is deleted (facilities drop their records of it).
  int AddRemovalListener(std::function<void(Component&)> listener);
  void RemoveRemovalListener(int id);

  /// Runs a script callback, reporting an exception as a runtime error instead of letting it escape.
  template <class F>
  static void Guard(const char* what, F&& f);

 private:
  friend class SceneObject;
  friend class Component;
  friend class Script;
  void Register(Component& c);
  /// Takes the doomed components of one end-of-frame round out of the registry lists.
  void Unlist(const std::vector<Component*>& doomed);
  /// Takes one round's objects out of the object list (they are deleted).
  void RemoveObjects(const std::vector<SceneObject*>& doomed);
  void AddObject(std::unique_ptr<SceneObject> object);
  void RegisterScript(Script& s);
  void UnregisterScript(Script& s);
  void QueueStart(Script& s);
  /// Tells the removal listeners and the component itself, once.
  void NotifyRemoval(Component& c);
  void Remove(SceneObject* object);
  SceneObject& CopyHierarchy(const SceneObject& src, SceneNode* parent, CloneMap& map,
                             std::vector<std::pair<const SceneObject*, SceneObject*>>& pairs);
  void CollectSubtree(SceneObject* root, std::vector<SceneObject*>& out);
  /// Runs `callback` of every active, started, living script, in update order, over a copy of the
  /// list (a callback may add or remove scripts).
  void RunScripts(const char* what, void (Script::*callback)(),
                  uint8_t which);  // which: a TypeInfo::FrameCallback
  /// The end of frame's stages: delayed destroys that came due, then rounds of the pending ones
  /// (each round's OnDestroy may queue more).
  void DestroyDueDelayed(float scaledDeltaTime);
  void DestroyPendingRound();
  /// The components one round destroys (the pending ones, then every component of the pending
  /// objects), each once, in that order.
  std::vector<Component*> DoomedComponents(const std::vector<SceneObject*>& objects,
                                           const std::vector<Component*>& components) const;
  /// Deactivates, marks and tells the doomed components (OnActiveChanged, OnDestroy, the listeners).
  void RetireComponents(const std::vector<Component*>& doomed);
  /// Takes the doomed components of surviving objects off those objects.
  static void DetachLoneComponents(const std::vector<Component*>& doomed);

  std::string m_name;
  std::vector<std::unique_ptr<SceneObject>> m_objects;  // every object of the scene, in creation order
  uint64_t m_nextObjectSequence = 1;
  // Per type (and every base type), its components in the order they were listed.
  std::map<const TypeInfo*, std::vector<Component*>> m_registry;
  uint64_t m_nextRegistryOrder = 1;
  uint64_t m_componentsRevision = 0;
  std::vector<Script*> m_scripts;  // active-and-enabled scripts, sorted by (order, sequence); may hold nulls
  uint64_t m_scriptsRevision = 1;  // moves whenever m_scripts changes
  // Per frame callback (fixed step, update, late update): the scripts of m_scripts that override it,
  // as of m_frameScriptsRevision.
  std::vector<Script*> m_frameScripts[3];
  uint64_t m_frameScriptsRevision[3] = {0, 0, 0};
  bool m_runningPass = false;  // a RunScripts pass is walking m_frameScripts
  std::vector<Script*> m_pendingStarts;
  std::vector<SceneObject*> m_pendingDestroy;
  std::vector<Component*> m_pendingComponentDestroy;
  struct Delayed {
    Ref<SceneObject> object;
    float remaining;
  };
  std::vector<Delayed> m_delayedDestroy;
  struct Routine {
    Ref<Component> owner;
    std::function<bool()> step;
  };
  std::vector<Routine> m_routines;
  std::vector<std::pair<int, std::function<void(Component&)>>> m_removalListeners;
  int m_nextListenerId = 1;
  bool m_templateStore = false;
  uint64_t m_nextSequence = 1;

  std::unique_ptr<PhysicsWorld> m_physics;
  std::unique_ptr<AnimationSystem> m_animation;
  std::unique_ptr<TweenFacility> m_tweens;
  std::unique_ptr<TimerFacility> m_timers;
  std::unique_ptr<UiSystem> m_ui;
};

}  // namespace engine

#include "engine/core/Errors.h"

template <class F>
void engine::Scene::Guard(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    ReportRuntimeError(what, e.what());
  }
}
