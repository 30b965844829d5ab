// A path for path tweens: a polyline through given points, walked at constant speed.
// Straight paths use the points as they are. Catmull–Rom paths sample a uniform Catmull–Rom spline
// through every point with `resolution` samples per segment; the missing outer control points are
// the end points mirrored through their neighbours, so the curve leaves and enters along its first
// and last segment. Sampling maps a fraction of the total length to a point (binary search over the
// cumulative lengths), so equal steps of the fraction cover equal distances.
#pragma once

#include <vector>

#include "engine/math/Types.h"

namespace engine {

enum class PathType { Linear, CatmullRom };

class TweenPath {
 public:
  TweenPath() = default;
  /// Builds the polyline. Fewer than two points give a path that stays at its only point (or at
  /// the origin when there is none). `resolution` below 1 counts as 1; it is ignored for Linear.
  TweenPath(const std::vector<Vec3>& points, PathType type, int resolution);

  /// The point at `fraction` of the length, clamped to [0, 1]. A zero-length path returns its last point.
  Vec3 Sample(float fraction) const;
  float Length() const { return m_lengths.empty() ? 0.0f : m_lengths.back(); }
  /// The polyline actually walked (tests look at it).
  const std::vector<Vec3>& Polyline() const { return m_points; }

  /// One point of the uniform Catmull–Rom segment from p1 (u = 0) to p2 (u = 1).
  static Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u);

 private:
  std::vector<Vec3> m_points;
  std::vector<float> m_lengths;  // cumulative distance from the first point, one per point
};

}  // namespace engine
