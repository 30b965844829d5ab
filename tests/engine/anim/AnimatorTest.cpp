#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Script.h"

using namespace engine;

namespace {

// Shared by the probes of every object, because the clips call methods by name and the tests hold
// no probe pointer. A test that counts in several rounds has to clear it between them.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Receives clip events; "Vanish" destroys its own object, as a death handler does.
class AnimEventProbe : public Script {
  BG_COMPONENT(AnimEventProbe, Script)

 public:
  void Hit() { Calls().push_back("Hit"); }
  void Early() { Calls().push_back("Early"); }
  void Late() { Calls().push_back("Late"); }
  void OnMiningHit() { Calls().push_back("OnMiningHit"); }
  void Punch() { Calls().push_back("Punch"); }
  void Death() { Calls().push_back("Death"); }
  void Vanish() {
    Calls().push_back("Vanish");
    // Destroy is called from inside the animation update, so the Animator is still walking its
    // events when its own object goes away.
    GetScene()->Destroy(&Object());
  }
};

}  // namespace

// The strings are what a clip's "method" is looked up by. A clip that names a method not listed
// here finds no receiver on the probe.
BG_REGISTER(AnimEventProbe, t.Method("Hit", &AnimEventProbe::Hit)
                                .Method("Early", &AnimEventProbe::Early)
                                .Method("Late", &AnimEventProbe::Late)
                                .Method("OnMiningHit", &AnimEventProbe::OnMiningHit)
                                .Method("Punch", &AnimEventProbe::Punch)
                                .Method("Death", &AnimEventProbe::Death)
                                .Method("Vanish", &AnimEventProbe::Vanish));

namespace {

// Two states holding ArmR still at 0 and at 90 degrees about x, a swing, a one-shot, and the
// transitions between them.
const char* kController = R"({
  "bools": [{"name": "IsWalk"}, {"name": "IsDeath"}],
  "floats": [{"name": "Pace", "default": 1}],
  "clips": [
    {"name": "Rest", "tracks": [{"node": "Body/ArmR", "rotation": [[0, 0, 0, 0]]}]},
    {"name": "Raised", "tracks": [{"node": "Body/ArmR", "rotation": [[0, 90, 0, 0]]}]},
    {"name": "Swing", "length": 1,
     "tracks": [{"node": "Body/ArmR", "rotation": [[0, 0, 0, 0], [1, 90, 0, 0]]},
                {"node": "LegL", "position": [[0, 0, 0, 0], [0.5, 0, 2, 0]]}],
     "events": [{"time": 0.5, "method": "Hit"}]},
    {"name": "Fall", "length": 1, "loop": false,
     "tracks": [{"node": "", "rotation": [[0, 0, 0, 0], [0.5, -90, 0, 0]]}],
     "events": [{"time": 1, "method": "Hit"}]}
  ],
  "states": [
    {"name": "Idle", "clip": "Rest"},
    {"name": "Up", "clip": "Raised"},
    {"name": "Swing", "clip": "Swing", "speedParameter": "Pace"},
    {"name": "Death", "clip": "Fall"}
  ],
  "transitions": [
    {"from": "any", "to": "Death", "when": ["IsDeath"]},
    {"from": "Idle", "to": "Up", "when": ["IsWalk"], "duration": 1},
    {"from": "Up", "to": "Idle", "when": ["!IsWalk"], "duration": 1},
    {"from": "Swing", "to": "Idle", "when": ["Pace < 0.5"]}
  ]
})";

