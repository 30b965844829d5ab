/*
 * Turns control points into a polyline with a running length per point, then maps a length
 * fraction back to a position. The constructor does the costly work once: it copies or samples the
 * points and sums the distances. Sample afterwards only searches those sums and blends two
 * neighbouring points. Both vectors must stay equally long, since an index found in one is used in
 * the other.
 */
#include "engine/tween/TweenPath.h"

#include <algorithm>

namespace engine {

Vec3 TweenPath::CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u) {
  const float u2 = u * u;
  const float u3 = u2 * u;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

TweenPath::TweenPath(const std::vector<Vec3>& points, PathType type, int resolution) {
  const size_t n = points.size();
  if (n < 2 || type == PathType::Linear) {
    m_points = points;
  } else {
    const int steps = std::max(1, resolution);
    // Each segment adds its start plus steps - 1 inner samples, and the last point closes the
    // line: 4 points at 10 steps give 3 × 10 + 1 = 31.
    m_points.reserve((n - 1) * static_cast<size_t>(steps) + 1);
    for (size_t i = 0; i + 1 < n; ++i) {
      const Vec3 p1 = points[i];
      const Vec3 p2 = points[i + 1];
      const Vec3 p0 = i > 0 ? points[i - 1] : 2.0f * p1 - p2;
      const Vec3 p3 = i + 2 < n ? points[i + 2] : 2.0f * p2 - p1;
      m_points.push_back(p1);  // control points are samples exactly, not evaluated approximations
      for (int k = 1; k < steps; ++k)
        m_points.push_back(CatmullRom(p0, p1, p2, p3, static_cast<float>(k) / static_cast<float>(steps)));
    }
    m_points.push_back(points.back());
  }
  // Sample reads front() and back(), so an empty input still has to yield one point.
  if (m_points.empty()) m_points.push_back(Vec3(0.0f));
  m_lengths.reserve(m_points.size());
  float total = 0.0f;
  m_lengths.push_back(0.0f);
  for (size_t i = 1; i < m_points.size(); ++i) {
    total += glm::length(m_points[i] - m_points[i - 1]);
    m_lengths.push_back(total);
  }
}

Vec3 TweenPath::Sample(float fraction) const {
  const float total = Length();
  // The negated comparisons also catch NaN, which ends on the last point.
  if (!(total > 0.0f) || !(fraction < 1.0f)) return m_points.back();
  if (!(fraction > 0.0f)) return m_points.front();
  const float d = fraction * total;
  // First point whose cumulative length exceeds d; the segment ends there.
  const auto it = std::upper_bound(m_lengths.begin(), m_lengths.end(), d);
  if (it == m_lengths.end()) return m_points.back();
  // With lengths 0, 3, 7 and fraction 0.5, d is 3.5, so hi = 2, lo = 1 and u = 0.5 / 4 = 0.125.
  // Since d > 0 and the first length is 0, hi is at least 1; repeated points share a length and
  // are stepped over.
  const size_t hi = static_cast<size_t>(it - m_lengths.begin());
  const size_t lo = hi - 1;
  const float span = m_lengths[hi] - m_lengths[lo];
  const float u = span > 0.0f ? (d - m_lengths[lo]) / span : 0.0f;
  return glm::mix(m_points[lo], m_points[hi], u);
}

}  // namespace engine
