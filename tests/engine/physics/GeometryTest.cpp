/*
 * Checks the geometric core of the physics engine: ray against plane, contacts between pairs of
 * shapes, the world shapes colliders compute from their nodes, raycasts through a scene, and the
 * two broad phases. The first tests are tables or small scenes whose expected values are worked
 * out by hand. The broad phases are instead compared with a brute-force loop over the same
 * pseudo-random boxes, drawn from fixed seeds so that a failure repeats. Pairs are indices into
 * the box list passed to FindPairs, which is why the expected list must be built from that same
 * list in the same order.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/GridBroadPhase.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SweepAndPrune.h"
#include "engine/physics/WorldShape.h"
#include "engine/scene/Scene.h"
#include "support/ExpectNear.h"

using namespace engine;
using testsupport::ExpectNear;

namespace {

// Positive angles turn +x towards -z, so Yaw(90) maps x onto -z and z onto +x.
Quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), kVecUp); }

TEST(GeometryTest, RayPlaneIntersection) {
  struct Case {
    const char* name;
    Ray ray;
    Vec3 point;
    Vec3 normal;
    bool hit;
    // Signed distance along the normalised direction, checked on a miss as well: a plane 5 behind
    // the origin gives -5, and a parallel or zero direction gives 0.
    float distance;
  };
  // The sine of 60 degrees, about 0.866. With 0.5 along z the direction has unit length, so
  // falling 10 units takes 10 / 0.866, about 11.55 along the ray.
  const float down60 = std::sqrt(3.0f) / 2.0f;
  const std::vector<Case> cases = {
      {"straight down onto the ground", {{0, 5, 0}, {0, -1, 0}}, {0, 0, 0}, {0, 1, 0}, true, 5.0f},
      {"direction length does not scale the distance",
       {{0, 5, 0}, {0, -4, 0}},
       {0, 0, 0},
       {0, 1, 0},
       true,
       5.0f},
      {"normal facing away still hits", {{0, 5, 0}, {0, -1, 0}}, {0, 0, 0}, {0, -1, 0}, true, 5.0f},
      {"slanted camera ray", {{0, 10, 0}, {0, -down60, 0.5f}}, {0, 0, 0}, {0, 1, 0}, true, 10.0f / down60},
      {"plane behind the origin", {{0, 5, 0}, {0, 1, 0}}, {0, 0, 0}, {0, 1, 0}, false, -5.0f},
      {"parallel ray", {{0, 5, 0}, {1, 0, 0}}, {0, 0, 0}, {0, 1, 0}, false, 0.0f},
      {"zero direction", {{0, 5, 0}, {0, 0, 0}}, {0, 0, 0}, {0, 1, 0}, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A value no case expects, so a call that returned without writing the distance would fail,
    // even where a miss is expected.
    float distance = 123.0f;
    EXPECT_EQ(IntersectRayPlane(c.ray, c.point, c.normal, distance), c.hit);
    EXPECT_NEAR(distance, c.distance, 1e-4f);
  }
  // The direction is normalised here too: 4 along it from y = 10 gives 6, where the raw length of
  // 2 would give 2.
  EXPECT_NEAR(Ray({{0, 10, 0}, {0, -2, 0}}).GetPoint(4.0f).y, 6.0f, 1e-6f);
}

TEST(GeometryTest, ShapePairsGiveTheMinimumTranslation) {
  // The last argument is half extents, so this box spans -1 to 1 on each axis.
  const WorldShape unitBox = WorldShape::Box({0, 0, 0}, IdentityQuat(), Vec3(1.0f));
  // About 0.424, so a sphere of radius 0.5 centred there sinks 0.076 into the edge.
  const float s = std::sqrt(0.18f);  // distance of (1.3, 1.3) from the box corner (1, 1)
  // Turned by 45 degrees, the box has an edge on top at height sqrt(2), about 1.414. Two such
  // ridges touch while their centres are less than 2.828 apart, so 2.8 gives a depth of 0.028 and
  // 2.88 leaves a gap.
  const WorldShape ridgeX =
      WorldShape::Box({0, 0, 0}, glm::angleAxis(glm::radians(45.0f), kVecRight), Vec3(1.0f));
  const Quat ridgeZRotation = glm::angleAxis(glm::radians(45.0f), kVecForward);
  struct Case {
    const char* name;
    WorldShape first;
    WorldShape second;
    // Shapes separated by less than this still report a contact.
    float margin;
    bool touch;
    // Overlap along the normal, negative for a gap inside the margin: radii adding up to 1 at
    // distance 1.005 give -0.005. For a sphere centre inside a box it is the way out plus the
    // radius: from x = 0.8 to the face at 1 is 0.2, plus 0.5 makes 0.7.
    float depth;
    // Unit direction from the first shape towards the second, so swapping the two flips its sign.
    Vec3 normal;
  };
  const auto sphere = [](Vec3 c, float r) { return WorldShape::Sphere(c, r); };
  const auto capsule = [](Vec3 a, Vec3 b, float r) { return WorldShape::Capsule(a, b, r); };
  const auto box = [](Vec3 c, Quat q, Vec3 half) { return WorldShape::Box(c, q, half); };
  const Quat none = IdentityQuat();
  const Vec3 one{1.0f};
  // clang-format off
  const std::vector<Case> cases = {
      {"spheres", sphere({0, 0, 0}, 1), sphere({1.5f, 0, 0}, 1), 0, true, 0.5f, {1, 0, 0}},
      {"spheres apart", sphere({0, 0, 0}, 1), sphere({2.1f, 0, 0}, 1), 0, false, 0, {}},
      {"upright capsules side by side", capsule({0, 0, 0}, {0, 2, 0}, 0.5f),
       capsule({0.8f, 1, 0}, {0.8f, 3, 0}, 0.5f), 0, true, 0.2f, {1, 0, 0}},
      {"upright capsules overlapping diagonally, heights in part", capsule({0, 0, 0}, {0, 2, 0}, 0.5f),
       capsule({0.6f, 1.5f, 0.6f}, {0.6f, 3.5f, 0.6f}, 0.4f), 0, true, 0.9f - std::sqrt(0.72f),
       {std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
      {"upright capsules within the margin", capsule({0, 0, 0}, {0, 2, 0}, 0.5f),
       capsule({0, 0, 1.005f}, {0, 2, 1.005f}, 0.5f), 0.01f, true, -0.005f, {0, 0, 1}},
      {"upright capsules apart", capsule({0, 0, 0}, {0, 2, 0}, 0.5f), capsule({1.1f, 0, 0}, {1.1f, 2, 0}, 0.5f),
       0, false, 0, {}},
      {"upright capsule on top of another", capsule({0, 0, 0}, {0, 2, 0}, 0.5f),
       capsule({0.3f, 2.6f, 0}, {0.3f, 4, 0}, 0.5f), 0, true, 1.0f - std::sqrt(0.45f),
       {0.3f / std::sqrt(0.45f), 0.6f / std::sqrt(0.45f), 0}},
      {"sphere level with an upright core", sphere({0, 1, -0.7f}, 0.3f), capsule({0, 0, 0}, {0, 2, 0}, 0.5f), 0,
       true, 0.1f, {0, 0, 1}},
      {"crossed capsules", capsule({-2, 0, 0}, {2, 0, 0}, 0.5f),
       capsule({0, 0.6f, -2}, {0, 0.6f, 2}, 0.5f), 0, true, 0.4f, {0, 1, 0}},
      {"sphere on a box face", sphere({1.4f, 0, 0}, 0.5f), unitBox, 0, true, 0.1f, {-1, 0, 0}},
      {"box first flips the normal", unitBox, sphere({1.4f, 0, 0}, 0.5f), 0, true, 0.1f, {1, 0, 0}},
      {"sphere at a box edge", sphere({1.3f, 1.3f, 0}, 0.5f), unitBox, 0, true, 0.5f - s,
       {-std::sqrt(0.5f), -std::sqrt(0.5f), 0}},
      {"sphere centre inside a box leaves by the nearest face", sphere({0.8f, 0.1f, 0}, 0.5f), unitBox, 0,
       true, 0.7f, {-1, 0, 0}},
      {"capsule core through a box leaves by the nearest face", capsule({-3, 0.9f, 0}, {3, 0.9f, 0}, 0.25f),
       unitBox, 0, true, 0.35f, {0, -1, 0}},
      {"capsule end near a yawed box", capsule({0, 0.5f, -3}, {0, 0.5f, -1.2f}, 0.5f),
       box({0, 0, 0}, Yaw(45), {0.5f, 1, 0.5f}), 0, true, 0.5f - (1.2f - std::sqrt(0.5f)), {0, 0, 1}},
      {"upright capsule against a yawed wall", capsule({0.6f, 0.5f, -0.6f}, {0.6f, 2.5f, -0.6f}, 0.5f),
       box({0, 0, 0}, Yaw(45), {0.5f, 1, 3}), 0, true, 0.5f - (0.6f * std::sqrt(2.0f) - 0.5f),
       {-std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
      {"upright capsule at a box's upright edge", capsule({1.3f, -3, 1.3f}, {1.3f, 3, 1.3f}, 0.5f), unitBox, 0,
       true, 0.5f - s, {-std::sqrt(0.5f), 0, -std::sqrt(0.5f)}},
      {"upright capsule beside a box within the margin", capsule({1.505f, 0, 0}, {1.505f, 2, 0}, 0.5f), unitBox,
       0.01f, true, -0.005f, {-1, 0, 0}},
      {"upright capsule above a box's edge", capsule({1.2f, 1.3f, 0}, {1.2f, 3, 0}, 0.5f), unitBox, 0, true,
       0.5f - std::sqrt(0.13f), {-0.2f / std::sqrt(0.13f), -0.3f / std::sqrt(0.13f), 0}},
      {"upright capsule core in a box", capsule({0.8f, -3, 0}, {0.8f, 3, 0}, 0.5f), unitBox, 0, true, 0.7f,
       {-1, 0, 0}},
      {"boxes along x", unitBox, box({1.5f, 0.2f, 0}, none, one), 0, true, 0.5f, {1, 0, 0}},
      {"yawed box against a box", unitBox, box({2.2f, 0, 0}, Yaw(45), one), 0, true,
       1.0f + std::sqrt(2.0f) - 2.2f, {1, 0, 0}},
      {"box resting on a box", unitBox, box({0.3f, 1.9f, 0.2f}, Yaw(30), one), 0, true, 0.1f, {0, 1, 0}},
      {"boxes within the margin", unitBox, box({2.005f, 0, 0}, none, one), 0.01f, true, -0.005f, {1, 0, 0}},
      {"boxes beyond the margin", unitBox, box({2.02f, 0, 0}, none, one), 0.01f, false, 0, {}},
      // A ridge (edge along x) under a ridge along z: only the edge-cross axis y tells them apart.
      {"crossed ridges touching", ridgeX, box({0, 2.8f, 0}, ridgeZRotation, one), 0, true,
       2.0f * std::sqrt(2.0f) - 2.8f, {0, 1, 0}},
      {"crossed ridges apart", ridgeX, box({0, 2.88f, 0}, ridgeZRotation, one), 0, false, 0, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShapeContact contact;
    // A failed ASSERT leaves the whole test, so the cases after it do not run.
    ASSERT_EQ(CollideShapes(c.first, c.second, c.margin, contact), c.touch);
    // Cases that do not touch carry placeholder depth and normal, which must not be compared.
    if (!c.touch) continue;
    EXPECT_NEAR(contact.depth, c.depth, 1e-4f);
    ExpectNear(contact.normal, c.normal);
  }
}

TEST(GeometryTest, CollidersTakeTheirNodesPose) {
  Scene scene;
  SceneObject& parent = scene.CreateObject("Parent");
  // The stretch sits on the parent and the turn on the child, so the child's scale has to be
  // measured along its own rotated axes instead of read from its local scale, which is left alone.
  parent.Node().SetLocalScale({2, 1, 1});
  parent.Node().SetPosition({10, 0, 0});
  SceneObject& child = scene.CreateObject("Child", &parent.Node());
  child.Node().SetLocalEuler({0, 90, 0});
  // The child's own axes have world lengths (1, 1, 2): its z lies along the parent's stretched x.
  auto& capsule = child.AddComponent<CapsuleCollider>();
  capsule.direction = 0;  // along the child's x, which is world -z after the yaw
  capsule.height = 4;
  capsule.radius = 0.5f;
  capsule.center = {0, 1, 0};
  const WorldShape shape = capsule.ComputeWorldShape();
  // The local centre (0, 1, 0) is added to the node's position (10, 0, 0); y is not stretched, so
  // it stays 1.
  ExpectNear(shape.center, {10, 1, 0});
  EXPECT_NEAR(shape.radius, 1.0f, 1e-6f);  // the larger scale across the axis
  ExpectNear(shape.a, {10, 1, 1});         // core: 4 / 2 - 1 each way
  ExpectNear(shape.b, {10, 1, -1});

  auto& box = child.AddComponent<BoxCollider>();
  box.size = {1, 2, 3};
  const WorldShape b = box.ComputeWorldShape();
  // Half the size times the axis lengths (1, 1, 2): the z side of 3 becomes 6 in the world, hence
  // a half extent of 3.
  ExpectNear(b.half, {0.5f, 1, 3});
  ExpectNear(b.axes[0], {0, 0, -1});
  // The long local z lies along world x, so the bounds start at 10 - 3 = 7 there and at -0.5 on z.
  ExpectNear(b.bounds.min, {7, -1, -0.5f});

  auto& sphere = child.AddComponent<SphereCollider>();
  sphere.radius = 0.5f;
  EXPECT_NEAR(sphere.ComputeWorldShape().radius, 1.0f, 1e-6f);  // the largest axis scale
}

// Along +z the ray meets Near from 4.5, the trigger Ball from 7.5 and Far from 9.5. Later steps
// remove the nearest candidate in turn to show which one is found next.
TEST(GeometryTest, RaycastFindsTheNearestUsableCollider) {
  Scene scene;
  const auto boxAt = [&](const char* name, float z) -> BoxCollider& {
    SceneObject& o = scene.CreateObject(name);
    o.Node().SetPosition({0, 0, z});
    return o.AddComponent<BoxCollider>();
  };
  BoxCollider& near = boxAt("Near", 5);
  BoxCollider& far = boxAt("Far", 10);
  // Its distance would be the smallest, yet the expected hits show that a box containing the ray's
  // origin is not reported.
  BoxCollider& around = boxAt("Around", 0);  // the ray starts inside it
  SceneObject& ball = scene.CreateObject("Ball");
  ball.Node().SetPosition({0, 0, 8});
  ball.AddComponent<RigidBody>();
  auto& sphere = ball.AddComponent<SphereCollider>();
  sphere.isTrigger = true;
  // A direction of length 3 checks that distances come back in world units: 4.5, not 1.5.
  const Ray ray{{0, 0, 0}, {0, 0, 3}};
  (void)around;

  RaycastHit hit;
  ASSERT_TRUE(scene.Physics().Raycast(ray, 100, hit));
  EXPECT_EQ(hit.collider, &near);
  // Near's object has no RigidBody, so the hit names none; Ball's hit below names its own.
  EXPECT_EQ(hit.body, nullptr);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
  ExpectNear(hit.point, {0, 0, 4.5f});
  ExpectNear(hit.normal, {0, 0, -1});
  // The limit of 4 ends short of Near's front face at 4.5.
  EXPECT_FALSE(scene.Physics().Raycast(ray, 4.0f, hit));

  near.SetEnabled(false);
  ASSERT_TRUE(scene.Physics().Raycast(ray, 100, hit));
  EXPECT_EQ(hit.collider, &sphere);
  EXPECT_EQ(hit.body, ball.GetComponent<RigidBody>());
  EXPECT_NEAR(hit.distance, 7.5f, 1e-5f);
  // Triggers are hit by default, so Ball has to be excluded explicitly before Far is reached.
  ASSERT_TRUE(scene.Physics().Raycast(ray, 100, hit, /*hitTriggers=*/false));
  EXPECT_EQ(hit.collider, &far);

  // A capsule lying across the ray, hit on its round side.
  SceneObject& log = scene.CreateObject("Log");
  // Raised to y = 2, clear of the boxes and the ball, so the two rays below can meet only the
  // capsule.
  log.Node().SetPosition({0, 2, 3});
  auto& capsule = log.AddComponent<CapsuleCollider>();
  capsule.direction = 0;
  ASSERT_TRUE(scene.Physics().Raycast({{0, 2, 0}, {0, 0, 1}}, 100, hit));
  EXPECT_EQ(hit.collider, &capsule);
  // The capsule's axis is at z = 3 and its radius is 0.5, so its round side starts at 2.5.
  EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
  ExpectNear(hit.normal, {0, 0, -1});
  // ... and end on, through its cap.
  ASSERT_TRUE(scene.Physics().Raycast({{-5, 2, 3}, {1, 0, 0}}, 100, hit));
  // The capsule reaches from x = -1 to 1, caps included, so a ray starting at -5 travels 4.
  EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
  ExpectNear(hit.normal, {-1, 0, 0});
}

