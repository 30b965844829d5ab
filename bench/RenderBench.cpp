// The engine-side cost of what a frame shows, without a GPU: the demo scene's (500 bricks, 200
// particles, a HUD) effect simulation and UI layout, and the hit test of a touch on its HUD. The
// GPU side is measured by the desktop program: `brickguard --scene assets/scenes/demo.scene.json
// --stats`.
#include <benchmark/benchmark.h>

#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"

namespace {

std::unique_ptr<engine::Scene> LoadDemo() {
  engine::GetScreen().width = 1080;
  engine::GetScreen().height = 1920;
  return engine::LoadSceneFile(engine::Assets::Instance().PathOf("scenes/demo.scene.json"));
}

void BM_DemoEffectsAndLayout(benchmark::State& state) {
  auto scene = LoadDemo();
  for (int i = 0; i < 120; ++i)
    engine::UpdateEffects(*scene, 1.0f / 60.0f);  // reach the steady particle count
  for (auto _ : state) {
    engine::UpdateEffects(*scene, 1.0f / 60.0f);
    scene->Ui().Layout();
    benchmark::DoNotOptimize(engine::Camera::Main(*scene)->FrustumPlanes());
  }
}
BENCHMARK(BM_DemoEffectsAndLayout)->Unit(benchmark::kMicrosecond);

void BM_DemoTouchHitTest(benchmark::State& state) {
  auto scene = LoadDemo();
  scene->Ui().Layout();
  for (auto _ : state)
    benchmark::DoNotOptimize(scene->Ui().Raycast({540.0f, 300.0f}));
}
BENCHMARK(BM_DemoTouchHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
