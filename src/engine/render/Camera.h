// A perspective camera at its object's node: projection maths for the renderer and for the rules
// (screen projection of world points, frustum planes, rays through screen points).
//
// Conventions: left-handed view and projection (glm's LH variants, clip depth −1..1 as GL wants);
// the camera looks along its node's +z with +x to the right of the screen. Screen points are pixels
// of engine::GetScreen() with the origin at the bottom left, y up. The aspect ratio is the screen's.
//
// Framing for any screen: with a reference aspect set, `fieldOfView` is the vertical angle on a
// screen of that shape, and the width of view it gives there is held on every narrower (taller)
// screen, which sees more above and below instead of less at the sides. `minFieldOfView` keeps a
// wide screen (a phone on its side, a desktop window) from losing the height of view: below it the
// height is held and the sides widen.
#pragma once

#include <array>

#include "engine/math/Types.h"
#include "engine/physics/Geometry.h"
#include "engine/scene/Component.h"

namespace engine {

class Scene;

/// A plane dot(normal, p) + distance = 0, normal of unit length.
struct FrustumPlane {
  Vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;
  /// The point of the plane nearest the origin.
  Vec3 Point() const { return -normal * distance; }
  /// Signed distance of a point (positive on the normal's side).
  float SignedDistance(Vec3 p) const { return glm::dot(normal, p) + distance; }
};

/// World → screen for one camera pose and screen: WorldToScreenPoint without rebuilding the
/// matrices for every point.
struct ScreenMapping {
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Vec2 screen{1.0f};
  Vec3 Map(Vec3 world) const;
};

class Camera : public Component {
  BG_COMPONENT(Camera, Component)

 public:
  float fieldOfView = 60.0f;  ///< vertical, degrees (on a screen of referenceAspect when one is set)
  /// Width / height of the screen shape `fieldOfView` is authored for; 0: plain vertical angle.
  float referenceAspect = 0.0f;
  /// The least vertical angle, degrees, on screens wider than the reference (0: none).
  float minFieldOfView = 0.0f;
  float nearClip = 0.3f;
  float farClip = 200.0f;
  Color clearColor{0.55f, 0.78f, 0.95f, 1.0f};

  float Aspect() const;
  /// The vertical field of view in force on the current screen, degrees.
  float VerticalFieldOfView() const;
  /// World → view (the inverse of the node's rotation and position; scale ignored).
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  /// (screen x px, screen y px, depth): depth is the distance in front of the camera along its
  /// forward, in world units (negative behind it, where x and y are mirrored and meaningless).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// WorldToScreenPoint's matrices and screen taken once, for projecting many points in a frame.
  ScreenMapping Mapping() const;
  /// The six planes in the order left, right, bottom, top, near, far, each with its normal pointing
  /// into the view volume.
  std::array<FrustumPlane, 6> FrustumPlanes() const;
  /// The ray from the near plane through a screen point (pixels), direction of unit length.
  Ray ScreenPointToRay(Vec2 screenPoint) const;

  /// The scene's main camera: the first active camera on an object tagged "MainCamera", else the
  /// first active camera; null when there is none.
  static Camera* Main(const Scene& scene);
  /// The same for the running scene of SceneManager::Current().
  static Camera* Main();
};

}  // namespace engine