// The sweep (the trigger pass) and the grid (a crowd's push-out) on the same boxes.
template <class BroadPhase>
void ExpectExactlyThePairsThatMeet() {
  // The fixed seed gives both broad phases the same sequence of boxes. Unsigned arithmetic wraps,
  // which the generator relies on.
  uint32_t seed = 7;
  const auto next = [&](float range) {
    seed = seed * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the quotient stays below
    // 1 and the result below range.
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * range;
  };
  // Three layers; boxes on layer 2 ignore layer 2 (a crowd's sensors), some on layer 0 ignore layer 1.
  std::vector<BroadPhaseBox> boxes;
  for (int i = 0; i < 300; ++i) {
    const Vec3 c{next(40), next(2), next(40)};
    // Long walls, one box over the whole field, and the rest small.
    const Vec3 h =
        i == 77 ? Vec3(30, 1, 30) : (i % 50 == 0 ? Vec3(20, 1, 0.5f) : Vec3(next(1.5f), next(1), next(1.5f)));
    const uint32_t layer = 1u << (i % 3);
    // Both values are bit masks: i = 2 is on layer 4 and ignores 4, i = 0 is on layer 1 and
    // ignores 2, and i = 7 is on layer 2 and ignores 2.
    const uint32_t ignores = layer == 4u ? 4u : (i % 7 == 0 ? 2u : 0u);
    // Every fourth box is not eligible; two such boxes form no pair even when they overlap.
    boxes.push_back({{c - h, c + h}, layer, ignores, i % 4 != 0});
  }
  // Kept across the rounds on purpose: a new instance each time would have no earlier state to
  // reuse or get wrong.
  BroadPhase broadPhase;
  std::vector<SweepAndPrune::Pair> found;
  // Calls that reuse the last order (small moves), break it (a shuffle) and change the count.
  for (const char* round : {"first", "moved", "shuffled", "fewer"}) {
    SCOPED_TRACE(round);
    if (std::string(round) == "moved")
      for (BroadPhaseBox& b : boxes) {
        const Vec3 d{next(0.4f) - 0.2f, 0, next(0.4f) - 0.2f};
        b.bounds = {b.bounds.min + d, b.bounds.max + d};
      }
    // Reversing gives nearly every box a new index, and without ids the broad phase is not told
    // about it.
    if (std::string(round) == "shuffled") std::reverse(boxes.begin(), boxes.end());
    if (std::string(round) == "fewer") boxes.resize(200);
    broadPhase.FindPairs(boxes, found);
    std::vector<SweepAndPrune::Pair> expected;
    size_t ignored = 0;
    // Walking i < j in rising order yields a sorted list with the smaller index first, so only the
    // found pairs need sorting. Comparing whole lists also catches a pair reported twice.
    for (uint32_t i = 0; i < boxes.size(); ++i)
      for (uint32_t j = i + 1; j < boxes.size(); ++j) {
        const BroadPhaseBox& a = boxes[i];
        const BroadPhaseBox& b = boxes[j];
        if (!(a.eligible || b.eligible) || !a.bounds.Overlaps(b.bounds)) continue;
        // One side ignoring the other is enough. The overlap was tested first, so the counter
        // holds only pairs that would otherwise have been expected.
        if ((a.ignores & b.layer) != 0 || (b.ignores & a.layer) != 0) {
          ++ignored;
          continue;
        }
        expected.emplace_back(i, j);
      }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    // Without these two minimums the comparison could pass on nearly empty lists, or without the
    // ignore rule ever deciding a pair.
    EXPECT_GT(expected.size(), 50u);
    EXPECT_GT(ignored, 10u);
  }
}

