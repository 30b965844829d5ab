// An animation clip: keyframed local rotation, position and scale of named nodes below the animated
// object, plus events at normalised times that call a script method by name.
//
// Authored inside an animator controller's "clips" list (see AnimatorController.h for the whole
// file format). Key times, like event times, are normalised (0 = start, 1 = end of the clip), so
// changing "length" retimes the whole clip. A key is [time, x, y, z]: Euler degrees for rotation
// (composed like every Euler angle of the engine, q = qY * qX * qZ), units for position, factors
// for scale. Between keys values are interpolated linearly (rotations by slerp along the shorter
// arc, so consecutive rotation keys must be less than 180 degrees apart); before the first key and
// after the last the nearest key holds.
//
// Relative clips ("relative": true) key offsets from the node's rest pose (its local pose when the
// animator first bound to it): rotation = rest * key, position = rest + key, scale = rest * key. That
// keeps a clip usable whatever offsets the model's author gave the nodes.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/math/Types.h"

namespace engine {

struct LoadContext;

/// What a curve drives on its node.
enum class AnimProperty { Rotation, Position, Scale };

/// The keys of one node: each list may be empty (that property is not animated by this clip).
struct AnimTrack {
  BG_RECORD(AnimTrack)
  /// Path of names from the animated object ("Body/ArmR"); empty for the animated object itself.
  std::string node;
  std::vector<Vec4> rotation;  ///< [t, pitch, yaw, roll] degrees
  std::vector<Vec4> position;  ///< [t, x, y, z]
  std::vector<Vec4> scale;     ///< [t, x, y, z]
};

/// Calls `method` (registered with TypeBuilder::Method) on the scripts of the animated object when the
/// play head crosses `time` (normalised, 0..1), once per pass of the clip.
struct AnimEvent {
  BG_RECORD(AnimEvent)
  float time = 0.0f;
  std::string method;
};

/// One property curve of a built clip; keys sorted by time.
struct AnimCurve {
  std::string node;
  AnimProperty property = AnimProperty::Rotation;
  std::vector<float> times;
  std::vector<Vec3> values;     ///< position / scale keys
  std::vector<Quat> rotations;  ///< rotation keys, each on the same hemisphere as the one before
  std::vector<float> arcs;      ///< per rotation segment: the angle between its keys (radians)
};

struct AnimationClip {
  BG_RECORD(AnimationClip)
  std::string name;
  float length = 1.0f;  ///< seconds per pass at speed 1
  bool loop = true;
  bool relative = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;

  /// Checks the authored data and builds the curves and the time-sorted events. `ctx.path` should
  /// point at this clip; errors raise LoadError through ctx.
  void Build(LoadContext& ctx);
  const std::vector<AnimCurve>& Curves() const { return m_curves; }
  /// Events sorted by time (stable for equal times, so authored order breaks ties).
  const std::vector<AnimEvent>& SortedEvents() const { return m_sortedEvents; }

  /// Value of a position/scale curve at normalised time u (clamped to the first/last key).
  static Vec3 SampleVector(const AnimCurve& curve, float u);
  /// Value of a rotation curve at normalised time u.
  static Quat SampleRotation(const AnimCurve& curve, float u);

 private:
  std::vector<AnimCurve> m_curves;
  std::vector<AnimEvent> m_sortedEvents;
};

}  // namespace engine
