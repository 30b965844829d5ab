// A small world for the enemy and wave rules, built by hand: the wave entity with its table and
// pause timer, the spawner with its points and turrets, the money counter, the container, the
// character and a wall, each with the scene parts its rules touch. Tests add the systems they need
// to `pass` and step it; the outside calls (analytics, lose screen, skip button, coins) are recorded.
#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ecs/Ecs.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/Vibration.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/UiElements.h"
#include "game/bricks/MoneyCounterComponent.h"
#include "game/enemies/EnemyComponent.h"
#include "game/enemies/EnemyContainerComponent.h"
#include "game/enemies/EnemyMoveComponent.h"
#include "game/enemies/EnemySpawnComponent.h"
#include "game/enemies/WaveComponent.h"
#include "game/frame/CooldownComponent.h"
#include "game/frame/EntityBinding.h"
#include "game/frame/FeatureCalls.h"
#include "game/frame/SceneData.h"
#include "game/player/PlayerMoveComponent.h"
#include "game/turrets/WeaponRotationComponent.h"
#include "game/wall/WallHealthComponent.h"
#include "support/GameTest.h"

namespace testsupport {

class EnemyFixture : public GameTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// One setting per entry: {start wave, counts of Base, Small, Big}; other fields neutral (factors 1,
  /// the Top side, no spawn interval).
  struct Row {
    float start;
    int base, small, big;
  };
  std::shared_ptr<Client::MainConfigWave> Table(const std::vector<Row>& rows);
  /// Builds the wave entity on `table` (and the rest of the world once); call before MakePass.
  void MakeWorld(std::shared_ptr<Client::MainConfigWave> table);
  /// Adds the systems Ts to a fresh pass (with every shared object injected) and runs their inits.
  template <class... Ts>
  void MakePass() {
    pass = std::make_unique<ecs::Systems>(world);
    pass->Inject(&engine::GetTime()).Inject(&engine::Store()).Inject(sceneData);
    pass->Inject(&engine::Audio()).Inject(&engine::Vibration());
    (pass->Add<Ts>(), ...);
    pass->Init();
  }
  /// One pass of `dt` seconds; false when a step threw.
  bool Step(float dt = 0.1f);

  /// An enemy entity as the templates make one, standing at `at` facing +z, in `state`.
  ecs::Entity MakeEnemy(engine::Vec3 at, Client::State state, int health = 10, int damage = 4);
  Client::EnemyComponent& Enemy(ecs::Entity e) { return world.Get<Client::EnemyComponent>(e); }
  Client::CooldownComponent& Cooldown(ecs::Entity e) { return world.Get<Client::CooldownComponent>(e); }
  Client::WaveComponent& Wave() { return world.Get<Client::WaveComponent>(waveEntity); }
  Client::CooldownComponent& Pause() { return world.Get<Client::CooldownComponent>(waveEntity); }
  Client::EnemySpawnComponent& Spawner() { return world.Get<Client::EnemySpawnComponent>(spawnerEntity); }
  Client::WeaponRotationComponent& Turret(int side) {
    return world.Get<Client::WeaponRotationComponent>(turretEntities[static_cast<size_t>(side)]);
  }
  Client::PlayerMoveComponent& Player() { return world.Get<Client::PlayerMoveComponent>(playerEntity); }
  Client::WallHealthComponent& Wall() { return world.Get<Client::WallHealthComponent>(wallEntity); }
  int Money() { return engine::Store().GetInt("CurrentMoney", 0); }

  engine::Scene scene;
  engine::Scene templates{true};
  ecs::World world;
  std::unique_ptr<ecs::Systems> pass;
  Client::SceneData* sceneData = nullptr;
  engine::Text* waveLabel = nullptr;
  engine::Image* progress = nullptr;
  engine::Image* playerBar = nullptr;
  engine::SceneObject* playerBarObject = nullptr;
  /// Spawn points (Top, Right, Bottom, Left) under a parent at the origin.
  std::vector<engine::SceneNode*> points;
  engine::SceneObject* prefab = nullptr;      ///< the template every kind spawns (named "Prefab")
  engine::SceneObject* bossPrefab = nullptr;  ///< named "BossPrefab"
  engine::SceneObject* deathPrefab = nullptr;
  ecs::Entity waveEntity, spawnerEntity, moneyEntity, containerEntity, playerEntity, wallEntity;
  std::vector<ecs::Entity> turretEntities;

  // The outside calls, as made.
  std::vector<std::tuple<int, bool, float>> finishes;
  int loseScreens = 0, shows = 0, hides = 0, coins = 0;
};

}  // namespace testsupport