// Compares rotations by the angle between them, in degrees, so the tests can state poses as Euler
// angles and allow a tolerance without comparing quaternion components.
float AngleTo(Quat q, Vec3 euler) { return AngleDegrees(q, EulerToQuat(euler)); }

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Calls().clear();
    // Time is global state; resetting it keeps one test's clock from leaking into the next.
    GetTime() = Time{};
    SetLogToStderr(false);
    // Only warnings are kept; lines of other levels are dropped, so tests that count warnings are
    // not disturbed by them.
    m_sink = AddLogSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    // The hierarchy mirrors the track paths in kController, which are relative to the animated
    // object: "Body/ArmR", "LegL", and the empty path for the object itself.
    hero = &scene.CreateObject("Hero");
    SceneObject& body = scene.CreateObject("Body", &hero->Node());
    arm = &scene.CreateObject("ArmR", &body.Node()).Node();
    leg = &scene.CreateObject("LegL", &hero->Node()).Node();
    hero->AddComponent<AnimEventProbe>();
  }
  void TearDown() override {
    // The sink captures this, so it must be gone before the fixture is destroyed.
    RemoveLogSink(m_sink);
    SetLogToStderr(true);
  }

  // Puts the Animator on the hero unless another object is given. The controller is assigned after
  // AddComponent, yet tests call Play and read the state name without a Run in between, so the
  // Animator must take the controller up on demand.
  Animator& MakeAnimator(const char* json = kController, SceneObject* on = nullptr) {
    auto& a = (on != nullptr ? on : hero)->AddComponent<Animator>();
    a.controller =
        AssetRef<AnimatorController>(AnimatorController::FromJson(Json::parse(json), "test.json"), "test");
    return a;
  }
  // Steps the animation system alone. End-of-frame work is not run, so an object destroyed during
  // a step stays in the scene until a test calls EndOfFrame.
  void Run(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i)
      scene.Animation().Update(dt);
  }

  Scene scene;
  // These three point into the scene, which owns the objects; they are valid only as long as it
  // is.
  SceneObject* hero = nullptr;
  SceneNode* arm = nullptr;
  SceneNode* leg = nullptr;
  std::vector<std::string> warnings;

 private:
  int m_sink = 0;
};

TEST_F(AnimatorTest, EventFiresOncePerPassAndScalesWithSpeed) {
  struct Case {
    const char* name;
    float pace;  // the state's speed parameter
    float animatorSpeed;
    float dt;
    int frames;
    size_t hits;
  };
  // 24 frames of 0.125 s make 3 s. "Hit" sits at 0.5 in a 1 s loop, so it is crossed at 0.5, 1.5
  // and 2.5: three hits. At double speed the play head covers 6 s and crosses it six times. A
  // single 3 s frame must find the same three.
  const Case cases[] = {
      {"three passes in small frames", 1.0f, 1.0f, 0.125f, 24, 3},
      {"state at double speed, twice as often", 2.0f, 1.0f, 0.125f, 24, 6},
      {"animator at double speed, twice as often", 1.0f, 2.0f, 0.125f, 24, 6},
      {"one long frame over three passes", 1.0f, 1.0f, 3.0f, 1, 3},
      {"stopped animator", 1.0f, 0.0f, 0.125f, 24, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calls().clear();
    // A new object per case starts with a play head at zero. The hero has a probe but no Animator
    // here, so it adds no calls.
    SceneObject& o = scene.CreateObject(c.name);
    o.AddComponent<AnimEventProbe>();
    Animator& a = MakeAnimator(kController, &o);
    a.Play("Swing");
    a.SetFloat("Pace", c.pace);
    a.speed = c.animatorSpeed;
    Run(c.dt, c.frames);
    EXPECT_EQ(Calls().size(), c.hits);
    EXPECT_TRUE(a.IsInState("Swing"));
    scene.Destroy(&o);
    // Carries out the removal that Destroy only requested, so the next case starts without this
    // object.
    scene.EndOfFrame(0.0f);
  }
}

// A step covers its start but not its end, so an event lying exactly on a frame boundary belongs
// to the following frame and cannot fire twice. Steps of 0.125 are exact in binary, which lets the
// play head land on 0.5 and 1.5 without rounding.
TEST_F(AnimatorTest, EventFiresInTheFrameThatCrossesItsTime) {
  Animator& a = MakeAnimator();
  a.Play("Swing");
  Run(0.125f, 4);  // play head at 0.5, not past it: [0, 0.5)
  EXPECT_TRUE(Calls().empty());
  Run(0.125f);
  EXPECT_EQ(Calls().size(), 1u);
  Run(0.125f, 7);  // up to 1.5, exclusive
  EXPECT_EQ(Calls().size(), 1u);
  Run(0.125f);
  EXPECT_EQ(Calls().size(), 2u);
}

// The events are listed late one first, so firing in list order would fail. The clip gives no
// length and repeats after 1 s.
TEST_F(AnimatorTest, LongFrameFiresEveryCrossingInPlayOrder) {
  Animator& a = MakeAnimator(R"({
    "clips": [{"name": "C", "events": [{"time": 0.7, "method": "Late"}, {"time": 0.2, "method": "Early"}]}],
    "states": [{"name": "S", "clip": "C"}]})");
  Run(0.1f);  // 0.1: nothing yet
  Run(2.0f);  // 0.1 .. 2.1 crosses 0.2, 0.7, 1.2, 1.7
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Early", "Late", "Early", "Late"}));
  // For a looping clip the normalized time keeps counting passes instead of wrapping to 0.1.
  EXPECT_NEAR(a.NormalizedTime(), 2.1f, 1e-5f);
}

