// Narrow phase. With boxes and capsules (spheres included) there are three pair tests:
//   capsule–capsule: closest points of the two core segments;
//   capsule–box:     exact closest point of the segment to the box: along the segment the squared
//                    distance is convex and piecewise quadratic (pieces end where the segment crosses
//                    a face plane), so each piece is minimised in closed form; when the segment itself
//                    reaches into the box, a separating-axis search over the box's faces and the
//                    segment–edge cross axes gives the shallowest way out;
//   box–box:         separating axes over the 15 candidates (3 + 3 faces, 9 edge crosses); face axes
//                    win near ties, so resting boxes do not flip between edge normals.
// Ray casts: slabs in the box's frame; for capsules the side of the cylinder and the two end spheres.
#include "engine/physics/WorldShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kParallelEpsilon = 1e-6f;
/// An edge-cross axis must beat the best face axis by this much to be chosen (world units).
constexpr float kEdgeAxisBias = 1e-3f;

Vec3 AnyPerpendicular(Vec3 v) {
  const Vec3 c = std::fabs(v.y) < 0.9f ? glm::cross(v, kVecUp) : glm::cross(v, kVecRight);
  const float len = glm::length(c);
  return len > 0.0f ? c / len : kVecRight;
}

/// Direction for two cores that touch: away from the first centre, across the first segment's axis.
Vec3 FallbackNormal(const WorldShape& first, const WorldShape& second) {
  const Vec3 axis = first.b - first.a;
  Vec3 diff = second.center - first.center;
  const float axisLenSq = glm::dot(axis, axis);
  if (axisLenSq > kParallelEpsilon) diff -= axis * (glm::dot(diff, axis) / axisLenSq);
  const float len = glm::length(diff);
  if (len > 1e-6f) return diff / len;
  if (axisLenSq > kParallelEpsilon) return AnyPerpendicular(axis / std::sqrt(axisLenSq));
  return kVecRight;
}

/// A capsule standing upright (its core parallel to y), as every walking figure's does; a sphere too.
bool Upright(const WorldShape& c) { return c.a.x == c.b.x && c.a.z == c.b.z; }

bool CapsuleCapsule(const WorldShape& first, const WorldShape& second, float margin, ShapeContact& contact) {
  Vec3 diff;
  if (Upright(first) && Upright(second) &&
      std::min(first.a.y, first.b.y) <= std::max(second.a.y, second.b.y) &&
      std::min(second.a.y, second.b.y) <= std::max(first.a.y, first.b.y)) {
    // Upright cores side by side: the closest points lie level with each other, so the gap is the
    // one between the two axes on the ground. A crowd's bodies meet like this all the time.
    diff = Vec3(second.a.x - first.a.x, 0.0f, second.a.z - first.a.z);
  } else {
    float s = 0.0f;
    float t = 0.0f;
    Vec3 c1;
    Vec3 c2;
    ClosestPointsSegmentSegment(first.a, first.b, second.a, second.b, s, t, c1, c2);
    diff = c2 - c1;
  }
  const float distSq = glm::dot(diff, diff);
  const float reach = first.radius + second.radius + margin;
  if (distSq > reach * reach) return false;
  const float dist = std::sqrt(distSq);
  contact.normal = dist > 1e-6f ? diff / dist : FallbackNormal(first, second);
  contact.depth = first.radius + second.radius - dist;
  return true;
}

