/*
 * Manages the components of one object and tells them when their effective active state flips.
 * Adding links a component to the object, registers it with the scene and, if the object is
 * already activated, creates and then enables it. Active changes travel down the node tree, and
 * each component's m_activeState holds the last state reported, so an unchanged state is not sent
 * again. Removal reports the disable first, then hides the component from lookups.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>

#include "engine/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(std::string name) : m_name(std::move(name)) {}

SceneObject::~SceneObject() {
  // Components go first: their destructors may still look at the object.
  m_components.clear();
}

Scene* SceneObject::GetScene() const {
  return (m_scene != nullptr && !m_scene->IsTemplateStore()) ? m_scene : nullptr;
}

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneNode* n = &m_node; n != nullptr; n = n->Parent())
    if (!n->Object().m_activeSelf) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  m_activeSelf = active;
  UpdateActiveState();
}

void SceneObject::UpdateActiveState() {
  // Before activation SetActive only stores the flag, and no component is called.
  if (!m_activated) return;
  // Index loop: a callback may add components.
  for (size_t i = 0; i < m_components.size(); ++i) {
    Component* c = m_components[i].get();
    if (!c->m_created || c->m_destroyed) continue;
    const bool now = c->IsActiveAndEnabled();
    if (now != c->m_activeState) {
      // Stored before the callback, so a nested SetActive made inside it compares against the new
      // state.
      c->m_activeState = now;
      c->OnActiveChanged(now);
    }
  }
  // Walks a copy, because a callback may re-parent nodes and change the live child list.
  const std::vector<SceneNode*> children = m_node.Children();
  for (SceneNode* child : children)
    child->Object().UpdateActiveState();
}

std::string SceneObject::Path() const {
  std::vector<const SceneObject*> chain;
  for (const SceneNode* n = &m_node; n != nullptr; n = n->Parent())
    chain.push_back(&n->Object());
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const SceneObject* o = *it;
    std::vector<const SceneObject*> siblings;
    if (const SceneNode* p = o->m_node.Parent()) {
      for (SceneNode* c : p->Children())
        siblings.push_back(&c->Object());
    } else if (o->m_scene != nullptr) {
      for (SceneObject* r : o->m_scene->Roots())
        siblings.push_back(r);
    }
    // Counts only siblings of the same name: for Spawn, Door, Spawn the last one gets index 1 out
    // of 2 and is written "Spawn[1]", while Door gets no suffix.
    int same = 0;
    int index = 0;
    for (const SceneObject* s : siblings) {
      if (s->m_name != o->m_name) continue;
      if (s == o) index = same;
      ++same;
    }
    if (!path.empty()) path += '/';
    path += o->m_name;
    if (same > 1) path += "[" + std::to_string(index) + "]";
  }
  return path;
}

void SceneObject::NoteComponentsChanged() {
  ++m_componentsRevision;
  if (m_scene != nullptr) m_scene->NoteComponentsChanged();
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.m_object = this;
  m_components.push_back(std::move(component));
  NoteComponentsChanged();
  if (m_scene != nullptr) m_scene->Register(c);
  if (m_activated) {
    c.m_created = true;
    c.OnCreated();
    // Evaluated after OnCreated, so a component that disables itself there gets no enable call
    // from here.
    const bool now = c.IsActiveAndEnabled();
    if (now) {
      c.m_activeState = true;
      c.OnActiveChanged(true);
    }
  }
  return c;
}

Component* SceneObject::GetComponentOfType(const TypeInfo& type) const {
  for (const auto& c : m_components)
    if (!c->m_destroyed && c->Type().IsA(type)) return c.get();
  return nullptr;
}

void SceneObject::RemoveComponentNow(Component* component) {
  auto it = std::find_if(m_components.begin(), m_components.end(),
                         [&](const std::unique_ptr<Component>& c) { return c.get() == component; });
  // A component of another object, or one already removed, is ignored.
  if (it == m_components.end() || component->m_destroyed) return;
  // The disable callback runs before m_destroyed is set, so lookups made inside it still find the
  // component.
  if (component->m_activeState) {
    component->m_activeState = false;
    component->OnActiveChanged(false);
  }
  // Gone for every lookup from now on; the memory goes at the end of the frame, because the frame
  // may hold the component in a list it is walking (a pending start, a callback batch).
  component->m_destroyed = true;
  NoteComponentsChanged();
  if (m_scene != nullptr) {
    m_scene->NotifyRemoval(*component);  // facilities drop it now (a trigger pair ends at once)
    m_scene->m_pendingComponentDestroy.push_back(component);
    return;
  }
  // Without a scene there is no end-of-frame pass to wait for, so the component is deleted at
  // once.
  component->OnRemoved();
  m_components.erase(it);
}

int SceneObject::SendMessage(std::string_view method) {
  int called = 0;
  for (size_t i = 0; i < m_components.size(); ++i) {
    Component* c = m_components[i].get();
    if (c->m_destroyed) continue;
    if (const auto* fn = c->Type().FindMethod(method)) {
      // Counted before the call, so a handler that throws still counts; Guard reports the
      // exception and the loop goes on to the next component.
      ++called;
      Scene::Guard("SendMessage", [&] { (*fn)(c); });
    }
  }
  return called;
}

}  // namespace engine
