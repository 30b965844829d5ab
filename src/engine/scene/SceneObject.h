// A scene object: name, tag, active flag, a node (transform) and components. Objects are made and
// owned by a Scene (or by the asset cache, for templates); destruction takes effect at frame end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneNode.h"

namespace engine {

class Scene;

class SceneObject : public Handled {
 public:
  explicit SceneObject(std::string name = "Object");
  ~SceneObject() override;

  const std::string& Name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  const std::string& Tag() const { return m_tag; }
  void SetTag(std::string tag) { m_tag = std::move(tag); }
  /// Stable id authored in the document (may be empty).
  const std::string& Id() const { return m_id; }
  void SetId(std::string id) { m_id = std::move(id); }
  /// The template a clone was made from ("" for authored objects): set on a template's root when it
  /// loads and carried by every clone of it, and of such clones. Counted by tools and tests.
  const std::string& TemplateName() const { return m_templateName; }
  void SetTemplateName(std::string name) { m_templateName = std::move(name); }

  bool ActiveSelf() const { return m_activeSelf; }
  /// Active and every ancestor active.
  bool ActiveInHierarchy() const;
  /// Scripts of the subtree whose effective state changes get OnEnable / OnDisable at once.
  void SetActive(bool active);

  SceneNode& Node() { return m_node; }
  const SceneNode& Node() const { return m_node; }
  /// The owning scene; null for template objects (they live in a template store and never run).
  Scene* GetScene() const;
  /// The scene that owns the object, template stores included.
  Scene* Owner() const { return m_scene; }
  bool IsDestroyed() const { return m_destroyed; }

  /// Object path from the scene root, names joined by '/', with "[k]" after a name that siblings share.
  std::string Path() const;

  // Components.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : m_components)
      if (auto* t = As<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components)
      if (auto* t = As<T>(c.get())) out.push_back(t);
    return out;
  }
  /// This object first, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = true) const {
    if (auto* t = GetComponent<T>(); t != nullptr && (includeInactive || ActiveInHierarchy())) return t;
    for (SceneNode* child : m_node.Children())
      if (auto* t = child->Object().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o != nullptr;
         o = o->m_node.Parent() ? &o->m_node.Parent()->Object() : nullptr)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  T& AddComponent() {
    return static_cast<T&>(AddComponent(std::unique_ptr<Component>(new T())));
  }
  Component& AddComponent(std::unique_ptr<Component> component);
  Component* GetComponentOfType(const TypeInfo& type) const;
  /// Removes a component now (scene conversion removes providers this way): from this call on no
  /// lookup finds it and it gets no more callbacks; it is deleted at the end of the frame.
  void RemoveComponentNow(Component* component);
  const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }
  /// Moves whenever a component is added to or removed from this object, or one of its scripts
  /// changes what it listens to; caches of what the components are keep it to know they are current.
  uint32_t ComponentsRevision() const { return m_componentsRevision; }
  void NoteComponentsChanged();

  /// Calls a registered method by name on every component that has it (buttons, animation events).
  /// Returns how many were called.
  int SendMessage(std::string_view method);

  template <class T>
  static T* As(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
      return c;
    } else {
      return (c != nullptr && !c->m_destroyed && c->Type().IsA(T::StaticType())) ? static_cast<T*>(c)
                                                                                 : nullptr;
    }
  }

 private:
  friend class Scene;
  friend class SceneNode;
  void UpdateActiveState();

  std::string m_name;
  std::string m_tag = "Untagged";
  std::string m_templateName;
  std::string m_id;
  bool m_activeSelf = true;
  bool m_destroyed = false;
  bool m_activated = false;  // OnCreate/OnEnable have been delivered (live scenes only)
  bool m_removing = false;   // in the end-of-frame round that deletes it
  uint64_t m_sequence = 0;   // creation order in its scene: the scene's object list is in this order
  Scene* m_scene = nullptr;
  SceneNode m_node{*this};
  std::vector<std::unique_ptr<Component>> m_components;
  uint32_t m_componentsRevision = 0;
};

}  // namespace engine