float Component3(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

/// Squared distance from the point to the origin-centred box of half extents `half`.
float PointBoxDistSq(Vec3 p, Vec3 half) {
  const Vec3 q = glm::clamp(p, -half, half);
  const Vec3 d = p - q;
  return glm::dot(d, d);
}

/// Closest point of segment p0–p1 to the origin-centred axis-aligned box; returns the squared
/// distance and the segment parameter. The squared distance is convex and quadratic between the
/// parameters where the segment crosses a face plane, so each such interval is minimised in closed form.
float ClosestSegmentBoxLocal(Vec3 p0, Vec3 p1, Vec3 half, float& bestT) {
  const Vec3 d = p1 - p0;
  float cuts[8];
  int count = 0;
  cuts[count++] = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float di = Component3(d, i);
    if (std::fabs(di) < 1e-12f) continue;
    const float pi = Component3(p0, i);
    const float hi = Component3(half, i);
    for (float plane : {hi, -hi}) {
      const float t = (plane - pi) / di;
      if (t > 0.0f && t < 1.0f) cuts[count++] = t;
    }
  }
  cuts[count++] = 1.0f;
  for (int k = 1; k < count; ++k)  // at most eight values; insertion sort
    for (int m = k; m > 0 && cuts[m - 1] > cuts[m]; --m)
      std::swap(cuts[m - 1], cuts[m]);

  float best = std::numeric_limits<float>::max();
  bestT = 0.0f;
  for (int k = 0; k + 1 < count; ++k) {
    const float t0 = cuts[k];
    const float t1 = cuts[k + 1];
    const float mid = 0.5f * (t0 + t1);
    // f(t) = A t^2 + B t + C on this interval, summed over the axes outside the box here.
    float qa = 0.0f;
    float qb = 0.0f;
    for (int i = 0; i < 3; ++i) {
      const float di = Component3(d, i);
      const float pi = Component3(p0, i);
      const float hi = Component3(half, i);
      const float x = pi + di * mid;
      float offset = 0.0f;
      if (x > hi) {
        offset = pi - hi;
      } else if (x < -hi) {
        offset = pi + hi;
      } else {
        continue;
      }
      qa += di * di;
      qb += 2.0f * di * offset;
    }
    float t = 0.0f;
    if (qa > 1e-12f) {
      t = std::clamp(-qb / (2.0f * qa), t0, t1);
    } else {
      t = t0;
    }
    const float value = PointBoxDistSq(p0 + d * t, half);
    if (value < best) {
      best = value;
      bestT = t;
    }
    if (qa <= 1e-12f) {
      const float v1 = PointBoxDistSq(p0 + d * t1, half);
      if (v1 < best) {
        best = v1;
        bestT = t1;
      }
    }
  }
  return best;
}

float BoxRadiusAlong(const WorldShape& box, Vec3 axis) {
  return box.half.x * std::fabs(glm::dot(box.axes[0], axis)) +
         box.half.y * std::fabs(glm::dot(box.axes[1], axis)) +
         box.half.z * std::fabs(glm::dot(box.axes[2], axis));
}

/// Capsule first, box second; normal from capsule to box.
bool CapsuleBox(const WorldShape& cap, const WorldShape& box, float margin, ShapeContact& contact) {
  const auto toLocal = [&](Vec3 p) {
    const Vec3 r = p - box.center;
    return Vec3(glm::dot(r, box.axes[0]), glm::dot(r, box.axes[1]), glm::dot(r, box.axes[2]));
  };
  const Vec3 p0 = toLocal(cap.a);
  const Vec3 p1 = toLocal(cap.b);
  const float reach = cap.radius + margin;
  Vec3 p;  // the core's point nearest to the box, in the box's frame
  float distSq = 0.0f;
  if (p0.x == p1.x && p0.z == p1.z && std::min(p0.y, p1.y) <= box.half.y &&
      -box.half.y <= std::max(p0.y, p1.y)) {
    // A core parallel to the box's y axis beside it at its height (a figure against an upright wall):
    // the nearest points are level, so this is a point and a rectangle on the ground.
    p = Vec3(p0.x, std::clamp(p0.y, -box.half.y, box.half.y), p0.z);
    const float dx = p.x - std::clamp(p.x, -box.half.x, box.half.x);
    const float dz = p.z - std::clamp(p.z, -box.half.z, box.half.z);
    distSq = dx * dx + dz * dz;
  } else {
    float t = 0.0f;
    distSq = ClosestSegmentBoxLocal(p0, p1, box.half, t);
    p = p0 + (p1 - p0) * t;
  }
  if (distSq > reach * reach) return false;
  const float dist = std::sqrt(distSq);
  if (dist > 1e-5f) {
    const Vec3 q = glm::clamp(p, -box.half, box.half);
    const Vec3 n = (q - p) / dist;
    contact.normal = box.axes[0] * n.x + box.axes[1] * n.y + box.axes[2] * n.z;
    contact.depth = cap.radius - dist;
    return true;
  }
  // The core reaches into the box: the shallowest way out over face and edge-cross axes.
  Vec3 candidates[6];
  int count = 0;
  for (const Vec3& axis : box.axes)
    candidates[count++] = axis;
  const Vec3 seg = cap.b - cap.a;
  const float segLen = glm::length(seg);
  if (segLen > 1e-6f) {
    for (const Vec3& axis : box.axes) {
      const Vec3 c = glm::cross(seg / segLen, axis);
      const float len = glm::length(c);
      if (len > 1e-3f) candidates[count++] = c / len;
    }
  }
  float best = std::numeric_limits<float>::max();
  for (int i = 0; i < count; ++i) {
    const Vec3 axis = candidates[i];
    const float pa = glm::dot(cap.a, axis);
    const float pb = glm::dot(cap.b, axis);
    const float capMin = std::min(pa, pb) - cap.radius;
    const float capMax = std::max(pa, pb) + cap.radius;
    const float c = glm::dot(box.center, axis);
    const float r = BoxRadiusAlong(box, axis);
    const float up = capMax - (c - r);    // moving the box along +axis by this separates them
    const float down = (c + r) - capMin;  // ... along -axis
    const float overlap = std::min(up, down);
    const float bias = i < 3 ? 0.0f : kEdgeAxisBias;
    if (overlap < best - bias) {
      best = overlap;
      contact.normal = up <= down ? axis : -axis;
    }
  }
  contact.depth = best;
  return true;
}

