#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "support/ExpectNear.h"

using namespace engine;
using testsupport::ExpectNear;

namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = GetScreen();
    GetScreen().width = 1080;
    GetScreen().height = 1920;
  }
  void TearDown() override { GetScreen() = m_saved; }
  Camera& MakeCamera(Vec3 position, Vec3 euler) {
    SceneObject& o = m_scene.CreateObject("Camera");
    o.Node().SetPosition(position);
    o.Node().SetEuler(euler);
    return o.AddComponent<Camera>();
  }
  Scene m_scene;

 private:
  Screen m_saved;
};

TEST_F(CameraTest, WorldToScreenPointOfPointsInFront) {
  Camera& cam = MakeCamera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
  const float halfH = 10.0f * std::tan(glm::radians(30.0f));  // fov 60, 10 units ahead
  const float halfW = halfH * 1080.0f / 1920.0f;
  ExpectNear(cam.WorldToScreenPoint({0.0f, 0.0f, 10.0f}), {540.0f, 960.0f, 10.0f}, 1e-2f);
  ExpectNear(cam.WorldToScreenPoint({halfW, 0.0f, 10.0f}), {1080.0f, 960.0f, 10.0f},
             1e-2f);  // +x is screen right
  ExpectNear(cam.WorldToScreenPoint({0.0f, -halfH, 10.0f}), {540.0f, 0.0f, 10.0f}, 1e-2f);
  EXPECT_LT(cam.WorldToScreenPoint({0.0f, 0.0f, -5.0f}).z, 0.0f);  // behind

  // The game's view: 60° down. A point on the forward axis lands on the centre at its distance.
  Camera& tilted = MakeCamera({0.0f, 12.0f, -7.0f}, {60.0f, 0.0f, 0.0f});
  const Vec3 ahead = Vec3(0.0f, 12.0f, -7.0f) + 8.0f * Vec3(0.0f, -0.8660254f, 0.5f);
  ExpectNear(tilted.WorldToScreenPoint(ahead), {540.0f, 960.0f, 8.0f}, 1e-2f);
  // Further along the ground is higher up the screen.
  EXPECT_GT(tilted.WorldToScreenPoint({0.0f, 0.0f, 5.0f}).y, tilted.WorldToScreenPoint({0.0f, 0.0f, 0.0f}).y);
}

TEST_F(CameraTest, FrustumPlanesComeLeftRightBottomTopNearFarFacingIn) {
  Camera& cam = MakeCamera({1.0f, 2.0f, 3.0f}, {60.0f, 30.0f, 0.0f});
  const auto planes = cam.FrustumPlanes();
  const Vec3 eye = cam.Node().Position();
  const Vec3 fwd = cam.Node().Forward(), right = cam.Node().Right(), up = cam.Node().Up();
  const Vec3 centre = eye + fwd * 20.0f;
  // Every plane has the view's centre on its inner side.
  for (const FrustumPlane& p : planes) {
    EXPECT_NEAR(glm::length(p.normal), 1.0f, 1e-4f);
    EXPECT_GT(p.SignedDistance(centre), 0.0f);
  }
  // Each probe lies outside exactly the plane with its index.
  const Vec3 probes[6] = {centre - right * 100.0f, centre + right * 100.0f, centre - up * 100.0f,
                          centre + up * 100.0f,    eye + fwd * 0.1f,        eye + fwd * 500.0f};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      EXPECT_EQ(planes[j].SignedDistance(probes[i]) < 0.0f, i == j) << "probe " << i << " plane " << j;
  // The near plane passes through the point nearClip ahead of the eye.
  EXPECT_NEAR(planes[4].SignedDistance(eye + fwd * cam.nearClip), 0.0f, 1e-3f);
  EXPECT_NEAR(planes[5].SignedDistance(eye + fwd * cam.farClip), 0.0f, 0.05f);
}

TEST_F(CameraTest, ScreenPointToRayRunsThroughThePixel) {
  Camera& cam = MakeCamera({0.0f, 12.0f, -7.0f}, {60.0f, 0.0f, 0.0f});
  const Ray centre = cam.ScreenPointToRay({540.0f, 960.0f});
  ExpectNear(centre.direction, cam.Node().Forward(), 1e-4f);
  ExpectNear(centre.origin, cam.Node().Position() + cam.Node().Forward() * cam.nearClip, 1e-3f);
  // Round trip through a corner pixel.
  const Ray corner = cam.ScreenPointToRay({100.0f, 1700.0f});
  const Vec3 back = cam.WorldToScreenPoint(corner.GetPoint(15.0f));
  EXPECT_NEAR(back.x, 100.0f, 0.05f);
  EXPECT_NEAR(back.y, 1700.0f, 0.05f);
}

TEST_F(CameraTest, MainPrefersTheTaggedActiveCamera) {
  Camera& a = MakeCamera({}, {});
  Camera& b = MakeCamera({}, {});
  EXPECT_EQ(Camera::Main(m_scene), &a);
  b.Object().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(m_scene), &b);
  b.Object().SetActive(false);
  EXPECT_EQ(Camera::Main(m_scene), &a);
}

}  // namespace
