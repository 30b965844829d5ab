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
    // The providers stay on the object as its blueprint: a clone of a converted object copies them
    // (with references into its own hierarchy remapped) and so arrives with the same components.
    // They carry authored values only; the entity holds the live ones.
    const std::vector<ComponentProvider*> providers = object.GetComponents<ComponentProvider>();
    // An entity exists only with a component: an object without providers gets none.
    if (!providers.empty()) {
      const ecs::Entity entity = world->NewEntity();
      for (ComponentProvider* provider : providers)
        provider->Convert(*world, entity);
      if (auto* binding = object.GetComponent<EntityBinding>()) binding->SetEntity(entity);
    }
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