// With ids the broad phase keeps its order across boxes that come and go; whatever it reuses, the
// pairs are exactly the ones a brute force finds (a box renumbered wrongly would pair as another).
TEST(GeometryTest, BroadPhaseWithIdsFollowsBoxesThatComeAndGo) {
  uint32_t seed = 11;
  const auto next = [&](float range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * range;
  };
  struct Item {
    // Stays with the box for its whole life, while its index shifts whenever an earlier item is
    // erased.
    uint64_t id;
    BroadPhaseBox box;
  };
  uint64_t nextId = 1;
  const auto make = [&] {
    // Braced lists are evaluated from left to right, so the random numbers land on the same axes
    // with any conforming compiler.
    const Vec3 c{next(30), 0, next(30)};
    const Vec3 h{next(1.5f) + 0.1f, 1, next(1.5f) + 0.1f};
    const bool resting = next(1) < 0.3f;
    // Each box sits on layer 1 and ignores nothing, so here only eligibility, resting and overlap
    // decide a pair.
    return Item{nextId++, {{c - h, c + h}, 1, 0, next(1) < 0.7f, resting}};
  };
  std::vector<Item> items;
  for (int i = 0; i < 200; ++i)
    items.push_back(make());
  SweepAndPrune broadPhase;
  std::vector<SweepAndPrune::Pair> found;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    // Some go (from anywhere), some come (at the end, as new colliders do), the rest move a little.
    for (size_t k = items.size(); k-- > 0;)
      if (next(1) < 0.05f) items.erase(items.begin() + static_cast<std::ptrdiff_t>(k));
    // Rounds 0, 3, 6 and 9 only lose boxes; the others add between 0 and 11. The erasing loop
    // above runs from the back, so an erased item does not shift those still to be visited.
    const int coming = round % 3 == 0 ? 0 : static_cast<int>(next(12));
    for (int k = 0; k < coming; ++k)
      items.push_back(make());
    for (Item& item : items) {
      const Vec3 d{next(0.2f) - 0.1f, 0, next(0.2f) - 0.1f};
      // The same offset goes to both corners, so a box moves without changing size.
      item.box.bounds = {item.box.bounds.min + d, item.box.bounds.max + d};
    }
    std::vector<BroadPhaseBox> boxes;
    std::vector<uint64_t> ids;
    // Both lists are filled in one pass because ids[i] must belong to boxes[i].
    for (const Item& item : items) {
      boxes.push_back(item.box);
      ids.push_back(item.id);
    }
    broadPhase.FindPairs(boxes, found, &ids);
    std::vector<SweepAndPrune::Pair> expected;
    for (uint32_t i = 0; i < boxes.size(); ++i)
      for (uint32_t j = i + 1; j < boxes.size(); ++j) {
        const BroadPhaseBox& a = boxes[i];
        const BroadPhaseBox& b = boxes[j];
        // Two resting boxes are not expected as a pair even when they overlap; one resting box
        // against a moving one still is.
        if ((a.eligible || b.eligible) && !(a.resting && b.resting) && a.bounds.Overlaps(b.bounds))
          expected.emplace_back(i, j);
      }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    EXPECT_GT(expected.size(), 20u);
  }
}

// The trace names tell the two implementations apart in a failure, since both run the same checks
// in the same template.
TEST(GeometryTest, BroadPhasesFindExactlyThePairsThatMeet) {
  {
    SCOPED_TRACE("sweep");
    ExpectExactlyThePairsThatMeet<SweepAndPrune>();
  }
  {
    SCOPED_TRACE("grid");
    ExpectExactlyThePairsThatMeet<GridBroadPhase>();
  }
}

}  // namespace
