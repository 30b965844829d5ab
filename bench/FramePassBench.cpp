// One whole frame of the main map without drawing: the pipeline's systems, the physics fixed steps,
// animation, tweens, timers and the scene's end of frame.
//   BM_FramePass/main:   wave 10 after START, 20 s in, the turrets fighting it; the walls cannot fall,
//                        so a long run goes on into the following waves instead of the lose screen.
//   BM_FramePass/stress: 300 enemies on all four sides walking in and pressing at the walls, and the
//                        four turrets firing every frame (at this range a homing bullet lands in the
//                        frame after it leaves, so about four are in flight at any time).
//                        Walls and enemies are made too strong to fall or die, so the state holds
//                        for the whole run.
// Counters: "enemies" and "bullets" are what was alive at the end of the run, "attacking"
// the enemies hitting a wall (none on the map as authored: its
// wall bodies are untagged children without an entity binding, so no wall contact starts an attack).
#include <string>

#include <benchmark/benchmark.h>

#include "engine/assets/Assets.h"
#include "engine/loop/Loop.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/UiElements.h"
#include "game/enemies/EnemyComponent.h"
#include "game/turrets/BulletMoveComponent.h"
#include "game/turrets/WeaponValuesComponent.h"
#include "game/wall/WallHealthComponent.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

template <typename C, typename F>
void ForEach(ecs::World& world, F&& f) {
  auto& query = world.GetQuery<C>();
  for (int k = 0; k < query.size(); ++k)
    f(query.template Get<C>(k));
}

template <typename C>
int CountOf(ecs::World& world) {
  return world.GetQuery<C>().size();
}

void StepFrames(engine::Loop& loop, int frames) {
  for (int i = 0; i < frames; ++i)
    loop.Frame(kDt);
}

// 75 enemies a side in rows outside each wall (at ±16 from the centre), facing it.
void PlaceCrowd(engine::Scene& scene, int count) {
  const engine::SceneObject& prefab = engine::Assets::Instance().Template("EnemyBase");
  struct Side {
    engine::Vec3 along, out;
    float yaw;
  };
  const Side sides[4] = {{{1, 0, 0}, {0, 0, 1}, 180.0f},
                         {{0, 0, 1}, {1, 0, 0}, 270.0f},
                         {{1, 0, 0}, {0, 0, -1}, 0.0f},
                         {{0, 0, 1}, {-1, 0, 0}, 90.0f}};
  for (int i = 0; i < count; ++i) {
    const Side& side = sides[i % 4];
    const int n = i / 4;
    const float across = -9.0f + static_cast<float>(n % 19);
    const float outward = 18.5f + 1.1f * static_cast<float>(n / 19);
    scene.Clone(prefab, side.along * across + side.out * outward, engine::EulerToQuat({0, side.yaw, 0}),
                nullptr);
  }
}

void BM_FramePass(benchmark::State& state, bool stress) {
  engine::SetStore(engine::MakeMemoryStore());
  engine::Store().SetInt("IsWallTutorialCompliete", 1);
  if (!stress) engine::Store().SetInt("CurrentWave", 10);
  engine::SceneManager scenes;
  scenes.Load(engine::Assets::Instance().PathOf("scenes/main.scene.json"));
  {
    engine::Loop loop(scenes);
    StepFrames(loop, 60);
    engine::Scene& scene = *scenes.Active();
    scene.Find("Canvas/SkipWaveButton")->GetComponent<engine::Button>()->Click();
    ecs::World& world = *ecs::PublishedWorld();
    ForEach<Client::WallHealthComponent>(world, [](Client::WallHealthComponent& wall) {
      wall.MaxHealth = wall.CurrentHealth = 1'000'000'000;
    });
    if (stress) {
      ForEach<Client::WeaponValuesComponent>(world,
                                             [](Client::WeaponValuesComponent& w) { w.AttackSpeed = kDt; });
      PlaceCrowd(scene, 300);
      StepFrames(loop, 2);  // the clones become entities
      ForEach<Client::EnemyComponent>(world, [](Client::EnemyComponent& enemy) {
        enemy.MaxHealth = enemy.CurrentHealth = 1'000'000'000;
      });
      StepFrames(loop, 600);
    } else {
      StepFrames(loop, 60 * 20);  // the wave on its way in and under fire
    }
    for (auto _ : state)
      loop.Frame(kDt);
    int attacking = 0;
    ForEach<Client::EnemyComponent>(world, [&](Client::EnemyComponent& enemy) {
      attacking += enemy.CurrentState == Client::State::Attack ? 1 : 0;
    });
    state.counters["attacking"] = attacking;
    state.counters["enemies"] = CountOf<Client::EnemyComponent>(world);
    state.counters["bullets"] = CountOf<Client::BulletMoveComponent>(world);
  }
  scenes.Unload();
}
BENCHMARK_CAPTURE(BM_FramePass, main, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FramePass, stress, true)->Unit(benchmark::kMicrosecond);

}  // namespace
