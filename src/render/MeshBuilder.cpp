// Primitive construction. Convex shapes are emitted as triangles whose winding is fixed afterwards:
// a triangle whose normal points towards the shape's centre is flipped, so every face is outward.
// Sizes: boxes −0.5..0.5; cylinder, cone and sphere diameter 1 and height 1; capsule diameter 1 and
// height 2; plane 1 × 1 in x-z facing +y; quad 1 × 1 in x-y facing −z.
// Bevel box: a cube with its 12 edges chamfered (6 inset faces, 12 edge strips, 8 corner triangles).
#include "render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace render {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kPi = 3.14159265358979f;

class Builder {
 public:
  /// Adds a triangle; `inside` is a point inside the shape (the winding is made to face away from it).
  void Tri(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, Vec2 ua = {0, 0}, Vec2 ub = {1, 0}, Vec2 uc = {1, 1}) {
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-9f) return;
    n /= len;
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
      std::swap(b, c);
      std::swap(ub, uc);
      n = -n;
    }
    m_data.vertices.push_back({a, n, ua});
    m_data.vertices.push_back({b, n, ub});
    m_data.vertices.push_back({c, n, uc});
  }
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside) {
    Tri(a, b, c, inside, {0, 0}, {1, 0}, {1, 1});
    Tri(a, c, d, inside, {0, 0}, {1, 1}, {0, 1});
  }
  MeshData Finish() {
    float r = 0.0f;
    for (const MeshVertex& v : m_data.vertices)
      r = std::max(r, glm::length(v.position));
    m_data.boundingRadius = r;
    return std::move(m_data);
  }

 private:
  MeshData m_data;
};

Vec3 Axes(int a, float va, int b, float vb, int c, float vc) {
  Vec3 p;
  p[a] = va;
  p[b] = vb;
  p[c] = vc;
  return p;
}

void Box(Builder& b, float bevel) {
  const float h = 0.5f, c = 0.5f - bevel;
  const Vec3 o(0.0f);
  for (int a = 0; a < 3; ++a) {
    const int u = (a + 1) % 3, v = (a + 2) % 3;
    for (float s : {-1.0f, 1.0f})
      b.Quad(Axes(a, s * h, u, -c, v, -c), Axes(a, s * h, u, c, v, -c), Axes(a, s * h, u, c, v, c),
             Axes(a, s * h, u, -c, v, c), o);
  }
  if (bevel <= 0.0f) return;
  for (int a = 0; a < 3; ++a) {
    const int u = (a + 1) % 3, w = (a + 2) % 3;  // strip along axis w between faces a and u
    for (float sa : {-1.0f, 1.0f})
      for (float su : {-1.0f, 1.0f})
        b.Quad(Axes(a, sa * h, u, su * c, w, -c), Axes(a, sa * c, u, su * h, w, -c),
               Axes(a, sa * c, u, su * h, w, c), Axes(a, sa * h, u, su * c, w, c), o);
  }
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f})
        b.Tri(Vec3(sx * h, sy * c, sz * c), Vec3(sx * c, sy * h, sz * c), Vec3(sx * c, sy * c, sz * h), o);
}

Vec3 Ring(int i, int n, float radius, float y) {
  const float t = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
  return Vec3(std::sin(t) * radius, y, std::cos(t) * radius);
}

void Cylinder(Builder& b, int n, float top) {
  const Vec3 o(0.0f);
  for (int i = 0; i < n; ++i) {
    const Vec3 b0 = Ring(i, n, 0.5f, -0.5f), b1 = Ring(i + 1, n, 0.5f, -0.5f);
    const Vec3 t0 = Ring(i, n, 0.5f * top, 0.5f), t1 = Ring(i + 1, n, 0.5f * top, 0.5f);
    if (top > 0.0f) {
      b.Quad(b0, b1, t1, t0, o);
      b.Tri(Vec3(0, 0.5f, 0), t0, t1, o);
    } else {
      b.Tri(b0, b1, Vec3(0, 0.5f, 0), o);
    }
    b.Tri(Vec3(0, -0.5f, 0), b0, b1, o);
  }
}

void Sphere(Builder& b) {
  // Icosahedron subdivided once: 80 faces, even low-poly facets.
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<Vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  const int f[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                        {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  for (Vec3& p : v)
    p = glm::normalize(p) * 0.5f;
  const Vec3 o(0.0f);
  for (const auto& tri : f) {
    const Vec3 a = v[tri[0]], c = v[tri[1]], d = v[tri[2]];
    const Vec3 ab = glm::normalize(a + c) * 0.5f, bc = glm::normalize(c + d) * 0.5f,
               ca = glm::normalize(d + a) * 0.5f;
    b.Tri(a, ab, ca, o);
    b.Tri(ab, c, bc, o);
    b.Tri(ca, bc, d, o);
    b.Tri(ab, bc, ca, o);
  }
}

void Capsule(Builder& b, int n, int rings) {
  // Rings of latitude: a hemisphere at each end of a cylinder of height 1 (total height 2).
  std::vector<std::pair<float, float>> lat;  // (y, radius)
  for (int i = 0; i <= rings; ++i) {
    const float a = kPi * 0.5f * static_cast<float>(i) / static_cast<float>(rings);
    lat.push_back({-0.5f - 0.5f * std::cos(a), 0.5f * std::sin(a)});
  }
  for (int i = rings; i >= 0; --i) {
    const float a = kPi * 0.5f * static_cast<float>(i) / static_cast<float>(rings);
    lat.push_back({0.5f + 0.5f * std::cos(a), 0.5f * std::sin(a)});
  }
  for (size_t k = 0; k + 1 < lat.size(); ++k) {
    const Vec3 inside(0.0f, std::clamp((lat[k].first + lat[k + 1].first) * 0.5f, -0.5f, 0.5f), 0.0f);
    for (int i = 0; i < n; ++i) {
      const Vec3 a0 = Ring(i, n, lat[k].second, lat[k].first),
                 a1 = Ring(i + 1, n, lat[k].second, lat[k].first);
      const Vec3 c0 = Ring(i, n, lat[k + 1].second, lat[k + 1].first);
      const Vec3 c1 = Ring(i + 1, n, lat[k + 1].second, lat[k + 1].first);
      b.Tri(a0, a1, c1, inside);
      b.Tri(a0, c1, c0, inside);
    }
  }
}

}  // namespace

MeshData BuildPrimitive(std::string_view name) {
  Builder b;
  if (name == "box") {
    Box(b, 0.0f);
  } else if (name == "bevelbox") {
    Box(b, 0.08f);
  } else if (name == "cylinder") {
    Cylinder(b, 12, 1.0f);
  } else if (name == "cone") {
    Cylinder(b, 12, 0.0f);
  } else if (name == "sphere") {
    Sphere(b);
  } else if (name == "capsule") {
    Capsule(b, 12, 3);
  } else if (name == "plane") {
    b.Quad(Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, -0.5f), Vec3(0.5f, 0, 0.5f), Vec3(-0.5f, 0, 0.5f),
           Vec3(0, -1, 0));
  } else if (name == "quad") {
    b.Quad(Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0), Vec3(-0.5f, 0.5f, 0),
           Vec3(0, 0, 1));
  }
  return b.Finish();
}

}  // namespace render
