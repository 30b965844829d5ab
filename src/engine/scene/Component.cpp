/*
 * Ties a component's enabled flag to its object's state and reports changes of the combined result
 * through OnActiveChanged.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

const TypeInfo& Component::StaticType() {
  static const TypeInfo info = [] {
    TypeInfo t;
    t.name = "Component";
    t.cppType = typeid(Component);
    return t;
  }();
  return info;
}

SceneNode& Component::Node() const { return m_object->Node(); }

Scene* Component::GetScene() const { return m_object->GetScene(); }

bool Component::IsActiveAndEnabled() const {
  return m_enabled && !m_destroyed && m_object->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // Before creation only the flag is stored; Scene::Activate reports the first active state, after
  // OnCreated has run.
  if (!m_created) return;
  const bool now = IsActiveAndEnabled();
  if (now != m_activeState) {
    m_activeState = now;
    OnActiveChanged(now);
  }
}

}  // namespace engine
