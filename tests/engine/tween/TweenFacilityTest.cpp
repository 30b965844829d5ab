#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenFacility.h"
#include "support/ExpectNear.h"

using namespace engine;
using testsupport::ExpectNear;

namespace {

class TweenFacilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetTime() = Time{};
    ResetRuntimeErrors();
    SetLogToStderr(false);
  }
  void TearDown() override { SetLogToStderr(true); }

  /// Drives the facility directly with `frames` equal frames (scaled and unscaled alike).
  void Run(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i)
      scene.Tweens().Update(dt, dt);
  }

  Scene scene;
  TweenFacility& tweens = scene.Tweens();
};

TEST_F(TweenFacilityTest, MovesFollowTheEaseAndLandExactlyAtTheEnd) {
  SceneNode& a = scene.CreateObject("A").Node();
  SceneNode& b = scene.CreateObject("B").Node();
  SceneNode& parent = scene.CreateObject("P").Node();
  SceneNode& child = scene.CreateObject("C", &parent).Node();
  parent.SetPosition({10, 0, 0});
  child.SetLocalPosition({0, 0, 7});

  tweens.LocalMove(a, {4, 0, 0}, 1.0f).SetEase(Ease::Linear);
  tweens.LocalMove(b, {4, 0, 0}, 1.0f).SetEase(Ease::InCubic);
  tweens.Move(child, {0, 2, 0}, 1.0f);  // a world target under a moved parent
  Run(5);
  ExpectNear(a.LocalPosition(), {2, 0, 0});
  ExpectNear(b.LocalPosition(), {0.5f, 0, 0});
  Run(5);
  EXPECT_EQ(a.LocalPosition(), Vec3(4, 0, 0));
  EXPECT_EQ(b.LocalPosition(), Vec3(4, 0, 0));
  ExpectNear(child.Position(), {0, 2, 0});
  ExpectNear(child.LocalPosition(), {-10, 2, 0});
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenFacilityTest, BrickFlightRisesThroughTheLiftPointAndLandsOnItsSlot) {
  // The carried brick: from S under the stack node, through M = (0, 0.5n + 3, 0) to E = (0, 0.5n, 0).
  SceneNode& stack = scene.CreateObject("Stack").Node();
  SceneNode& brick = scene.CreateObject("Brick", &stack).Node();
  brick.SetLocalPosition({2, 0, -1});
  bool done = false;
  tweens.LocalPathMove(brick, {{0, 4, 0}, {0, 1, 0}}, 0.4f, PathType::CatmullRom, 10)
      .SetEase(Ease::InCubic)
      .OnComplete([&] { done = true; });
  float highest = -1.0f;
  float closestToLift = 1e9f;
  for (int i = 0; i < 500; ++i) {
    tweens.Update(0.001f, 0.001f);
    highest = std::max(highest, brick.LocalPosition().y);
    closestToLift = std::min(closestToLift, glm::length(brick.LocalPosition() - Vec3(0, 4, 0)));
    if (done) break;
  }
  EXPECT_TRUE(done);
  EXPECT_LT(closestToLift, 0.05f);
  EXPECT_NEAR(highest, 4.0f, 0.1f);  // the spline may bulge a little above its control point
  EXPECT_EQ(brick.LocalPosition(), Vec3(0, 1, 0));
}

TEST_F(TweenFacilityTest, PathStartsWhereTheNodeIsNotAtItsFirstPoint) {
  // The earning coin: from its spawn spot out to the scatter point, then home.
  SceneNode& coin = scene.CreateObject("Coin").Node();
  coin.SetLocalPosition({0, -10, 0});
  tweens.LocalPathMove(coin, {{10, -10, 0}, {10, 0, 0}}, 1.0f, PathType::Linear).SetEase(Ease::Linear);
  Run(1);
  ExpectNear(coin.LocalPosition(), {2, -10, 0});  // a fifth of a 20-unit walk
  Run(4);
  ExpectNear(coin.LocalPosition(), {10, -10, 0});
  Run(5);
  EXPECT_EQ(coin.LocalPosition(), Vec3(10, 0, 0));
}