bool BoxBox(const WorldShape& first, const WorldShape& second, float margin, ShapeContact& contact) {
  const Vec3 d = second.center - first.center;
  float best = std::numeric_limits<float>::max();
  Vec3 bestAxis = kVecUp;
  const auto test = [&](Vec3 axis, float bias) {
    const float overlap =
        BoxRadiusAlong(first, axis) + BoxRadiusAlong(second, axis) - std::fabs(glm::dot(d, axis));
    if (overlap < -margin) return false;
    if (overlap < best - bias) {
      best = overlap;
      bestAxis = glm::dot(d, axis) >= 0.0f ? axis : -axis;
    }
    return true;
  };
  for (const Vec3& axis : first.axes)
    if (!test(axis, 0.0f)) return false;
  for (const Vec3& axis : second.axes)
    if (!test(axis, 0.0f)) return false;
  for (const Vec3& u : first.axes)
    for (const Vec3& v : second.axes) {
      const Vec3 c = glm::cross(u, v);
      const float len = glm::length(c);
      if (len < 1e-3f) continue;  // parallel edges: the face axes already cover them
      if (!test(c / len, kEdgeAxisBias)) return false;
    }
  contact.normal = bestAxis;
  contact.depth = best;
  return true;
}

bool RaySphere(Vec3 center, float radius, Vec3 origin, Vec3 dir, float& t) {
  const Vec3 m = origin - center;
  const float b = glm::dot(m, dir);
  const float c = glm::dot(m, m) - radius * radius;
  if (c > 0.0f && b > 0.0f) return false;
  const float disc = b * b - c;
  if (disc < 0.0f) return false;
  t = -b - std::sqrt(disc);
  return t >= 0.0f;
}

}  // namespace

WorldShape WorldShape::Box(Vec3 center, Quat rotation, Vec3 halfExtents) {
  WorldShape s;
  s.kind = ShapeKind::Box;
  s.center = center;
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  s.axes[0] = m[0];
  s.axes[1] = m[1];
  s.axes[2] = m[2];
  s.half = glm::abs(halfExtents);
  const Vec3 extent =
      glm::abs(s.axes[0]) * s.half.x + glm::abs(s.axes[1]) * s.half.y + glm::abs(s.axes[2]) * s.half.z;
  s.bounds = {center - extent, center + extent};
  s.a = s.b = center;
  return s;
}

WorldShape WorldShape::Capsule(Vec3 a, Vec3 b, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Capsule;
  s.a = a;
  s.b = b;
  s.center = 0.5f * (a + b);
  s.radius = std::fabs(radius);
  s.bounds = {glm::min(a, b) - Vec3(s.radius), glm::max(a, b) + Vec3(s.radius)};
  return s;
}

void ClosestPointsSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, float& s, float& t, Vec3& c1, Vec3& c2) {
  const Vec3 d1 = q1 - p1;
  const Vec3 d2 = q2 - p2;
  const Vec3 r = p1 - p2;
  const float a = glm::dot(d1, d1);
  const float e = glm::dot(d2, d2);
  const float f = glm::dot(d2, r);
  if (a <= kParallelEpsilon && e <= kParallelEpsilon) {
    s = t = 0.0f;
  } else if (a <= kParallelEpsilon) {
    s = 0.0f;
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kParallelEpsilon) {
      t = 0.0f;
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      // Parallel segments: any s works; 0 keeps the choice deterministic.
      s = denom > 1e-7f * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

bool CollideShapes(const WorldShape& first, const WorldShape& second, float margin, ShapeContact& contact) {
  if (first.kind == ShapeKind::Capsule && second.kind == ShapeKind::Capsule)
    return CapsuleCapsule(first, second, margin, contact);
  if (first.kind == ShapeKind::Box && second.kind == ShapeKind::Box)
    return BoxBox(first, second, margin, contact);
  if (first.kind == ShapeKind::Capsule) return CapsuleBox(first, second, margin, contact);
  if (!CapsuleBox(second, first, margin, contact)) return false;
  contact.normal = -contact.normal;
  return true;
}

bool RaycastShape(const WorldShape& shape, Vec3 origin, Vec3 direction, float maxDistance, float& distance,
                  Vec3& normal) {
  if (shape.kind == ShapeKind::Box) {
    const Vec3 r = origin - shape.center;
    float tMin = -std::numeric_limits<float>::max();
    float tMax = std::numeric_limits<float>::max();
    int entryAxis = -1;
    float entrySign = 0.0f;
    for (int i = 0; i < 3; ++i) {
      const float o = glm::dot(r, shape.axes[i]);
      const float d = glm::dot(direction, shape.axes[i]);
      const float h = Component3(shape.half, i);
      if (std::fabs(d) < 1e-9f) {
        if (std::fabs(o) > h) return false;
        continue;
      }
      float t1 = (-h - o) / d;
      float t2 = (h - o) / d;
      float sign = -1.0f;  // entering through the -axis face
      if (t1 > t2) {
        std::swap(t1, t2);
        sign = 1.0f;
      }
      if (t1 > tMin) {
        tMin = t1;
        entryAxis = i;
        entrySign = sign;
      }
      tMax = std::min(tMax, t2);
      if (tMin > tMax) return false;
    }
    if (entryAxis < 0 || tMin < 0.0f || tMin > maxDistance) return false;
    distance = tMin;
    normal = shape.axes[entryAxis] * entrySign;
    return true;
  }

  // Capsule: inside test first, then the side of the cylinder and the two end spheres.
  {
    float s = 0.0f;
    float t = 0.0f;
    Vec3 c1;
    Vec3 c2;
    ClosestPointsSegmentSegment(shape.a, shape.b, origin, origin, s, t, c1, c2);
    if (glm::dot(origin - c1, origin - c1) < shape.radius * shape.radius) return false;
  }
  float best = std::numeric_limits<float>::max();
  const Vec3 axis = shape.b - shape.a;
  const float length = glm::length(axis);
  if (length > 1e-6f) {
    const Vec3 n = axis / length;
    const Vec3 m = origin - shape.a;
    const Vec3 dPerp = direction - n * glm::dot(direction, n);
    const Vec3 mPerp = m - n * glm::dot(m, n);
    const float qa = glm::dot(dPerp, dPerp);
    if (qa > 1e-12f) {
      const float qb = 2.0f * glm::dot(mPerp, dPerp);
      const float qc = glm::dot(mPerp, mPerp) - shape.radius * shape.radius;
      const float disc = qb * qb - 4.0f * qa * qc;
      if (disc >= 0.0f) {
        const float t = (-qb - std::sqrt(disc)) / (2.0f * qa);
        const float along = glm::dot(m + direction * t, n);
        if (t >= 0.0f && along >= 0.0f && along <= length) {
          best = t;
          normal = glm::normalize(mPerp + dPerp * t);
        }
      }
    }
  }
  for (const Vec3& end : {shape.a, shape.b}) {
    float t = 0.0f;
    if (RaySphere(end, shape.radius, origin, direction, t) && t < best) {
      best = t;
      normal = glm::normalize(origin + direction * t - end);
    }
  }
  if (best > maxDistance) return false;
  distance = best;
  return true;
}

}  // namespace engine
