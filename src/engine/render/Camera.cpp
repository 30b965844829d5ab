// Camera maths. View = inverse of the node's rotation and translation; projection = glm's
// perspectiveLH_NO. Frustum planes come from the rows of the view-projection matrix (the classic
// Gribb–Hartmann extraction: left = r3 + r0, right = r3 − r0, bottom = r3 + r1, top = r3 − r1,
// near = r3 + r2, far = r3 − r2), normalised; with this sign choice every normal points inwards.
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

// Turns the camera's node pose, its lens fields and the current screen size into view and
// projection matrices, then derives projected points, frustum planes and picking rays from them.
// The matrices are rebuilt on each call, so a stored result goes stale once the node moves or the
// screen changes. Points go forward through both matrices; rays come back through the inverse of
// their product.
float Camera::Aspect() const {
  const Screen& s = GetScreen();
  // A screen of zero height counts as square, which avoids dividing by zero.
  return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

float Camera::VerticalFieldOfView() const {
  // Without a reference aspect, minFieldOfView has no effect.
  if (referenceAspect <= 0.0f) return fieldOfView;
  // Hold the reference width: tan(half width) = tan(half height) · aspect on either screen.
  const float halfWidthTan = std::tan(glm::radians(fieldOfView) * 0.5f) * referenceAspect;
  // With fieldOfView 60 and referenceAspect 0.5, an aspect of 0.25 gives about 98.2 degrees and an
  // aspect of 1 about 32.2, or 40 if minFieldOfView is 40.
  const float halfHeightTan =
      std::max(halfWidthTan / Aspect(), std::tan(glm::radians(minFieldOfView) * 0.5f));
  return glm::degrees(2.0f * std::atan(halfHeightTan));
}

Mat4 Camera::ViewMatrix() const {
  const SceneNode& node = Node();
  // The cast expects a unit quaternion; any other length would distort the rotation and the view
  // depth.
  const Mat4 world =
      glm::translate(Mat4(1.0f), node.Position()) * glm::mat4_cast(glm::normalize(node.Rotation()));
  return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const {
  return glm::perspectiveLH_NO(glm::radians(VerticalFieldOfView()), Aspect(), nearClip, farClip);
}

Vec3 ScreenMapping::Map(Vec3 world) const {
  const Vec4 v = view * Vec4(world, 1.0f);
  const Vec4 clip = projection * v;
  // For this projection w is the view depth, so it is zero for points level with the camera.
  const float w = clip.w != 0.0f ? clip.w : 1e-12f;
  const Vec2 ndc(clip.x / w, clip.y / w);
  // The depth is view-space z, which stays linear in world units, unlike clip depth.
  return Vec3((ndc.x * 0.5f + 0.5f) * screen.x, (ndc.y * 0.5f + 0.5f) * screen.y, v.z);
}

ScreenMapping Camera::Mapping() const {
  const Screen& s = GetScreen();
  return ScreenMapping{ViewMatrix(), ProjectionMatrix(),
                       Vec2(static_cast<float>(s.width), static_cast<float>(s.height))};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return Mapping().Map(world); }

std::array<FrustumPlane, 6> Camera::FrustumPlanes() const {
  const Mat4 m = ViewProjection();
  // glm indexes columns first, so a row takes component i of each column.
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  const Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  std::array<FrustumPlane, 6> planes;
  for (int i = 0; i < 6; ++i) {
    // Dividing all four components by the normal's length makes distance a world-unit length.
    const float len = glm::length(Vec3(raw[i]));
    planes[i].normal = Vec3(raw[i]) / len;
    planes[i].distance = raw[i].w / len;
  }
  return planes;
}

Ray Camera::ScreenPointToRay(Vec2 screenPoint) const {
  const Screen& s = GetScreen();
  const Vec2 ndc(2.0f * screenPoint.x / static_cast<float>(s.width) - 1.0f,
                 2.0f * screenPoint.y / static_cast<float>(s.height) - 1.0f);
  const Mat4 inv = glm::inverse(ViewProjection());
  Vec4 nearPoint = inv * Vec4(ndc, -1.0f, 1.0f);
  Vec4 farPoint = inv * Vec4(ndc, 1.0f, 1.0f);
  // Both points need their perspective divide before they can be subtracted.
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  Ray ray;
  ray.origin = Vec3(nearPoint);
  ray.direction = glm::normalize(Vec3(farPoint - nearPoint));
  return ray;
}

Camera* Camera::Main(const Scene& scene) {
  Camera* first = nullptr;
  for (Camera* c : scene.FindAll<Camera>()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (c->Object().Tag() == "MainCamera") return c;
    // Only remembered, because a tagged camera later in the list still wins.
    if (first == nullptr) first = c;
  }
  return first;
}

Camera* Camera::Main() {
  SceneManager* manager = SceneManager::Current();
  Scene* scene = manager != nullptr ? manager->Active() : nullptr;
  return scene != nullptr ? Main(*scene) : nullptr;
}

// The strings are separate from the member pointers, so renaming a member leaves its registered
// name unchanged.
BG_REGISTER(Camera, t.Field("fieldOfView", &Camera::fieldOfView)
                        .Field("nearClip", &Camera::nearClip)
                        .Field("referenceAspect", &Camera::referenceAspect)
                        .Field("minFieldOfView", &Camera::minFieldOfView)
                        .Field("farClip", &Camera::farClip)
                        .Field("clearColor", &Camera::clearColor));

}  // namespace engine
