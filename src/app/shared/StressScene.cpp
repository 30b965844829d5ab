// How the stress state is laid out (StressScene.h says what it is):
//   - the crowd: rows of 19 across outside each wall (the walls stand 16 from the centre), the first
//     row 2.5 out, facing in, so it reaches the wall within a second and presses there; the sides take
//     the enemies in turn. The crowd is the spawner's (as a wave's enemies are) but no turret's target.
//   - far out: one enemy per side, standing kFarDistance from the centre on the side's axis, the only
//     entry in its side turret's target list, with the turret's range stretched to reach it. A bullet
//     covers 30 units a frame, so each turret has about kFarDistance / 30 bullets on the way.
//   - the turrets fire in every pass (an interval of 0), as fast as the rules allow.
//   - the map's stone corners close the base between two walls, so a crowd this deep, spreading
//     sideways as it presses, stays outside however long the state runs.
// Healths are set on the clones' providers before conversion (marked as already scaled for the
// wave), so nothing needs a later frame to hold.
#include "app/shared/StressScene.h"

#include <stdexcept>

#include "engine/assets/Assets.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneObject.h"
#include "game/enemies/EnemyComponent.h"
#include "game/enemies/EnemyContainerComponent.h"
#include "game/enemies/EnemyMoveComponent.h"
#include "game/enemies/EnemySpawnComponent.h"
#include "game/frame/EntityBinding.h"
#include "game/frame/SavedKeys.h"
#include "game/turrets/BulletMoveComponent.h"
#include "game/turrets/WeaponRotationComponent.h"
#include "game/turrets/WeaponValuesComponent.h"
#include "game/wall/WallHealthComponent.h"

