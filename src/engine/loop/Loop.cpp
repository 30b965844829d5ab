#include "engine/loop/Loop.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Assert.h"
#include "engine/core/ReentryGuard.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/timer/TimerFacility.h"
#include "engine/tween/TweenFacility.h"

namespace engine {

Loop::Loop(SceneManager& scenes) : m_scenes(scenes) {}

void Loop::QueuePointer(PointerPhase phase, const PointerEvent& event) {
  m_pointerQueue.push_back({phase, event});
}

void Loop::Frame(float realDeltaSeconds) {
  // A callback running a frame of its own would advance time and tear down objects under the outer one.
  BG_NO_REENTRY(m_inFrame, "Loop::Frame called from inside a frame");

  Time& t = GetTime();
  float real = std::max(0.0f, realDeltaSeconds);
  if (m_clampNext) {
    real = std::min(real, t.fixedDeltaTime);
    m_clampNext = false;
  }
  real = std::min(real, t.maxDeltaTime);
  t.unscaledDeltaTime = real;
  t.deltaTime = real * t.timeScale;
  t.unscaledTime += real;
  t.time += t.deltaTime;
  ++t.frameCount;

  Scene* scene = m_scenes.Active();
  if (scene == nullptr) {
    m_pointerQueue.clear();
    m_scenes.ApplyPendingLoad();
    return;
  }

  // 1. Starts.
  scene->RunPendingStarts();

  // 2. Input.
  std::vector<Queued> pointers;
  pointers.swap(m_pointerQueue);
  for (const Queued& q : pointers)
    Scene::Guard("input", [&] { scene->Ui().Dispatch(q.phase, q.event); });

  // 3. Fixed steps on scaled time, bounded per frame.
  m_fixedAccumulator += t.deltaTime;
  int steps = 0;
  while (m_fixedAccumulator >= t.fixedDeltaTime && t.fixedDeltaTime > 0.0f) {
    if (steps >= t.maxFixedStepsPerFrame) {
      m_fixedAccumulator = 0.0f;  // drop the backlog rather than spiral
      break;
    }
    m_fixedAccumulator -= t.fixedDeltaTime;
    const float frameDelta = t.deltaTime;
    t.inFixedStep = true;
    t.deltaTime = t.fixedDeltaTime;
    scene->RunFixedStep(t.fixedDeltaTime);
    t.deltaTime = frameDelta;
    t.inFixedStep = false;
    ++steps;
  }

  // 4. Update (the ECS pipeline runs inside the first script's update).
  scene->RunUpdate();
  // 5. Routines.
  scene->RunRoutines();
  // 6. Animators.
  Scene::Guard("animation", [&] { scene->Animation().Update(t.deltaTime); });
  // 7. Tweens and timers.
  Scene::Guard("tweens", [&] { scene->Tweens().Update(t.deltaTime, t.unscaledDeltaTime); });
  Scene::Guard("timers", [&] { scene->Timers().Update(t.deltaTime, t.unscaledDeltaTime); });
  // 8. Late update.
  scene->RunLateUpdate();
  // 9. End of frame.
  scene->EndOfFrame(t.deltaTime);
  if (m_scenes.HasPendingLoad()) {
    m_fixedAccumulator = 0.0f;
    t.time = 0.0f;
    m_scenes.ApplyPendingLoad();
  }
}

}  // namespace engine
