// Clip building and curve sampling. Curves are short (a handful of keys per property), so sampling
// scans for the segment linearly instead of keeping per-animator cursors.
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/assets/LoadContext.h"
#include "engine/math/MathUtil.h"

namespace engine {

// Turns authored clip data into per-property curves and samples those curves at a normalised time.
// Build runs first: it checks tracks and events, fills the curve list in track order and makes the
// time-sorted copy of the events. The static samplers take a single curve and do no checks of
// their own, so they rely on what BuildCurve guarantees: at least one key, times that never
// decrease, and one arc fewer than there are rotations. The registrations tie the authored field
// names to the struct members.
BG_REGISTER_RECORD(AnimTrack, t.Field("node", &AnimTrack::node)
                                  .Field("rotation", &AnimTrack::rotation)
                                  .Field("position", &AnimTrack::position)
                                  .Field("scale", &AnimTrack::scale));

BG_REGISTER_RECORD(AnimEvent, t.Field("time", &AnimEvent::time).Field("method", &AnimEvent::method));

BG_REGISTER_RECORD(AnimationClip, t.Field("name", &AnimationClip::name)
                                      .Field("length", &AnimationClip::length)
                                      .Field("loop", &AnimationClip::loop)
                                      .Field("relative", &AnimationClip::relative)
                                      .Field("tracks", &AnimationClip::tracks)
                                      .Field("events", &AnimationClip::events));

namespace {

// NaN is refused here as well, which keeps the order check on keys and the sort of events
// meaningful.
bool InUnitRange(float t) { return std::isfinite(t) && t >= 0.0f && t <= 1.0f; }

void BuildCurve(const std::vector<Vec4>& keys, const char* field, const std::string& node,
                AnimProperty property, std::vector<AnimCurve>& out, LoadContext& ctx) {
  // An empty list yields no curve at all, so the samplers can call front() and back() on any curve
  // built here.
  if (keys.empty()) return;
  LoadContext::Scope scope(ctx, field);
  AnimCurve curve;
  curve.node = node;
  curve.property = property;
  for (size_t i = 0; i < keys.size(); ++i) {
    const Vec4& k = keys[i];
    LoadContext::Scope keyScope(ctx, i);
    if (!InUnitRange(k.x)) ctx.Fail("key time must lie in [0, 1] (keys are [time, x, y, z])");
    // Equal times are allowed and make the value jump at that moment.
    if (i > 0 && k.x < keys[i - 1].x) ctx.Fail("key times must not decrease");
    if (!std::isfinite(k.y) || !std::isfinite(k.z) || !std::isfinite(k.w))
      ctx.Fail("key values must be finite");
    curve.times.push_back(k.x);
    if (property == AnimProperty::Rotation) {
      Quat q = EulerToQuat(Vec3(k.y, k.z, k.w));
      if (!curve.rotations.empty()) {
        // Slerp along the shorter arc: flip the key onto the previous one's hemisphere once, here.
        const Quat& prev = curve.rotations.back();
        if (glm::dot(prev, q) < 0.0f) q = -q;
        // The min matters because rounding can push the dot product just above 1, where acos gives
        // NaN. After the flip the dot is not negative, so an arc is at most pi/2. It is measured
        // between quaternions, half the turn itself: keys 90 degrees apart store about 0.785.
        curve.arcs.push_back(std::acos(std::min(1.0f, glm::dot(prev, q))));
      }
      curve.rotations.push_back(q);
    } else {
      curve.values.emplace_back(k.y, k.z, k.w);
    }
  }
  out.push_back(std::move(curve));
}

// Index of the segment [i, i+1] holding u, and the fraction along it; assumes u strictly inside the
// key range, so the segment has a positive span.
size_t Segment(const std::vector<float>& times, float u, float& fraction) {
  // With times 0, 0.5, 0.5, 1 and u = 0.5 the scan passes both equal keys and stops at i = 2 with
  // fraction 0, so the later of two simultaneous keys wins.
  size_t i = 0;
  while (i + 2 < times.size() && times[i + 1] <= u)
    ++i;
  const float span = times[i + 1] - times[i];
  fraction = span > 0.0f ? (u - times[i]) / span : 1.0f;
  return i;
}

}  // namespace

void AnimationClip::Build(LoadContext& ctx) {
  if (name.empty()) ctx.FailAt("name", "a clip needs a name");
  if (!std::isfinite(length) || length <= 0.0f) ctx.FailAt("length", "expected a positive length in seconds");
  // Cleared so that a second Build replaces the curves instead of adding to them.
  m_curves.clear();
  std::set<std::string> nodes;
  {
    LoadContext::Scope s(ctx, "tracks");
    for (size_t i = 0; i < tracks.size(); ++i) {
      LoadContext::Scope trackScope(ctx, i);
      const AnimTrack& track = tracks[i];
      // Two tracks for one node could give two curves driving the same property.
      if (!nodes.insert(track.node).second)
        ctx.FailAt("node", "node \"" + track.node + "\" already has a track in this clip");
      BuildCurve(track.rotation, "rotation", track.node, AnimProperty::Rotation, m_curves, ctx);
      BuildCurve(track.position, "position", track.node, AnimProperty::Position, m_curves, ctx);
      BuildCurve(track.scale, "scale", track.node, AnimProperty::Scale, m_curves, ctx);
    }
  }
  {
    LoadContext::Scope s(ctx, "events");
    for (size_t i = 0; i < events.size(); ++i) {
      LoadContext::Scope eventScope(ctx, i);
      if (!InUnitRange(events[i].time)) ctx.FailAt("time", "event time must lie in [0, 1] (normalised)");
      if (events[i].method.empty()) ctx.FailAt("method", "an event needs a method name");
    }
  }
  // Sorting a copy leaves the authored list in its own order.
  m_sortedEvents = events;
  std::stable_sort(m_sortedEvents.begin(), m_sortedEvents.end(),
                   [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
}

Vec3 AnimationClip::SampleVector(const AnimCurve& curve, float u) {
  const auto& t = curve.times;
  // These two early returns leave u strictly between the first and last key, as Segment requires.
  if (u <= t.front() || t.size() == 1) return curve.values.front();
  if (u >= t.back()) return curve.values.back();
  float f = 0.0f;
  const size_t i = Segment(t, u, f);
  return curve.values[i] + (curve.values[i + 1] - curve.values[i]) * f;
}

Quat AnimationClip::SampleRotation(const AnimCurve& curve, float u) {
  const auto& t = curve.times;
  if (u <= t.front() || t.size() == 1) return curve.rotations.front();
  if (u >= t.back()) return curve.rotations.back();
  float f = 0.0f;
  const size_t i = Segment(t, u, f);
  const Quat& a = curve.rotations[i];
  const Quat& b = curve.rotations[i + 1];
  const float arc = curve.arcs[i];
  // Dividing by the sine of a tiny arc would blow up, and the lerp needs the normalize because it
  // cuts inside the unit sphere.
  if (arc < 1e-3f) return glm::normalize(a + (b - a) * f);  // nearly equal keys: lerp is exact enough
  // Spherical interpolation with the segment's angle known from the build (no acos per sample).
  const float invSin = 1.0f / std::sin(arc);
  return a * (std::sin((1.0f - f) * arc) * invSin) + b * (std::sin(f * arc) * invSin);
}

}  // namespace engine