TEST_F(AnimatorTest, HandlerThatDestroysItsObjectStopsTheRestOfTheFrame) {
  MakeAnimator(R"({
    "clips": [{"name": "C", "events": [{"time": 0.5, "method": "Vanish"}]}],
    "states": [{"name": "S", "clip": "C"}]})");
  // Crosses the event at 0.5, 1.5 and 2.5, but the first call destroys the object, so the other
  // two crossings must be dropped.
  Run(3.0f);
  Run(1.0f);  // the object is destroyed (removal waits for the end of the frame): it no longer animates
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Vanish"}));
}

TEST_F(AnimatorTest, TransitionsFollowParameters) {
  Animator& a = MakeAnimator();
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  Run(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Idle");

  a.SetBool("IsWalk", true);
  EXPECT_EQ(a.CurrentStateName(), "Idle");  // decided at the next step
  Run(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Up");
  EXPECT_TRUE(a.IsInTransition());

  // The fade to "Up" takes 1 s and has only just begun; a transition may still start from a state
  // that is fading in.
  a.SetBool("IsWalk", false);
  Run(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Idle");

  a.SetBool("IsDeath", true);  // from any state
  Run(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Death");
  Run(0.1f, 5);
  EXPECT_EQ(a.CurrentStateName(), "Death");  // an "any" transition does not restart its own target

  a.Play("Swing");
  // Cleared before the next step, because the "any" transition would otherwise pull "Swing"
  // straight back to "Death".
  a.SetBool("IsDeath", false);
  a.SetFloat("Pace", 0.2f);  // float comparison
  Run(0.1f);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
}

// "Go" is true from the start, so only the exit time holds the transition back. It is counted in
// passes, not seconds: 1 means the full 2 s of clip A.
TEST_F(AnimatorTest, ExitTimeWaitsForTheFromState) {
  Animator& a = MakeAnimator(R"({
    "bools": [{"name": "Go", "default": true}],
    "clips": [{"name": "A", "length": 2}, {"name": "B"}],
    "states": [{"name": "A", "clip": "A"}, {"name": "B", "clip": "B"}],
    "transitions": [{"from": "A", "to": "B", "when": ["Go"], "exitTime": 1}]})");
  Run(1.0f);  // half a pass of A
  EXPECT_TRUE(a.IsInState("A"));
  Run(1.0f);  // A completes its pass
  // The play head has just reached the end of the pass; the extra step leaves open which of the
  // two updates takes the transition.
  Run(0.1f);
  EXPECT_TRUE(a.IsInState("B"));
}

TEST_F(AnimatorTest, PlayJumpsAtOnceWithoutBlending) {
  Animator& a = MakeAnimator();
  a.SetBool("IsWalk", true);
  Run(0.5f);  // halfway through the 1 s crossfade to Up
  ASSERT_TRUE(a.IsInTransition());

  // The start offset is in passes. Fall reaches its last key, -90, at 0.5, so its full pose should
  // show at once, while a leftover blend would show in the arm.
  a.Play("Death", 0.5f);
  EXPECT_EQ(a.CurrentStateName(), "Death");
  EXPECT_FLOAT_EQ(a.NormalizedTime(), 0.5f);
  EXPECT_FALSE(a.IsInTransition());
  // A zero step writes the pose to the nodes without moving the play head.
  Run(0.0f);
  EXPECT_LT(AngleTo(hero->Node().LocalRotation(), {-90, 0, 0}), 1e-3f);  // Death's pose, unblended
  EXPECT_LT(AngleTo(arm->LocalRotation(), {0, 0, 0}), 1e-3f);            // Death leaves the arm at rest
}

// The event lies at time 1, the very end of the clip. Since a one-shot stops there, the end has to
// count as crossed, and just once although later frames stay on it.
TEST_F(AnimatorTest, OneShotClampsAtItsEndAndFiresItsEndEventOnce) {
  Animator& a = MakeAnimator();
  a.Play("Death");
  Run(0.25f);
  // Halfway to the key at 0.5, hence half of -90.
  EXPECT_LT(AngleTo(hero->Node().LocalRotation(), {-45, 0, 0}), 1e-3f);
  EXPECT_TRUE(Calls().empty());
  Run(0.6f, 3);
  EXPECT_FLOAT_EQ(a.NormalizedTime(), 1.0f);
  EXPECT_LT(AngleTo(hero->Node().LocalRotation(), {-90, 0, 0}), 1e-3f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Hit"}));
  a.Play("Death");  // replaying starts it over
  // One step longer than the clip still fires the end event a single time, bringing the total to
  // two.
  Run(2.0f);
  EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(AnimatorTest, PoseReachesTheNamedNodes) {
  Animator& a = MakeAnimator();
  leg->SetLocalScale({2, 2, 2});
  a.Play("Swing");
  // A quarter into the clip: the arm is at 0.25 of 90, or 22.5 degrees, while the leg's keys end
  // at 0.5, so it is halfway to 2.
  Run(0.25f);
  EXPECT_LT(AngleTo(arm->LocalRotation(), {22.5f, 0, 0}), 1e-3f);  // slerp between the keys
  EXPECT_NEAR(leg->LocalPosition().y, 1.0f, 1e-5f);                // lerp between the keys
  EXPECT_EQ(leg->LocalScale(), Vec3(2.0f));                        // not animated: untouched
  Run(0.5f);
  EXPECT_NEAR(leg->LocalPosition().y, 2.0f, 1e-5f);  // held after the last key
  a.Play("Idle");
  Run(0.1f);
  EXPECT_EQ(leg->LocalPosition(), Vec3(0.0f));  // a clip without the channel returns it to rest
}

TEST_F(AnimatorTest, RotationKeysTakeTheShorterArc) {
  // 170 and -170 are 20 degrees apart through 180, not 340 through 0.
  MakeAnimator(R"({
    "clips": [{"name": "C", "tracks": [{"node": "Body/ArmR", "rotation": [[0, 0, 170, 0], [1, 0, -170, 0]]}]}],
    "states": [{"name": "S", "clip": "C"}]})");
  // A quarter of the 20 degree arc is 5, giving 175. The long way round would give 170 - 85 = 85.
  Run(0.25f);
  EXPECT_LT(AngleTo(arm->LocalRotation(), {0, 175, 0}), 1e-2f);
  Run(0.25f);
  EXPECT_LT(AngleTo(arm->LocalRotation(), {0, 180, 0}), 1e-2f);
}

TEST_F(AnimatorTest, RelativeClipKeysOffsetsFromTheRestPose) {
  // Moved before the Animator exists, so this placement is the rest pose the offsets build on.
  arm->SetLocalPosition({0.5f, 1.5f, 0});
  arm->SetLocalEuler({0, 90, 0});
  MakeAnimator(R"({
    "clips": [{"name": "C", "relative": true,
               "tracks": [{"node": "Body/ArmR", "rotation": [[0, 30, 0, 0]], "position": [[0, 0, 0.25, 0]]}]}],
    "states": [{"name": "S", "clip": "C"}]})");
  Run(0.1f);
  // Rest times key, in that order, turns the arm about its own axes at rest. The reverse product
  // is a different rotation here, so the test tells the two apart.
  EXPECT_LT(AngleDegrees(arm->LocalRotation(), EulerToQuat({0, 90, 0}) * EulerToQuat({30, 0, 0})), 1e-3f);
  EXPECT_NEAR(arm->LocalPosition().y, 1.75f, 1e-5f);
  EXPECT_NEAR(arm->LocalPosition().x, 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, FiguresAtOneTimeShareTheSampleButKeepTheirOwnRestPose) {
  // Two figures playing one relative clip in step: the second's arm rests turned about y.
  const char* controller = R"({
    "clips": [{"name": "C", "relative": true, "length": 1,
               "tracks": [{"node": "Body/ArmR", "rotation": [[0, 0, 0, 0], [1, 90, 0, 0]]}]}],
    "states": [{"name": "S", "clip": "C"}]})";
  SceneObject& other = scene.CreateObject("Other");
  SceneObject& otherBody = scene.CreateObject("Body", &other.Node());
  SceneNode& otherArm = scene.CreateObject("ArmR", &otherBody.Node()).Node();
  otherArm.SetLocalEuler({0, 90, 0});
  MakeAnimator(controller);
  MakeAnimator(controller, &other);
  Run(0.25f);
  EXPECT_LT(AngleTo(arm->LocalRotation(), {22.5f, 0, 0}), 1e-3f);
  EXPECT_LT(AngleDegrees(otherArm.LocalRotation(), EulerToQuat({0, 90, 0}) * EulerToQuat({22.5f, 0, 0})),
            1e-3f);
  // A play head between two sample buckets is posed from the nearer one: off by at most half a bucket.
  Run(0.001f);
  EXPECT_LT(AngleTo(arm->LocalRotation(), {22.59f, 0, 0}),
            90.0f * 0.5f / PoseSamples::kBucketsPerSecond + 1e-3f);
}

TEST_F(AnimatorTest, FiguresOutOfTheCamerasSightKeepTheirPoseButNotTheirTime) {
  SceneObject& eye = scene.CreateObject("Camera");
  eye.AddComponent<Camera>();  // at the origin, looking along +z
  hero->Node().SetPosition({0, 0, -50});
  Animator& a = MakeAnimator();
  a.Play("Swing");
  Run(0.25f, 3);  // behind the camera: the arm stays at rest, the clip's event still fires
  EXPECT_LT(AngleTo(arm->LocalRotation(), {0, 0, 0}), 1e-3f);
  EXPECT_EQ(Calls(), std::vector<std::string>{"Hit"});
  EXPECT_NEAR(a.NormalizedTime(), 0.75f, 1e-5f);
  hero->Node().SetPosition({0, 0, 10});
  Run(0.25f);                                                  // in sight again: posed at once, at its time
  EXPECT_LT(AngleTo(arm->LocalRotation(), {0, 0, 0}), 1e-3f);  // the loop's start
  Run(0.25f);
  EXPECT_LT(AngleTo(arm->LocalRotation(), {22.5f, 0, 0}), 1e-3f);
  // Just outside the view, within the margin, still counts as in sight (a figure reaching into it).
  hero->Node().SetPosition({0, 0, -AnimationSystem::kOutOfSightMargin * 0.5f});
  Run(0.25f);
  EXPECT_LT(AngleTo(arm->LocalRotation(), {45.0f, 0, 0}), 1e-3f);
}

TEST_F(AnimatorTest, CrossfadeBlendsThePosesOverItsDuration) {
  Animator& a = MakeAnimator();
  Run(0.1f);
  a.SetBool("IsWalk", true);
  // "Rest" and "Raised" hold the arm still at 0 and 90, so its angle shows the blend weight
  // directly: 0.5 s of the 1 s fade gives 45, 0.75 s gives 67.5.
  Run(0.5f);
  EXPECT_LT(AngleTo(arm->LocalRotation(), {45, 0, 0}), 1e-3f);
  Run(0.25f);
  EXPECT_LT(AngleTo(arm->LocalRotation(), {67.5f, 0, 0}), 1e-3f);
  Run(0.25f);
  EXPECT_FALSE(a.IsInTransition());
  EXPECT_LT(AngleTo(arm->LocalRotation(), {90, 0, 0}), 1e-3f);

  // Turning back halfway starts the new fade from the pose shown, not from the other state.
  a.SetBool("IsWalk", false);
  Run(0.5f);  // Up → Idle, at 45
  a.SetBool("IsWalk", true);
  Run(0.5f);  // from the frozen 45 towards 90: 67.5
  // A fade that started from Idle's own 0 degrees would show 45 here.
  EXPECT_LT(AngleTo(arm->LocalRotation(), {67.5f, 0, 0}), 1e-3f);
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedOnceNotThrown) {
  Animator& a = MakeAnimator();
  EXPECT_NO_THROW(a.SetBool("IsRunning", true));
  a.SetBool("IsRunning", false);
  EXPECT_FALSE(a.GetBool("IsRunning"));
  a.SetFloat("IsWalk", 1.0f);  // exists, but as a bool
  EXPECT_FALSE(a.GetBool("IsWalk"));
  a.Play("Dance");
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  // Three uses of "IsRunning", the bool set as a float and the unknown state: one warning for each
  // distinct mistake, not one per call.
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("IsRunning"), std::string::npos);
  EXPECT_NE(warnings[0].find("Hero"), std::string::npos);
  EXPECT_NE(warnings[2].find("Dance"), std::string::npos);

  // Without a controller the calls must be harmless, the state name is empty, and a step over the
  // object must do nothing.
  Animator& bare = scene.CreateObject("Bare").AddComponent<Animator>();
  EXPECT_NO_THROW(bare.SetBool("IsWalk", true));
  EXPECT_EQ(bare.CurrentStateName(), "");
  Run(0.1f);
}

TEST_F(AnimatorTest, MissingNodeOrReceiverIsLoggedAndTheRestStillAnimates) {
  SceneObject& other = scene.CreateObject("Other");
  SceneObject& otherBody = scene.CreateObject("Body", &other.Node());
  SceneNode& otherArm = scene.CreateObject("ArmR", &otherBody.Node()).Node();
  auto& a = other.AddComponent<Animator>();  // no LegL and no script with Hit
  a.controller =
      AssetRef<AnimatorController>(AnimatorController::FromJson(Json::parse(kController), "t.json"), "t");
  a.Play("Swing");
  Run(0.25f, 8);
  EXPECT_LT(AngleTo(otherArm.LocalRotation(), {0, 0, 0}), 1e-3f);  // 8 × 0.25 = two whole passes
  // Two passes cross "Hit" twice, at 0.5 and 1.5, and the missing node is met in every frame, so
  // logging per occurrence would give more than two lines.
  EXPECT_EQ(warnings.size(), 2u);                                  // the node once, the receiver once
}

TEST_F(AnimatorTest, BadControllersAreRejectedWithTheirLocation) {
  struct Case {
    const char* json;
    const char* where;
  };
  // Each document breaks one rule, and the path, counted from zero, points at the offending value.
  // The key at 1.5 and the event at 2 lie beyond the default length of 1; "B > 1" compares a bool
  // with a number.
  const Case cases[] = {
      {R"({"clips": [{"name": "C"}], "states": [{"name": "S", "clip": "Nope"}]})", "/states/0/clip"},
      {R"({"clips": [{"name": "C", "tracks": [{"node": "A", "rotation": [[1.5, 0, 0, 0]]}]}],
           "states": [{"name": "S", "clip": "C"}]})",
       "/clips/0/tracks/0/rotation/0"},
      {R"({"clips": [{"name": "C", "events": [{"time": 2, "method": "M"}]}], "states": [{"name": "S", "clip": "C"}]})",
       "/clips/0/events/0/time"},
      {R"({"bools": [{"name": "B"}], "clips": [{"name": "C"}], "states": [{"name": "S", "clip": "C"}],
           "transitions": [{"from": "any", "to": "S", "when": ["B > 1"]}]})",
       "/transitions/0/when/0"},
      {R"({"clips": [{"name": "C"}], "states": [{"name": "S", "clip": "C", "speedParameter": "Fast"}]})",
       "/states/0/speedParameter"},
      {R"({"clips": [{"name": "C"}], "states": [{"name": "S", "clip": "C"}], "transitions": [{"from": "S", "to": "S"}]})",
       "/transitions/0"},
      {R"({"clips": [{"name": "C"}], "states": []})", "/states"},
      {R"({"clips": [{"name": "C", "length": 0}], "states": [{"name": "S", "clip": "C"}]})",
       "/clips/0/length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      AnimatorController::FromJson(Json::parse(c.json), "bad.json");
      // Reached only when nothing was thrown; without it an accepted document would pass silently.
      ADD_FAILURE() << "accepted";
    } catch (const LoadError& e) {
      // The colon after the path makes the match exact: without it "/transitions/0" would also be
      // found in "/transitions/0/when/0".
      EXPECT_NE(std::string(e.what()).find(std::string("bad.json: ") + c.where + ":"), std::string::npos)
          << e.what();
    }
  }
}

