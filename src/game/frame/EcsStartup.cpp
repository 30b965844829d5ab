/*
 * Ties the life of the world, the systems and the runtime data to a scene object. OnStart checks
 * its references and prepares the shared services, then builds the pass and initialises it;
 * OnUpdate runs it and OnDestroy takes it down. A non-null m_systems marks a built pass, and both
 * OnUpdate and OnDestroy test it.
 */
#include "game/frame/EcsStartup.h"

#include <stdexcept>

#include "engine/audio/AudioService.h"
#include "engine/audio/Vibration.h"
#include "engine/core/Time.h"
#include "engine/store/ProgressStore.h"
#include "game/Pipeline.h"
#include "game/Wiring.h"
#include "game/frame/Sounds.h"

namespace Client {

void EcsStartup::OnStart() {
  // Both references are required: the start cannot complete without them.
  if (!configuration) throw std::runtime_error("EcsStartup: configuration (StaticData) is not set");
  if (!sceneData) throw std::runtime_error("EcsStartup: sceneData is not set");
  engine::GetTime().targetFrameRate = 60;
  WireFeatures();
  // Made once per process, before any rule may play one.
  Sfx::DefineSounds(engine::Audio());
  m_world = std::make_unique<ecs::World>(ecs::WorldConfig{});
  m_systems = std::make_unique<ecs::Systems>(*m_world);
  m_runtimeData = std::make_unique<RuntimeData>();
  BuildPass(*m_systems, PassInputs{*GetScene(), *configuration.Get(), *sceneData.Get(), *m_runtimeData,
                                   engine::GetTime(), engine::Store(), engine::Audio(), engine::Vibration()});
  try {
    m_systems->Init();
  } catch (...) {
    // A start that fails leaves nothing running: no half-built world for the views.
    OnDestroy();
    throw;
  }
}

void EcsStartup::OnUpdate() {
  if (m_systems != nullptr) m_systems->Run();
}

void EcsStartup::OnDestroy() {
  // A failed Init has already been torn down through here, so a later call finds null and returns.
  if (m_systems == nullptr) return;
  // The systems were built on the world, so they go first, while it still exists.
  m_systems->Destroy();
  m_systems.reset();
  m_world->Destroy();
  m_world.reset();
  m_runtimeData.reset();
}

// SkipWaveSingleton depends on this early start: its OnStart may show the button, which reads the
// wave from the published world.
BG_REGISTER(EcsStartup, t.Field("configuration", &EcsStartup::configuration)
                            .Field("sceneData", &EcsStartup::sceneData)
                            .Order(-1000));
BG_REGISTER(SceneData, t.Field("moneyText", &SceneData::moneyText)
                           .Field("PlayerTansform", &SceneData::PlayerTansform)
                           .Field("MainCamera", &SceneData::MainCamera));

}  // namespace Client