TEST_F(TweenFacilityTest, RotationsTakeTheShortestWay) {
  struct Case {
    float fromYaw, toYaw, midYaw;
  };
  const Case cases[] = {{350, 10, 0}, {10, 350, 0}, {90, 270 - 1, 179.5f}, {0, 180 - 20, 80}};
  for (const Case& c : cases) {
    SceneNode& n = scene.CreateObject("R").Node();
    n.SetLocalEuler({0, c.fromYaw, 0});
    tweens.LocalRotate(n, {0, c.toYaw, 0}, 1.0f).SetEase(Ease::Linear);
    Run(5);
    EXPECT_NEAR(std::abs(DeltaAngle(n.LocalEuler().y, c.midYaw)), 0.0f, 0.05f)
        << c.fromYaw << "->" << c.toYaw;
    Run(5);
    EXPECT_LT(AngleDegrees(n.LocalRotation(), EulerToQuat({0, c.toYaw, 0})), 0.01f);
  }
}

TEST_F(TweenFacilityTest, WorldRotationAndLookAtAboutTheVerticalOnly) {
  SceneNode& parent = scene.CreateObject("P").Node();
  parent.SetLocalEuler({0, 90, 0});
  SceneNode& child = scene.CreateObject("C", &parent).Node();
  tweens.Rotate(child, {0, 0, 0}, 0.3f);

  SceneNode& miner = scene.CreateObject("Miner").Node();
  miner.SetPosition({1, 0, 1});
  miner.SetEuler({20, 0, 0});                // pitched: the turn must keep the pitch
  tweens.LookAtYaw(miner, {6, 9, 1}, 0.3f);  // due +x, high above: only the horizontal part counts
  Run(4);
  EXPECT_LT(AngleDegrees(child.Rotation(), IdentityQuat()), 0.01f);
  const Vec3 e = miner.Euler();
  EXPECT_NEAR(e.x, 20.0f, 0.01f);
  EXPECT_NEAR(e.y, 90.0f, 0.01f);
  EXPECT_NEAR(std::abs(DeltaAngle(e.z, 0.0f)), 0.0f, 0.01f);
}

TEST_F(TweenFacilityTest, SingleAxisScalesRunSideBySide) {
  // The pickaxe opening: y and z grow at their own pace, x is left alone.
  SceneNode& pickaxe = scene.CreateObject("Pickaxe").Node();
  pickaxe.SetLocalScale({1, 0, 0.2f});
  tweens.ScaleY(pickaxe, 1.0f, 0.3f).SetEase(Ease::OutBack);
  tweens.ScaleZ(pickaxe, 1.0f, 0.15f);
  float peakY = 0.0f;
  for (int i = 0; i < 35; ++i) {
    tweens.Update(0.01f, 0.01f);
    peakY = std::max(peakY, pickaxe.LocalScale().y);
    EXPECT_EQ(pickaxe.LocalScale().x, 1.0f);
  }
  EXPECT_GT(peakY, 1.05f);  // back ease overshoots
  EXPECT_EQ(pickaxe.LocalScale(), Vec3(1, 1, 1));
}