// ---- the game's controllers -------------------------------------------------------------------

class GameControllerTest : public AnimatorTest {
 protected:
  // A blocky figure with the node names both controllers animate, its Animator loaded from a scene
  // document the way the game's scenes carry it.
  Animator& LoadFigure(const char* controllerName) {
    Json doc = Json::parse(R"({"objects": [{"name": "Figure", "children": [
        {"name": "Body", "children": [{"name": "Head"}, {"name": "ArmL"},
                                      {"name": "ArmR", "children": [{"name": "Pickaxe"}]}]},
        {"name": "LegL"}, {"name": "LegR"}]}]})");
    // The probe goes on the figure itself because the clips' events need a receiver there; without
    // one they would be logged as warnings, which two of the tests below forbid.
    doc["objects"][0]["components"] =
        Json::array({{{"type", "Animator"}, {"controller", controllerName}}, {{"type", "AnimEventProbe"}}});
    LoadObjectsInto(scene, doc, "figure.json");
    figure = scene.Find("Figure");
    return *figure->GetComponent<Animator>();
  }
  // Null until LoadFigure has run; owned by the scene.
  SceneObject* figure = nullptr;
};

TEST_F(GameControllerTest, CharacterStatesFollowTheGameParameters) {
  Animator& a = LoadFigure("anim/Player");
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(a.GetFloat("MiningSpeed"), 1.0f);
  struct Step {
    bool walk, full, attack;
    const char* state;
  };
  // The rows run in order on one Animator, so each also tests the way out of the state before it.
  // Walking wins over attacking, and attacking wins over carrying: walk with attack stays "Walk",
  // full with attack gives "Mine".
  const Step steps[] = {
      {true, false, false, "Walk"},  {true, true, false, "CarryWalk"}, {false, true, false, "CarryIdle"},
      {false, false, true, "Mine"},  {false, true, true, "Mine"},      {true, false, true, "Walk"},
      {false, false, false, "Idle"},
  };
  for (const Step& s : steps) {
    a.SetBool("IsWalk", s.walk);
    a.SetBool("IsFull", s.full);
    a.SetBool("IsAttack", s.attack);
    Run(0.5f);
    EXPECT_EQ(a.CurrentStateName(), s.state) << s.walk << s.full << s.attack;
  }
  // The message is evaluated only on failure, so front() is never called on an empty list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(GameControllerTest, CharacterWalkSwingsLegsAgainstArms) {
  Animator& a = LoadFigure("anim/Player");
  a.SetBool("IsWalk", true);
  Run(0.5f);  // crossfade done
  const SceneNode& body = *figure->Node().Find("Body");
  float widest = 0.0f;
  for (int i = 0; i < 40; ++i) {
    Run(0.02f);
    const float legL = QuatToEuler(figure->Node().Find("LegL")->LocalRotation()).x;
    const float armL = QuatToEuler(body.Find("ArmL")->LocalRotation()).x;
    // Folds angles above 180 to negative ones, 350 becoming -10, so that the sign tells forward
    // from backward swing.
    const float l = legL > 180 ? legL - 360 : legL;
    const float r = armL > 180 ? armL - 360 : armL;
    EXPECT_LE(l * r, 0.0f);  // left arm swings opposite the left leg
    widest = std::max(widest, std::abs(l));
  }
  // The 40 samples are 20 ms apart and can miss the exact peak, hence the wide tolerance.
  EXPECT_NEAR(widest, 30.0f, 3.0f);
}

