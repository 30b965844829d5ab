/*
 * Checks the player-side systems one at a time on a small hand-built scene, then walks the main
 * map through the rule harness. The fixture puts the character and its backpack on two separate
 * entities whose components point into the scene. A test sets stick input or component fields,
 * calls a system directly or through a group, and reads the outcome from the node, body, animator,
 * bar or world. Groups are filled and initialised before they run, and the frame length comes from
 * the shared time object, which the tests overwrite.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "ecs/Ecs.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiElements.h"
#include "game/frame/SceneData.h"
#include "game/frame/TimerSystem.h"
#include "game/player/CameraMoveComponent.h"
#include "game/player/CameraMoveSystem.h"
#include "game/player/JoystickMovement.h"
#include "game/player/LookAtCameraComponent.h"
#include "game/player/LookAtCameraSystem.h"
#include "game/player/PlayerAnimationSystem.h"
#include "game/player/PlayerMoveSystem.h"
#include "game/player/PlayerRegenerationSystem.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace engine;
using namespace Client;

namespace {

// A joystick whose input the test sets directly (the touch math has its own tests).
class TestStick : public JoystickMovement {
 public:
  // Writes the inherited input vector directly, so a test needs neither pointer events nor a
  // laid-out ring and knob.
  void Set(Vec2 v) { m_inputVector = v; }
};

// The character with its node, body, animator, bar, stick and backpack, as the scene authors them.
class PlayerFixture : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Passed to the direct MovePlayer calls. The tests that depend on the cooldown set their own
    // longer step.
    GetTime().deltaTime = 0.1f;
    SceneObject& player = scene.CreateObject("Player");
    body = &player.AddComponent<RigidBody>();
    body->useGravity = false;
    animator = &player.AddComponent<Animator>();
    SceneObject& bar = scene.CreateObject("HealthBar", &player.Node());
    barImage = &bar.AddComponent<Image>();
    stick = &scene.CreateObject("Joystick").AddComponent<TestStick>();
    node = &player.Node();

    PlayerMoveComponent c;
    c.CurrentHealth = 10.0f;
    c.HealthImage = barImage;
    c.HealthObject = &bar;
    c.Transform = node;
    c.Rigidbody = body;
    c.Animator = animator;
    c.JoystickMovement = stick;
    c.MoveSpeed = 4.0f;
    c.RotateSpeed = 10.0f;
    c.MiningSpeed = 1.5f;
    playerEntity = world.NewEntity();
    world.Add<PlayerMoveComponent>(playerEntity, c);
    CooldownComponent cd;
    cd.CooldownTime = 2.0f;
    // Starts a full period away from healing; the frame counts in the regeneration tests are
    // reckoned from this 2.0.
    cd.CurrentValue = 2.0f;
    world.Add<CooldownComponent>(playerEntity, cd);
    backpackEntity = world.NewEntity();
    PlayerBackpackController backpack;
    backpack.MaxBricks = 3;  // empty, with room
    world.Add<PlayerBackpackController>(backpackEntity, backpack);
  }
  // Looks the component up on every call, so a test reads the live value after each run and keeps
  // no reference across changes to the world.
  PlayerMoveComponent& Player() { return world.Get<PlayerMoveComponent>(playerEntity); }
  CooldownComponent& Cooldown() { return world.Get<CooldownComponent>(playerEntity); }

  // Declared before the world and so destroyed after it: the scene pointers held by the components
  // outlive the components themselves.
  Scene scene;
  ecs::World world;
  RigidBody* body = nullptr;
  Animator* animator = nullptr;
  Image* barImage = nullptr;
  TestStick* stick = nullptr;
  SceneNode* node = nullptr;
  ecs::Entity playerEntity;
  ecs::Entity backpackEntity;
};

// Makes the backpack exactly full, three bricks against a capacity of three. The brick nodes are
// created in the given scene, which must outlive their use in the backpack.
void FillBackpack(Scene& scene, PlayerBackpackController& backpack) {
  backpack.MaxBricks = 3;
  for (int i = 0; i < 3; ++i)
    backpack.Push(&scene.CreateObject("Brick").Node());
}

// Unsigned angle between two directions, 0 to 180. Rounding can push the dot product of unit
// vectors just past 1, where acos yields NaN, hence the clamp. Neither vector may be zero, because
// normalising divides by the length.
float Degrees(Vec3 a, Vec3 b) {
  return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

TEST_F(PlayerFixture, MovementFollowsTheStick) {
  struct Case {
    Vec2 input;
    Vec3 velocity;
  };
  const Case cases[] = {
      {{0, 0}, {0, 0, 0}},     // idle: stops at once
      {{0, 1}, {0, 0, 4}},     // straight up on the screen: world +z at full speed
      {{0.5f, 0}, {2, 0, 0}},  // half-way to the right: half speed
  };
  for (const Case& c : cases) {
    body->SetVelocity({3, -2, 1});  // stale velocity, vertical part included, is replaced
    stick->Set(c.input);
    PlayerMoveSystem::MovePlayer(Player(), GetTime().deltaTime);
    // Exact equality works because 4 × 0.5 and 4 × 1 have no rounding error in binary floats.
    EXPECT_EQ(body->Velocity(), c.velocity);
  }
}

TEST_F(PlayerFixture, IdleStickKeepsTheFacing) {
  // A start away from zero, so that a reset to the default facing would show up as a 30 degree
  // difference.
  node->SetEuler({0, 30, 0});
  const Quat before = node->Rotation();
  stick->Set({0, 0});
  PlayerMoveSystem::MovePlayer(Player(), GetTime().deltaTime);
  EXPECT_LT(AngleDegrees(before, node->Rotation()), 1e-3f);
}

TEST_F(PlayerFixture, ReversalTurnsOverSeveralFrames) {
  // RotateSpeed × dt = 1: each frame the character reaches its target, at most a radian away.
  stick->Set({0, -1});
  int frames = 0;
  float previous = 0.0f;
  // Ends within half a degree of facing backwards; the cap of 20 keeps a turn that never converges
  // from looping forever.
  while (Degrees(node->Forward(), {0, 0, -1}) > 0.5f && frames < 20) {
    PlayerMoveSystem::MovePlayer(Player(), GetTime().deltaTime);
    const float turned = Degrees(node->Forward(), {0, 0, 1});
    EXPECT_LE(turned - previous, 57.3f + 0.1f);
    previous = turned;
    ++frames;
  }
  // Three frames cover at most 171.9 degrees, short of the 179.5 that ends the loop, so a fourth
  // is needed.
  EXPECT_GE(frames, 4);  // 180 degrees at most 57.3 a frame
  EXPECT_LT(frames, 20);
  EXPECT_NEAR(node->Forward().y, 0.0f, 1e-4f);  // stays upright
}

TEST_F(PlayerFixture, RegenerationHealsOncePerPeriodAndHidesTheBarAtFull) {
  ecs::Systems group(world);
  // The group gets a pointer to the time object, so the deltaTime set after Init is still the one
  // its systems see.
  group.Inject(&GetTime());
  // Order matters: healing looks at the cooldown before the timer lowers it. From 2.0 in steps of
  // 0.5 it reaches 0 at the end of frame 4, and the heal follows in frame 5.
  group.Add<PlayerRegenerationSystem>();
  group.Add<TimerSystem>();
  group.Init();
  Player().CurrentHealth = 7.0f;
  barImage->SetFillAmount(0.7f);
  GetTime().deltaTime = 0.5f;
  std::vector<float> healthAt;
  for (int frame = 1; frame <= 16; ++frame) {  // 8 s: healing is due at 2, 4, 6 s (+ one frame's lag)
    group.Run();
    // Index n holds the health after frame n + 1, so healing in frames 5, 9 and 13 shows at 4, 8
    // and 12.
    healthAt.push_back(Player().CurrentHealth);
  }
  EXPECT_FLOAT_EQ(healthAt[4], 8.0f);  // the cooldown ran out in frame 4; healed in frame 5
  EXPECT_FLOAT_EQ(healthAt[8], 9.0f);
  EXPECT_FLOAT_EQ(healthAt[12], 10.0f);
  EXPECT_FLOAT_EQ(healthAt[15], 10.0f);
  EXPECT_FLOAT_EQ(barImage->FillAmount(), 1.0f);
  EXPECT_FALSE(barImage->Object().ActiveSelf());
  group.Run();  // frame 17: due again at full health: nothing to heal, but the period restarts
  EXPECT_FLOAT_EQ(Player().CurrentHealth, 10.0f);
  // Restarted at 2.0, then lowered by 0.5 by the timer later in the same run.
  EXPECT_FLOAT_EQ(Cooldown().CurrentValue, 1.5f);
}

TEST_F(PlayerFixture, NoHealingWhileDown) {
  ecs::Systems group(world);
  group.Inject(&GetTime());
  group.Add<PlayerRegenerationSystem>();
  group.Add<TimerSystem>();
  group.Init();
  Player().CurrentHealth = 3.0f;
  Player().IsDead = true;
  GetTime().deltaTime = 1.0f;
  for (int i = 0; i < 6; ++i)
    group.Run();
  EXPECT_FLOAT_EQ(Player().CurrentHealth, 3.0f);
  // 2.0 less six steps of 1.0: the timer neither stops at zero nor cares that the character is
  // down.
  EXPECT_FLOAT_EQ(Cooldown().CurrentValue, -4.0f);  // not restarted: keeps counting down
}

TEST_F(PlayerFixture, AnimationParametersFollowStickBackpackAndMiningSpeed) {
  animator->controller =
      AssetRef<AnimatorController>(Assets::Instance().Get<AnimatorController>("anim/Player"), "anim/Player");
  ecs::Systems group(world);
  group.Add<PlayerAnimationSystem>();
  group.Init();
  stick->Set({0, 0});  // pressed, not dragged
  group.Run();
  EXPECT_FALSE(animator->GetBool("IsWalk"));
  EXPECT_FALSE(animator->GetBool("IsFull"));
  EXPECT_FLOAT_EQ(animator->GetFloat("MiningSpeed"), 1.5f);
  // A push far below full deflection already counts as walking.
  stick->Set({0.2f, 0.1f});
  // The bricks go to the other entity: the character's IsFull flag is driven by a component that
  // is not its own.
  FillBackpack(scene, world.Get<PlayerBackpackController>(backpackEntity));
  group.Run();
  EXPECT_TRUE(animator->GetBool("IsWalk"));
  EXPECT_TRUE(animator->GetBool("IsFull"));  // full while walking
}

TEST_F(PlayerFixture, CameraSitsAtTargetPlusOffsetExactly) {
  SceneObject& cam = scene.CreateObject("Camera");
  CameraMoveComponent rig;
  rig.Transform = &cam.Node();
  rig.Target = node;
  rig.Offset = {0, 12, -7};
  world.Add<CameraMoveComponent>(world.NewEntity(), rig);
  ecs::Systems group(world);
  group.Add<CameraMoveSystem>();
  group.Init();
  node->SetPosition({2.5f, 0, 3});
  group.Run();
  // Target (2.5, 0, 3) plus offset (0, 12, -7), reached in a single run: the camera does not ease
  // towards its place.
  EXPECT_EQ(cam.Node().Position(), Vec3(2.5f, 12, -4));
  node->SetPosition(node->Position() + Vec3(1, 0, 2));
  group.Run();
  EXPECT_EQ(cam.Node().Position(), Vec3(3.5f, 12, -2));
}

TEST_F(PlayerFixture, LabelsKeepTheirAngleAndDieWithTheirNode) {
  SceneObject& parent = scene.CreateObject("Pad");
  SceneObject& label = scene.CreateObject("Label", &parent.Node());
  SceneObject& doomed = scene.CreateObject("Doomed");
  const ecs::Entity labelEntity = world.NewEntity();
  world.Add<LookAtCameraComponent>(labelEntity, LookAtCameraComponent{{}, &label.Node()});
  const ecs::Entity doomedEntity = world.NewEntity();
  world.Add<LookAtCameraComponent>(doomedEntity, LookAtCameraComponent{{}, &doomed.Node()});
  // With a second component on the entity, the last check shows that the whole entity is removed
  // and not merely its label component.
  world.Add<CooldownComponent>(doomedEntity, CooldownComponent{});
  ecs::Systems group(world);
  group.Add<LookAtCameraSystem>(Vec3(60, 0, 0));
  group.Init();
  // Turning the parent would carry the child along; the label's world rotation must come out the
  // same each time.
  for (float yaw : {0.0f, 45.0f, 170.0f}) {
    parent.Node().SetEuler({0, yaw, 0});
    group.Run();
    EXPECT_LT(AngleDegrees(label.Node().Rotation(), EulerToQuat({60, 0, 0})), 1e-3f);
  }
  // The node's end does not reach the world by itself: the entity outlives both calls and goes in
  // the system's next run.
  scene.Destroy(&doomed);
  scene.EndOfFrame(0.0f);
  EXPECT_TRUE(world.IsAlive(doomedEntity));
  group.Run();
  EXPECT_FALSE(world.IsAlive(doomedEntity));  // every component went with it
  EXPECT_TRUE(world.IsAlive(labelEntity));
}

}  // namespace

namespace {

// The main map, played through the joystick as a player does.
class MainSceneWalkTest : public testsupport::GameTest {};

TEST_F(MainSceneWalkTest, HoldingTheStickUpWalksAlongWorldZAndReleasingStops) {
  auto game = testsupport::RuleHarness::FromFile("scenes/main.scene.json");
  // One step first, so that the start position is taken from a scene already running.
  game->Step();
  const Vec3 start = game->Object("Player").Node().Position();
  game->HoldStick({0.0f, 1.0f});
  game->StepSeconds(1.0f);
  const Vec3 walked = game->Object("Player").Node().Position();
  EXPECT_GT(walked.z - start.z, 1.0f);
  EXPECT_NEAR(walked.x, start.x, 0.05f);
  EXPECT_TRUE(game->Object("Player").GetComponent<Animator>()->GetBool("IsWalk"));
  game->ReleaseStick();
  game->StepSeconds(0.5f);
  // The walk covered over 1 unit in a second, so carrying on at that pace for half a second would
  // break this bound.
  EXPECT_LT(glm::length(game->Object("Player").Node().Position() - walked), 0.5f);
  EXPECT_FALSE(game->Object("Player").GetComponent<Animator>()->GetBool("IsWalk"));
}

}  // namespace
