// The scene's animation facility: advances every active, enabled Animator of its scene once per frame
// (frame step 6, scaled time), in the order the animators were created.
#pragma once

#include "engine/anim/Animator.h"

namespace engine {

class Scene;

class AnimationSystem {
 public:
  explicit AnimationSystem(Scene& scene) : m_scene(scene) {}
  ~AnimationSystem() = default;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  /// One animation step of `deltaTime` scaled seconds: per animator, transitions, time, clip events
  /// (their script methods run inside this call), then the node poses. Animators added during the
  /// step (an event cloning an animated object) first run in the next frame; animators of objects
  /// destroyed this frame no longer run. An exception from one animator is reported as a runtime
  /// error and the others still run. The animators share their clips' samples (PoseSamples).
  /// With a main camera, an animator whose node lies more than kOutOfSightMargin outside its view
  /// keeps its nodes' last pose (its time, transitions and events go on): nobody sees it, and it is
  /// posed again in the frame it comes near the view.
  void Update(float deltaTime);

  /// World units around an animator's node that count as in sight: more than the largest figure
  /// reaches from its feet, and the shadow it casts.
  static constexpr float kOutOfSightMargin = 6.0f;

 private:
  Scene& m_scene;
  PoseSamples m_samples;  // this step's, shared by its animators
};

}  // namespace engine
