#include "game/frame/SceneConversionSystem.h"

#include "engine/scene/Scene.h"
#include "game/frame/ComponentProvider.h"
#include "game/frame/EntityBinding.h"

namespace Client {

void SceneConversionSystem::ConvertPending() {
  // Creation order, so entities of one kind line up with the order the scene was authored in.
  for (ConvertToEntity* marker : m_scene.FindAll<ConvertToEntity>()) {
    if (marker->IsConverted()) continue;
    marker->MarkConverted();
    engine::SceneObject& object = marker->Object();
    const ecs::Entity entity = world->NewEntity();
    for (ComponentProvider* provider : object.GetComponents<ComponentProvider>()) {
      provider->Convert(*world, entity);
      object.RemoveComponentNow(provider);
    }
    if (auto* binding = object.GetComponent<EntityBinding>()) binding->SetEntity(entity);
    if (!marker->keepObject) m_scene.Destroy(&object);
  }
}

void SceneConversionSystem::Init() {
  ConvertPending();
  ecs::PublishWorld(world);
}

void SceneConversionSystem::Run() { ConvertPending(); }

void SceneConversionSystem::Destroy() {
  if (ecs::PublishedWorld() == world) ecs::PublishWorld(nullptr);
}

}  // namespace Client
