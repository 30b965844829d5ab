// One frame's update of many running tweens: a third each moves (straight or along a path),
// rotations and scales, so the figure covers the cheap and the dearer kinds together.
#include <benchmark/benchmark.h>

#include "engine/scene/Scene.h"
#include "engine/tween/TweenFacility.h"

namespace {

void BM_Tweens(benchmark::State& state) {
  engine::Scene scene;
  engine::TweenFacility& tweens = scene.Tweens();
  const int count = static_cast<int>(state.range(0));
  constexpr float kForever = 1e6f;  // nothing ends while we measure
  for (int i = 0; i < count; ++i) {
    engine::SceneNode& node = scene.CreateObject("T").Node();
    const float f = static_cast<float>(i);
    switch (i % 4) {
      case 0:
        tweens.LocalMove(node, {f, 1.0f, -f}, kForever);
        break;
      case 1:
        tweens.LocalPathMove(node, {{0, 4, 0}, {0, 0.5f * f, 0}}, kForever, engine::PathType::CatmullRom, 10)
            .SetEase(engine::Ease::InCubic);
        break;
      case 2:
        tweens.LocalRotate(node, {0, f, 0}, kForever).SetEase(engine::Ease::Linear);
        break;
      default:
        tweens.Scale(node, {1.5f, 1.5f, 1.5f}, kForever).SetEase(engine::Ease::OutBack);
        break;
    }
  }
  tweens.Update(0.0f, 0.0f);  // joins the new tweens and reads their start values
  for (auto _ : state)
    tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_Tweens)->Arg(2000)->Unit(benchmark::kMicrosecond);
