// The frame loop. One Frame() call runs one frame in the fixed order every rule relies on:
//  1. pending OnStart of scripts created or enabled since the last frame;
//  2. input: queued pointer events go to the UI (topmost raycast target first);
//  3. fixed steps: scaled time accumulates; per step of Time::fixedDeltaTime (at most
//     Time::maxFixedStepsPerFrame a frame): scripts' OnFixedStep, then the physics step
//     (integrate, resolve, trigger enter/stay/leave);
//  4. OnUpdate of scripts (the ECS pipeline runs here, from the first script in execution order);
//  5. routines that wait a frame resume;
//  6. animators advance; clip events call their script methods;
//  7. tweens and timers advance; their callbacks run;
//  8. OnLateUpdate;
//  9. end of frame: destroyed objects are removed (OnDestroy), handles to them read none; a
//     requested scene load or reload happens here;
// 10. the front end renders (outside Frame()).
// A frame longer than Time::maxDeltaTime counts as that long; ClampNextFrame() makes the next frame
// count as one fixed step (a phone that slept must not fast-forward).
#pragma once

#include <vector>

#include "engine/scene/Script.h"
#include "engine/ui/UiSystem.h"

namespace engine {

class SceneManager;

class Loop {
 public:
  explicit Loop(SceneManager& scenes);

  /// Runs one frame of `realDeltaSeconds` of real time. Never from inside a frame (BG_ASSERT).
  void Frame(float realDeltaSeconds);
  /// Queues a pointer event for step 2 of the next frame.
  void QueuePointer(PointerPhase phase, const PointerEvent& event);
  void ClampNextFrame() { m_clampNext = true; }

 private:
  SceneManager& m_scenes;
  float m_fixedAccumulator = 0.0f;
  bool m_clampNext = false;
  bool m_inFrame = false;
  struct Queued {
    PointerPhase phase;
    PointerEvent event;
  };
  std::vector<Queued> m_pointerQueue;
};

}  // namespace engine
