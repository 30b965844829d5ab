// The Animator component: plays an AnimatorController on the nodes below its object. Scripts set its
// parameters and may jump to a state; the scene's AnimationSystem advances it once per frame (frame
// step 6), evaluates transitions, crossfades node poses and fires clip events.
//
// Binding: on first use (any call, or its first step) the animator resolves the controller's node
// paths from its own object and records each animated node's local pose as its rest pose; clips that
// leave a channel alone hold it at rest. Assigning another controller rebinds: parameters return to
// their defaults and the default state plays from its start.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/assets/FieldTraits.h"
#include "engine/scene/Component.h"

namespace engine {

class SceneNode;

/// A channel's value: a rotation, or a position or scale.
struct AnimPoseValue {
  Quat rotation = IdentityQuat();
  Vec3 vector{0.0f};
};

/// The curve samples of one animation step, shared by its animators: a clip is sampled once per
/// time bucket, and every animator playing it within that bucket reads the same keys (then composes
/// them with its own rest pose). A crowd walking one cycle costs one sample per bucket, not one per
/// figure. Buckets are 1/240 s of clip time at speed 1, so a pose is at most 1/480 s of its clip away
/// from the play head (well under a pixel of any limb at a phone's resolution); events and
/// transitions keep the exact time.
class PoseSamples {
 public:
  static constexpr float kBucketsPerSecond = 240.0f;

  /// Forgets every sample (AnimationSystem, at the start of each step).
  void Clear();
  /// The keys of `clip` of `c` near normalised time `u`, one per channel of `c`; a channel the clip
  /// leaves alone holds nothing of use (CurveOf is null for it).
  const AnimPoseValue* Keys(const AnimatorController& c, int clip, float u);

 private:
  struct Slot {
    const AnimatorController* controller = nullptr;  // null: free
    int32_t clip = 0;
    int32_t bucket = 0;
    uint32_t offset = 0;  // into m_values
  };
  Slot* Find(const AnimatorController* c, int32_t clip, int32_t bucket);
  void Grow();

  std::vector<Slot> m_slots;  // open addressing, a power of two long
  size_t m_used = 0;
  std::vector<AnimPoseValue> m_values;
};

class Animator : public Component {
  BG_COMPONENT(Animator, Component)

 public:
  AssetRef<AnimatorController> controller;
  /// Playback factor of the whole animator (clips and crossfades); negative counts as 0.
  float speed = 1.0f;

  /// Parameters. An unknown name (or one of the other kind) is ignored, and logged once per animator
  /// and name; a getter then returns false / 0.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  /// Jumps to a state now, without a crossfade, at `normalizedTime` (restarts it when it already
  /// plays). The new pose is applied at the next animation step; the clip's events from that time on
  /// fire as usual. An unknown state is ignored and logged.
  void Play(std::string_view state, float normalizedTime = 0.0f);
  /// Starts a crossfade to a state over `seconds`, as a transition would.
  void CrossFade(std::string_view state, float seconds);

  /// The state playing (the target while a crossfade runs); empty without a controller.
  std::string_view CurrentStateName() const;
  bool IsInState(std::string_view state) const;
  /// Play position of the current state in passes of its clip: 0 at the start, 1 after one pass,
  /// 2.5 halfway through the third pass of a loop. Clips that do not loop stop at 1.
  float NormalizedTime() const;
  bool IsInTransition() const;

 private:
  friend class AnimationSystem;

  using PoseValue = AnimPoseValue;
  struct Playback {
    int state = -1;
    double time = 0.0;  // normalised, counting passes
  };
  // Runtime derived from the controller; rebuilt when the controller changes (hence mutable: const
  // getters may be the first to touch it).
  struct Runtime {
    const AnimatorController* bound = nullptr;
    std::vector<char> bools;
    std::vector<float> floats;
    std::vector<Ref<SceneNode>> nodes;  // per controller node path
    std::vector<PoseValue> rest;        // per channel
    std::vector<PoseValue> pose;        // per channel: the last pose written
    std::vector<PoseValue> snapshot;    // per channel: crossfade source after an interrupted crossfade
    Playback current;
    Playback source;
    bool blending = false;
    bool sourceIsSnapshot = false;
    float blendElapsed = 0.0f;
    float blendDuration = 0.0f;
    unsigned stateSerial = 0;  // bumped at every state change (events stop when it moves)
    std::vector<std::string> warned;
  };

  /// One frame of animation (called by AnimationSystem, frame step 6): transitions, time, events,
  /// pose. `deltaTime` is scaled seconds; the clips are sampled through `samples`. Without `pose` the
  /// nodes keep their last pose (out of sight), unless a crossfade runs: its source may be frozen from
  /// the pose written last.
  void Step(float deltaTime, PoseSamples& samples, bool pose = true);

  const AnimatorController* Bound() const;  // binds if needed; null without a usable controller
  void Bind(const AnimatorController* c) const;
  void WarnOnce(std::string_view key, const std::string& line) const;
  float StateSpeed(const AnimatorController& c, int state) const;
  void StartState(int state, float normalizedTime, float fadeSeconds);
  bool EvaluateTransitions(const AnimatorController& c);
  bool TransitionHolds(const AnimatorController::Transition& t) const;
  void FireEvents(const AnimatorController& c, double from, double to);
  void SampleInto(const AnimatorController& c, const Playback& p, std::vector<PoseValue>& out,
                  PoseSamples& samples) const;
  void ApplyPose(const AnimatorController& c, PoseSamples& samples);

  mutable Runtime m_rt;
};

}  // namespace engine