namespace stress {

namespace {

constexpr int kUnbreakable = 1'000'000'000;
constexpr int kPerRow = 19;
/// From the centre: 750 units of flight from the muzzle on the wall, 25 bullets a turret.
constexpr float kFarDistance = 16.0f + 750.0f;

struct Side {
  const char* wall;    // the wall's object path
  const char* turret;  // its turret's
  engine::Vec3 along;  // across the wall
  engine::Vec3 out;    // away from the base
  float yaw;           // facing the base
};

// In the order of the spawner's sides.
constexpr Side kSides[4] = {{"Walls/WallTop", "Walls/WallTop/Turret", {1, 0, 0}, {0, 0, 1}, 180.0f},
                            {"Walls/WallRight", "Walls/WallRight/Turret", {0, 0, 1}, {1, 0, 0}, 270.0f},
                            {"Walls/WallBottom", "Walls/WallBottom/Turret", {1, 0, 0}, {0, 0, -1}, 0.0f},
                            {"Walls/WallLeft", "Walls/WallLeft/Turret", {0, 0, 1}, {-1, 0, 0}, 90.0f}};

template <typename C, typename F>
void ForEach(ecs::World& world, F&& f) {
  auto& query = world.GetQuery<C>();
  for (int k = 0; k < query.size(); ++k)
    f(query.template Get<C>(k));
}

engine::SceneObject& CloneEnemy(engine::Scene& scene, const engine::SceneObject& prefab, engine::Vec3 at,
                                float yaw, float speed) {
  engine::SceneObject& enemy = scene.Clone(prefab, at, engine::EulerToQuat({0, yaw, 0}), nullptr);
  if (auto* provider = enemy.GetComponent<Client::EnemyProvider>()) {
    provider->value.MaxHealth = provider->value.CurrentHealth = kUnbreakable;
    provider->value.IsInit = true;
  }
  if (speed >= 0.0f)
    if (auto* provider = enemy.GetComponent<Client::EnemyMoveComponentProvider>())
      provider->value.MoveSpeed = speed;
  return enemy;
}

}  // namespace

void PrepareStore(engine::ProgressStore& store) {
  // No guide waiting for the first wall's repair.
  store.SetInt(Client::kIsWallTutorialComplieteKey, 1);
  // The map's brick fields (upgrade records 5 and 6) at their largest and its walls (record 4) a
  // course higher: some 500 bricks, as a player has some way into the game.
  store.SetInt(Client::UpgradeKey(4), 1);
  store.SetInt(Client::UpgradeKey(5), 3);
  store.SetInt(Client::UpgradeKey(6), 3);
}

void ArrangeStress(engine::Scene& scene, ecs::World& world, int enemies) {
  Client::WeaponRotationComponent* turrets[4] = {};
  for (int s = 0; s < 4; ++s) {
    if (scene.Find(kSides[s].wall) == nullptr)
      throw std::runtime_error(std::string("stress: the scene has no ") + kSides[s].wall);
    const engine::SceneObject* object = scene.Find(kSides[s].turret);
    const Client::EntityBinding* binding =
        object != nullptr ? object->GetComponent<Client::EntityBinding>() : nullptr;
    turrets[s] =
        binding != nullptr ? world.TryGet<Client::WeaponRotationComponent>(binding->GetEntity()) : nullptr;
    if (turrets[s] == nullptr)
      throw std::runtime_error(std::string("stress: the scene has no converted turret at ") +
                               kSides[s].turret);
  }
  auto& spawners = world.GetQuery<Client::EnemySpawnComponent>();
  if (spawners.empty()) throw std::runtime_error("stress: the scene has no enemy spawner");
  Client::EnemySpawnComponent& spawner = spawners.Get<Client::EnemySpawnComponent>(0);

  ForEach<Client::WallHealthComponent>(
      world, [](Client::WallHealthComponent& wall) { wall.MaxHealth = wall.CurrentHealth = kUnbreakable; });
  ForEach<Client::WeaponValuesComponent>(world,
                                         [](Client::WeaponValuesComponent& w) { w.AttackSpeed = 0.0f; });

  const engine::SceneObject& prefab = engine::Assets::Instance().Template("EnemyBase");
  for (int s = 0; s < 4; ++s) {
    const Side& side = kSides[s];
    engine::SceneObject& far = CloneEnemy(scene, prefab, side.out * kFarDistance, side.yaw, 0.0f);
    spawner.EnemyList.emplace_back(&far.Node());
    turrets[s]->AllTargets.assign(1, &far.Node());
    turrets[s]->MaxDistanceToAttack = 2.0f * kFarDistance;
  }
  const int crowd = enemies > kFarEnemies ? enemies - kFarEnemies : 0;
  for (int i = 0; i < crowd; ++i) {
    const Side& side = kSides[i % 4];
    const int n = i / 4;
    const int row = n / kPerRow;
    const float across = -9.0f + static_cast<float>(n % kPerRow);
    const float outward = 18.5f + 1.1f * static_cast<float>(row);
    engine::SceneObject& enemy =
        CloneEnemy(scene, prefab, side.along * across + side.out * outward, side.yaw, -1.0f);
    spawner.EnemyList.emplace_back(&enemy.Node());
  }
}

StressCounts CountStress(const engine::Scene& scene, ecs::World& world) {
  StressCounts counts;
  ForEach<Client::EnemyComponent>(world, [&](Client::EnemyComponent& enemy) {
    ++counts.enemies;
    counts.attacking += enemy.CurrentState == Client::State::Attack ? 1 : 0;
  });
  counts.bullets = world.GetQuery<Client::BulletMoveComponent>().size();
  auto& containers = world.GetQuery<Client::EnemyContainerComponent>();
  if (!containers.empty())
    counts.inside =
        static_cast<int>(containers.Get<Client::EnemyContainerComponent>(0).EnemiesInTheWalls.size());
  for (const auto& [name, count] : scene.LiveCountsByTemplate())
    if (name == "FieldBrick" || name == "WallBrick") counts.bricks += count;
  return counts;
}

}  // namespace stress
