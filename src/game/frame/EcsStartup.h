// The driver of the game's ECS world: builds the world and the pipeline when the scene starts, runs
// one pipeline pass per frame, and tears both down when its object goes away. It starts before every
// view (lowest execution order), so views can reach the published world from their own start.
#pragma once

#include <memory>

#include "ecs/Ecs.h"
#include "engine/assets/FieldTraits.h"
#include "engine/scene/Script.h"
#include "game/frame/SceneData.h"
#include "game/frame/config/StaticData.h"

namespace Client {

class EcsStartup : public engine::Script {
  BG_COMPONENT(EcsStartup, engine::Script)

 public:
  engine::AssetRef<StaticData> configuration;
  engine::Ref<SceneData> sceneData;

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  ecs::World* World() const { return m_world.get(); }
  bool IsRunning() const { return m_systems != nullptr; }
  /// The pass, once started (null before the start and after teardown).
  const ecs::Systems* Pipeline() const { return m_systems.get(); }

 private:
  std::unique_ptr<ecs::World> m_world;
  std::unique_ptr<ecs::Systems> m_systems;
  std::unique_ptr<RuntimeData> m_runtimeData;
};

}  // namespace Client
