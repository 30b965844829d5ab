// The pipeline's first step: turns scene objects marked ConvertToEntity into entities. At group
// init it converts the whole scene, then publishes the world for the views; at the start of every
// pass it converts objects cloned since. Each provider on such an object gives the entity its
// component; the providers stay on the object as its blueprint, so a clone of a converted object
// converts to the same components. An object without providers gets no entity (an entity exists
// only with a component). An EntityBinding on the object learns its entity. Destroying the group
// withdraws the publication.
#pragma once

#include "ecs/Ecs.h"

namespace engine {
class Scene;
}

namespace Client {

class SceneConversionSystem : public ecs::IInitSystem, public ecs::IRunSystem, public ecs::IDestroySystem {
 public:
  explicit SceneConversionSystem(engine::Scene& scene) : m_scene(scene) {}
  ECS_FIELDS((ecs::World*)world)

  void Init() override;
  void Run() override;
  void Destroy() override;

 private:
  void ConvertPending();
  engine::Scene& m_scene;
};

}  // namespace Client