TEST_F(TweenFacilityTest, PunchShakesTowardsThePunchAndReturnsExactlyToRest) {
  SceneNode& core = scene.CreateObject("Core").Node();
  core.SetLocalScale({1, 2, 1});
  const Vec3 punch{0.19f, -0.35f, 0.3f};
  bool done = false;
  tweens.PunchScale(core, punch, 0.25f, 10, 1.0f).OnComplete([&] { done = true; });
  Vec3 lo(10.0f), hi(-10.0f);
  for (int i = 0; i < 300 && !done; ++i) {
    tweens.Update(0.001f, 0.001f);
    lo = glm::min(lo, core.LocalScale());
    hi = glm::max(hi, core.LocalScale());
  }
  ASSERT_TRUE(done);
  EXPECT_EQ(core.LocalScale(), Vec3(1, 2, 1));
  // Reaches close to start + punch, and (elasticity 1) as far the other way.
  EXPECT_NEAR(hi.x, 1.19f, 0.02f);
  EXPECT_NEAR(lo.y, 2.0f - 0.35f, 0.03f);
  EXPECT_NEAR(lo.x, 1.0f - 0.19f, 0.03f);

  // Elasticity 0: never swings past the rest point away from the punch.
  core.SetLocalScale({1, 1, 1});
  tweens.PunchScale(core, {0.5f, 0, 0}, 0.2f, 4, 0.0f);
  float least = 10.0f;
  for (int i = 0; i < 250; ++i) {
    tweens.Update(0.001f, 0.001f);
    least = std::min(least, core.LocalScale().x);
  }
  EXPECT_GE(least, 1.0f);
  EXPECT_EQ(core.LocalScale().x, 1.0f);
}

TEST_F(TweenFacilityTest, DelayReadsTheStartValueWhenItEnds) {
  // The sell batch: each brick slides after 0.05 × its index, from where it is at that moment.
  SceneNode& n = scene.CreateObject("Brick").Node();
  tweens.LocalMoveX(n, 3.0f, 0.2f).SetDelay(0.1f).SetEase(Ease::Linear);
  tweens.Update(0.05f, 0.05f);
  n.SetLocalPosition({1, 0, 0});  // moved during the delay
  tweens.Update(0.05f, 0.05f);    // the delay ends exactly here: start read, no progress yet
  EXPECT_FLOAT_EQ(n.LocalPosition().x, 1.0f);
  tweens.Update(0.15f, 0.15f);  // the delay's leftover counts: 0.15 of 0.2
  EXPECT_NEAR(n.LocalPosition().x, 2.5f, 1e-5f);
}

TEST_F(TweenFacilityTest, CallbacksRunInStartOrderAfterEveryValueIsWritten) {
  std::vector<std::string> journal;
  SceneNode& a = scene.CreateObject("A").Node();
  SceneNode& b = scene.CreateObject("B").Node();
  SceneNode& c = scene.CreateObject("C").Node();
  // c is started last but with the shortest duration; all end within the same 0.5 s frame.
  tweens.LocalMove(a, {1, 0, 0}, 0.4f).OnComplete([&] {
    journal.push_back("a");
    EXPECT_EQ(c.LocalPosition(), Vec3(3, 0, 0));  // c's value of this update is already written
  });
  tweens.LocalMove(b, {2, 0, 0}, 0.45f).OnComplete([&] { journal.push_back("b"); });
  tweens.LocalMove(c, {3, 0, 0}, 0.1f).OnComplete([&] { journal.push_back("c"); });
  tweens.Update(0.5f, 0.5f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TweenFacilityTest, CallbacksMayChainKillAndThrowSafely) {
  std::vector<std::string> journal;
  SceneNode& n = scene.CreateObject("N").Node();
  SceneNode& m = scene.CreateObject("M").Node();
  TweenHandle victim;
  TweenHandle self;
  // First: throws after killing `victim`, which ends in the same update; its callback must not run.
  tweens.LocalMove(n, {1, 0, 0}, 0.1f).OnComplete([&] {
    journal.push_back("first");
    victim.Kill();
    throw std::runtime_error("boom");
  });
  victim = tweens.LocalMove(m, {1, 0, 0}, 0.1f).OnComplete([&] { journal.push_back("victim"); });
  // Third: kills itself (harmless) and chains the settle step, which starts at the next update.
  self = tweens.Scale(n, {1.5f, 1.5f, 1.5f}, 0.1f).OnComplete([&] {
    journal.push_back("swell");
    self.Kill();
    tweens.Scale(n, {1, 1, 1}, 0.25f).SetEase(Ease::OutBack).OnComplete([&] { journal.push_back("settle"); });
  });
  tweens.Update(0.1f, 0.1f);
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "swell"}));
  EXPECT_EQ(RuntimeErrorCount(), 1);
  EXPECT_EQ(n.LocalScale(), Vec3(1.5f));
  EXPECT_FALSE(victim.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 1u);
  Run(3);  // the settle step started at the update after its chain: 0.3 s covers its 0.25 s
  EXPECT_EQ(journal.back(), "settle");
  EXPECT_EQ(n.LocalScale(), Vec3(1.0f));
}

