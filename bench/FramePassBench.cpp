// One whole frame of the main map without drawing: the pipeline's systems, the physics fixed steps,
// animation, tweens, timers and the scene's end of frame.
//   BM_FramePass/main:       wave 10 after START, 20 s in, the turrets fighting it; the walls cannot
//                            fall, so a long run goes on into the following waves.
//   BM_FramePass/stress/N:   the stress state of app/shared/StressScene.h with N enemies in all: the
//                            crowd pressing at the four walls, the four turrets firing every frame with
//                            about 100 bullets on their way, the map's bricks in the fields and walls.
//   BM_LoosePile/N:          the main map before START with N loose field bricks in a pile at one spot
//                            and the character, its backpack full, standing among them: what a
//                            pile of unpicked bricks adds to a frame (N = 0 is the quiet map).
// Counters: what was alive at the end of the run — "enemies", "attacking" (those hitting a wall),
// "bullets" (in flight), "bricks" (in the fields and walls), "inside" (enemies behind the walls) and,
// under stress, "pairs" (open trigger pairs). A stress run whose state is not what it claims (too
// few bullets or attackers, enemies inside) is reported as an error instead of a time.
#include <string>

#include <benchmark/benchmark.h>

#include "app/shared/StressScene.h"
#include "engine/assets/Assets.h"
#include "engine/loop/Loop.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/UiElements.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/wall/WallHealthComponent.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

void StepFrames(engine::Loop& loop, int frames) {
  for (int i = 0; i < frames; ++i)
    loop.Frame(kDt);
}

void Report(benchmark::State& state, const stress::StressCounts& counts) {
  state.counters["enemies"] = counts.enemies;
  state.counters["attacking"] = counts.attacking;
  state.counters["bullets"] = counts.bullets;
  state.counters["bricks"] = counts.bricks;
  state.counters["inside"] = counts.inside;
}

std::string Describe(const stress::StressCounts& c) {
  return std::to_string(c.enemies) + " enemies, " + std::to_string(c.attacking) + " attacking, " +
         std::to_string(c.bullets) + " bullets, " + std::to_string(c.inside) + " inside";
}

void BM_FramePassMain(benchmark::State& state) {
  engine::SetStore(engine::MakeMemoryStore());
  engine::Store().SetInt("IsWallTutorialCompliete", 1);
  engine::Store().SetInt("CurrentWave", 10);
  engine::SceneManager scenes;
  scenes.Load(engine::Assets::Instance().PathOf("scenes/main.scene.json"));
  {
    engine::Loop loop(scenes);
    StepFrames(loop, 60);
    engine::Scene& scene = *scenes.Active();
    scene.Find("Canvas/SkipWaveButton")->GetComponent<engine::Button>()->Click();
    ecs::World& world = *ecs::PublishedWorld();
    auto& walls = world.GetQuery<Client::WallHealthComponent>();
    for (int k = 0; k < walls.size(); ++k) {
      Client::WallHealthComponent& wall = walls.Get<Client::WallHealthComponent>(k);
      wall.MaxHealth = wall.CurrentHealth = 1'000'000'000;
    }
    StepFrames(loop, 60 * 20);  // the wave on its way in and under fire
    for (auto _ : state)
      loop.Frame(kDt);
    Report(state, stress::CountStress(scene, world));
  }
  scenes.Unload();
}
BENCHMARK(BM_FramePassMain)->Name("BM_FramePass/main")->Unit(benchmark::kMicrosecond);

void BM_FramePassStress(benchmark::State& state) {
  const int enemies = static_cast<int>(state.range(0));
  engine::SetStore(engine::MakeMemoryStore());
  stress::PrepareStore(engine::Store());
  engine::SceneManager scenes;
  scenes.Load(engine::Assets::Instance().PathOf("scenes/main.scene.json"));
  {
    engine::Loop loop(scenes);
    StepFrames(loop, 1);
    engine::Scene& scene = *scenes.Active();
    ecs::World& world = *ecs::PublishedWorld();
    stress::ArrangeStress(scene, world, enemies);
    StepFrames(loop, stress::kSettleFrames);
    for (auto _ : state)
      loop.Frame(kDt);
    const stress::StressCounts counts = stress::CountStress(scene, world);
    Report(state, counts);
    state.counters["pairs"] = static_cast<double>(scene.Physics().TriggerPairCount());
    if (counts.enemies != enemies || counts.bullets < 90 || counts.attacking < 40 || counts.inside > 0)
      state.SkipWithError(("the stress state did not hold: " + Describe(counts)).c_str());
  }
  scenes.Unload();
}
BENCHMARK(BM_FramePassStress)
    ->Name("BM_FramePass/stress")
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

void BM_LoosePile(benchmark::State& state) {
  const int bricks = static_cast<int>(state.range(0));
  engine::SetStore(engine::MakeMemoryStore());
  engine::Store().SetInt("IsWallTutorialCompliete", 1);
  engine::SceneManager scenes;
  scenes.Load(engine::Assets::Instance().PathOf("scenes/main.scene.json"));
  {
    engine::Loop loop(scenes);
    StepFrames(loop, 1);
    engine::Scene& scene = *scenes.Active();
    ecs::World& world = *ecs::PublishedWorld();
    Client::PlayerBackpackController& pack =
        world.GetQuery<Client::PlayerBackpackController>().Get<Client::PlayerBackpackController>(0);
    while (!pack.IsMax())
      pack.Push(&scene.CreateObject("Carried").Node());
    const engine::Vec3 spot(3.0f, 0.0f, 2.0f);  // open ground between the fields, the ore and the rock
    engine::SceneObject& brick = engine::Assets::Instance().Template("FieldBrick");
    for (int i = 0; i < bricks; ++i) {
      // A square pile about a unit and a half across, every brick touching many others.
      const float x = 0.1f * static_cast<float>(i % 15) - 0.7f;
      const float z = 0.1f * static_cast<float>((i / 15) % 15) - 0.7f;
      scene.Clone(brick, spot + engine::Vec3(x, 0.0f, z), engine::IdentityQuat());
    }
    engine::SceneObject& player = *scene.Find("Player");
    player.Node().SetPosition(spot);
    StepFrames(loop, 60);
    for (auto _ : state)
      loop.Frame(kDt);
    state.counters["pairs"] = static_cast<double>(scene.Physics().TriggerPairCount());
    state.counters["loose"] = scene.LiveCountsByTemplate()["FieldBrick"];
  }
  scenes.Unload();
}
BENCHMARK(BM_LoosePile)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
