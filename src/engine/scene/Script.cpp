/*
 * Default frame and trigger-stay callbacks that flag themselves as unneeded, and the hooks that
 * register the script with its scene and run its OnCreate, OnEnable and OnDisable through
 * Scene::Guard.
 */
#include "engine/scene/Script.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

BG_REGISTER(Script, (void)0);

void Script::OnTriggerStay(const TriggerContact& /*contact*/) {
  if (m_ignoresTriggerStay) return;
  m_ignoresTriggerStay = true;
  Object().NoteComponentsChanged();  // what the object listens to has changed
}

// Each default sets its own bit: 1, 2 and 4, so 7 means all three ran.
void Script::OnFixedStep() { m_idleCallbacks |= 1u << FixedStepCallback; }
void Script::OnUpdate() { m_idleCallbacks |= 1u << UpdateCallback; }
void Script::OnLateUpdate() { m_idleCallbacks |= 1u << LateUpdateCallback; }

void Script::OnCreated() {
  Scene::Guard("OnCreate", [&] { OnCreate(); });
}

void Script::OnActiveChanged(bool nowActive) {
  Scene* scene = GetScene();
  if (scene == nullptr) return;
  if (nowActive) {
    scene->RegisterScript(*this);
    Scene::Guard("OnEnable", [&] { OnEnable(); });
    // A script that has already started is not queued again when re-enabled.
    if (!m_started) scene->QueueStart(*this);
  } else {
    scene->UnregisterScript(*this);
    Scene::Guard("OnDisable", [&] { OnDisable(); });
  }
}

}  // namespace engine