TEST_F(TweenFacilityTest, DestroyedTargetStopsSilently) {
  SceneObject& brick = scene.CreateObject("Brick");
  SceneObject& other = scene.CreateObject("Other");
  int callbacks = 0;
  tweens.LocalMove(brick.Node(), {5, 0, 0}, 0.2f).OnComplete([&] { ++callbacks; });
  // A callback of this update that destroys the next tween's target silences that tween too.
  tweens.LocalMove(other.Node(), {1, 0, 0}, 0.1f).OnComplete([&] { scene.Destroy(&brick); });
  tweens.Scale(brick.Node(), {2, 2, 2}, 0.1f).OnComplete([&] { ++callbacks; });
  tweens.Update(0.1f, 0.1f);
  const Vec3 frozen = brick.Node().LocalPosition();
  tweens.Update(0.1f, 0.1f);  // destroyed but not yet removed: already stopped
  EXPECT_EQ(brick.Node().LocalPosition(), frozen);
  scene.EndOfFrame(0.0f);
  Run(3);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenFacilityTest, KillAllByNodeAndByObject) {
  SceneObject& o = scene.CreateObject("O");
  SceneObject& keep = scene.CreateObject("Keep");
  bool called = false;
  tweens.LocalMove(o.Node(), {1, 0, 0}, 1.0f).OnComplete([&] { called = true; });
  tweens.Scale(o.Node(), {2, 2, 2}, 1.0f);
  TweenHandle kept = tweens.Scale(keep.Node(), {2, 2, 2}, 1.0f);
  EXPECT_EQ(tweens.KillAll(o.Node()), 2);
  tweens.LocalRotate(o.Node(), {0, 90, 0}, 1.0f);
  EXPECT_EQ(tweens.KillAll(o), 1);
  Run(20);
  EXPECT_FALSE(called);
  EXPECT_EQ(o.Node().LocalPosition(), Vec3(0.0f));
  EXPECT_EQ(keep.Node().LocalScale(), Vec3(2.0f));
  EXPECT_FALSE(kept.IsActive());  // finished
}

TEST_F(TweenFacilityTest, ScaledTweensFreezeAtTimeScaleZeroUnscaledOnesRun) {
  SceneNode& scaled = scene.CreateObject("S").Node();
  SceneNode& real = scene.CreateObject("U").Node();
  tweens.LocalMove(scaled, {1, 0, 0}, 0.5f);
  tweens.LocalMove(real, {1, 0, 0}, 0.5f).SetUnscaled();
  for (int i = 0; i < 10; ++i)
    tweens.Update(0.0f, 0.1f);
  EXPECT_EQ(scaled.LocalPosition(), Vec3(0.0f));
  EXPECT_EQ(real.LocalPosition(), Vec3(1, 0, 0));
}

TEST_F(TweenFacilityTest, HandlesOutliveTheirScene) {
  TweenHandle h;
  {
    Scene other;
    h = other.Tweens().Scale(other.CreateObject("X").Node(), {2, 2, 2}, 1.0f);
    EXPECT_TRUE(h.IsActive());
  }
  EXPECT_FALSE(h.IsActive());
  h.Kill();
  h.SetEase(Ease::Linear).OnComplete([] {});
}

TEST_F(TweenFacilityTest, ConvenienceAccessReachesTheObjectsScene) {
  SceneObject& o = scene.CreateObject("O");
  EXPECT_EQ(&TweensOf(o.Node()), &scene.Tweens());
  Scene templates(true);
  EXPECT_THROW(TweensOf(templates.CreateObject("T")), std::logic_error);
}

}  // namespace