TEST_F(GameControllerTest, MiningBlowsFollowMiningSpeed) {
  Animator& a = LoadFigure("anim/Player");
  a.SetBool("IsAttack", true);
  // Lets the Animator enter "Mine" first, so the blows are counted in the mining state from the
  // first frame.
  Run(0.5f);
  ASSERT_TRUE(a.IsInState("Mine"));
  const float paces[] = {1.0f, 2.0f};
  std::vector<size_t> counts;
  for (float pace : paces) {
    a.SetFloat("MiningSpeed", pace);
    Calls().clear();
    Run(0.02f, 500);  // 10 s
    counts.push_back(static_cast<size_t>(std::count(Calls().begin(), Calls().end(), "OnMiningHit")));
    EXPECT_EQ(counts.back(), Calls().size());
  }
  EXPECT_GT(counts[0], 0u);
  // The second window starts wherever the first left the play head, so it may hold one blow more
  // or less than exactly double.
  EXPECT_NEAR(static_cast<double>(counts[1]), 2.0 * static_cast<double>(counts[0]), 1.0);
}

TEST_F(GameControllerTest, EnemyPunchesWalksAndDies) {
  Animator& a = LoadFigure("anim/Enemy");
  EXPECT_EQ(a.CurrentStateName(), "Run");  // fresh enemies walk without being told
  EXPECT_TRUE(a.GetBool("IsWalk"));
  EXPECT_FLOAT_EQ(a.GetFloat("AnimSpeed"), 1.0f);

  // At the wall: stop, then one blow. The blow's event is where the game clears "IsPunch".
  a.SetBool("IsWalk", false);
  a.SetBool("IsPunch", true);
  Run(0.02f);
  EXPECT_EQ(a.CurrentStateName(), "Attack");
  // Stops at the first event, so the flag can be cleared right after the blow as the game does;
  // the bound of 200 frames, 4 s, keeps a clip without the event from looping forever.
  for (int i = 0; i < 200 && Calls().empty(); ++i)
    Run(0.02f);
  ASSERT_EQ(Calls(), (std::vector<std::string>{"Punch"}));
  a.SetBool("IsPunch", false);
  Run(0.02f, 100);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  // Two more seconds without the flag must not bring a second blow.
  EXPECT_EQ(Calls().size(), 1u);

  // A chasing enemy punches too, and walks on after the blow.
  a.SetBool("IsWalk", true);
  a.SetBool("IsPunch", true);
  Run(0.02f, 100);
  a.SetBool("IsPunch", false);
  Run(0.02f, 100);
  EXPECT_EQ(a.CurrentStateName(), "Run");

  // The death object plays "Death" at once; it does not loop and raises "Death" once at its end.
  Calls().clear();
  a.Play("Death");
  // 6 s of frames: a looping clip would show a normalized time other than 1 or raise the event
  // again.
  Run(0.02f, 300);
  EXPECT_EQ(a.CurrentStateName(), "Death");
  EXPECT_FLOAT_EQ(a.NormalizedTime(), 1.0f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Death"}));
  // Lying on its back: the figure's up now points backwards.
  EXPECT_LT(figure->Node().Up().z, -0.9f);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace
