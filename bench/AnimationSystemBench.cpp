// One frame's animation step for a crowd of blocky enemies playing the game's enemy controller
// (walk cycle on six nodes), with a crossfade running on a tenth of them each frame, so the figure
// covers sampling, blending and writing the poses.
#include <string>

#include <benchmark/benchmark.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Scene.h"

namespace {

void BM_AnimateEnemies(benchmark::State& state) {
  engine::Scene scene;
  const int count = static_cast<int>(state.range(0));
  std::vector<engine::Animator*> animators;
  auto controller = engine::Assets::Instance().Get<engine::AnimatorController>("anim/Enemy");
  for (int i = 0; i < count; ++i) {
    engine::SceneObject& root = scene.CreateObject("Enemy");
    engine::SceneObject& body = scene.CreateObject("Body", &root.Node());
    scene.CreateObject("Head", &body.Node());
    scene.CreateObject("ArmL", &body.Node());
    scene.CreateObject("ArmR", &body.Node());
    scene.CreateObject("LegL", &root.Node());
    scene.CreateObject("LegR", &root.Node());
    auto& a = root.AddComponent<engine::Animator>();
    a.controller = engine::AssetRef<engine::AnimatorController>(controller, "anim/Enemy");
    animators.push_back(&a);
  }
  int frame = 0;
  for (auto _ : state) {
    // Every frame a different tenth of the crowd stops or starts walking.
    for (int i = frame % 10; i < count; i += 10)
      animators[static_cast<size_t>(i)]->SetBool("IsWalk", (frame / 10) % 2 == 0);
    scene.Animation().Update(1.0f / 60.0f);
    ++frame;
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AnimateEnemies)->Arg(100)->Arg(1000);

}  // namespace
