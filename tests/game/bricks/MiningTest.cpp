// Ore mining on the main map: stop at the deposit and the pickaxe comes out, every blow of the
// swing puts one brick on the stack until it is full; leave and the pickaxe goes away.
#include <string>

#include <gtest/gtest.h>

#include "ecs/Ecs.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/frame/Events.h"
#include "support/ExpectNear.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace engine;
using namespace Client;
using testsupport::RuleHarness;

namespace {

// In the deposit's mining volume, on the side facing the start, clear of the rock itself.
const Vec3 kAtTheOre{8, 0, -5.2f};
const Vec3 kAway{0, 0, -6};

class MiningTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game = RuleHarness::FromFile("scenes/main.scene.json");
    game->Step();
  }
  PlayerBackpackController& Pack() const { return game->First<PlayerBackpackController>(); }
  Animator& Anim() const { return *game->Object("Player").GetComponent<Animator>(); }
  SceneObject& Pickaxe() const { return game->Object("Player/Body/ArmR/Pickaxe"); }

  std::unique_ptr<RuleHarness> game;
};

TEST_F(MiningTest, StandingAtTheOreFillsTheBackpackOneBlowAtATime) {
  game->Place("Player", kAtTheOre);
  game->StepSeconds(0.5f);
  EXPECT_TRUE(Pickaxe().ActiveSelf());
  EXPECT_TRUE(Anim().GetBool("IsAttack"));
  // The character turned to face the ore (it stands due south of it).
  EXPECT_NEAR(game->Object("Player").Node().Forward().z, 1.0f, 1e-3f);

  // Each blow (after the pass, at the animation step) puts one brick on the stack and one marker
  // on the backpack, which the next pass clears.
  const ecs::Entity e = game->World().GetQuery<PlayerBackpackController>().GetEntity(0);
  int seen = 0;
  while (Pack().GetCurrentBricks() < 2 && game->Elapsed() < 5.0f) {
    const int before = Pack().GetCurrentBricks();
    game->Step();
    if (Pack().GetCurrentBricks() != before) {
      EXPECT_EQ(Pack().GetCurrentBricks(), before + 1);
      EXPECT_TRUE(game->World().Has<TakeBrickEvent>(e));
      ++seen;
      game->Step();
      EXPECT_FALSE(game->World().Has<TakeBrickEvent>(e));
    }
  }
  EXPECT_EQ(seen, 2);

  game->StepSeconds(10.0f);
  EXPECT_EQ(Pack().GetCurrentBricks(), Pack().MaxBricks);
  EXPECT_EQ(game->CountOf("Brick"), Pack().MaxBricks);
  EXPECT_TRUE(Anim().GetBool("IsFull"));
  // Full: the swing goes on, the blows do nothing.
  game->StepSeconds(3.0f);
  EXPECT_EQ(game->CountOf("Brick"), Pack().MaxBricks);
  EXPECT_TRUE(Anim().IsInState("Mine"));
  // Every brick came to rest on its own spot of the stack, bottom first, half a unit apart.
  for (int i = 0; i < Pack().GetCurrentBricks(); ++i) {
    const SceneNode& brick = *Pack().BricksList[static_cast<size_t>(i)].Get();
    EXPECT_EQ(brick.Parent(), Pack().Transform.Get()) << i;
    testsupport::ExpectNear(brick.LocalPosition(), Vec3(0.0f, 0.5f * static_cast<float>(i), 0.0f));
  }

  game->Place("Player", kAway);
  game->StepSeconds(0.1f);
  EXPECT_FALSE(Anim().GetBool("IsAttack"));
  game->StepSeconds(0.4f);
  EXPECT_FALSE(Pickaxe().ActiveSelf());
}

// The swing stops with the visit: no brick comes after the character has left the ore, not even
// from a swing that was about to land.
TEST_F(MiningTest, NoBrickIsMinedAfterTheCharacterLeftTheOre) {
  game->Place("Player", kAtTheOre);
  // Two blows, to know the swing's period in frames.
  int frames = 0, firstBlow = -1;
  while (Pack().GetCurrentBricks() < 2 && frames < 600) {
    game->Step();
    ++frames;
    if (firstBlow < 0 && Pack().GetCurrentBricks() == 1) firstBlow = frames;
  }
  ASSERT_EQ(Pack().GetCurrentBricks(), 2);
  const int period = frames - firstBlow;
  ASSERT_GT(period, 4);
  game->Step(period - 1);  // the third blow lands in the next frame
  ASSERT_EQ(Pack().GetCurrentBricks(), 2);
  game->Place("Player", kAway);
  game->StepSeconds(4.0f);
  EXPECT_EQ(Pack().GetCurrentBricks(), 2);
  EXPECT_EQ(game->CountOf("Brick"), 2);
}

// A capacity bought while full makes room at once: the swing that was going on empty fills it.
TEST_F(MiningTest, ARaisedCapacityLetsMiningGoOn) {
  game->Place("Player", kAtTheOre);
  game->StepSeconds(12.0f);
  ASSERT_EQ(Pack().GetCurrentBricks(), Pack().MaxBricks);
  const int raised = Pack().MaxBricks + 2;
  Pack().MaxBricks = raised;  // what the backpack upgrade does
  game->StepSeconds(2.5f);
  EXPECT_EQ(Pack().GetCurrentBricks(), raised);
}

TEST_F(MiningTest, WalkingThroughNeverStartsMining) {
  game->Place("Player", {3, 0, -5.2f});
  game->Step();
  game->HoldStick({1, 0});  // along the deposit's south side, through its volume, without stopping
  game->StepSeconds(1.6f);
  EXPECT_GT(game->Object("Player").Node().Position().x, 12.0f);
  game->ReleaseStick();
  game->StepSeconds(0.5f);
  EXPECT_FALSE(Anim().GetBool("IsAttack"));
  EXPECT_FALSE(Pickaxe().ActiveSelf());
  EXPECT_EQ(Pack().GetCurrentBricks(), 0);
}

TEST_F(MiningTest, WalkingInFullNeverStartsMiningEvenAfterStopping) {
  const int capacity = Pack().MaxBricks;
  for (int i = 0; i < capacity; ++i)
    Pack().Push(&game->Scene().CreateObject("Carried").Node());
  game->Place("Player", {8, 0, -8});
  game->Step();
  game->HoldStick({0, 1});  // up into the volume, against the rock
  game->StepSeconds(0.8f);
  game->ReleaseStick();
  game->StepSeconds(1.5f);
  EXPECT_GT(game->Object("Player").Node().Position().z, -5.5f);  // inside
  EXPECT_FALSE(Anim().GetBool("IsAttack"));
  EXPECT_FALSE(Pickaxe().ActiveSelf());
}

TEST_F(MiningTest, LeavingDuringTheTurnPutsThePickaxeAway) {
  game->Object("Player").Node().SetEuler({0, 180, 0});  // back to the ore: the turn takes a while
  game->Place("Player", kAtTheOre);
  game->StepSeconds(0.1f);
  ASSERT_TRUE(Anim().GetBool("IsAttack"));
  game->Place("Player", kAway);
  game->StepSeconds(0.1f);
  EXPECT_FALSE(Anim().GetBool("IsAttack"));
  game->StepSeconds(0.5f);
  EXPECT_FALSE(Pickaxe().ActiveSelf());
  EXPECT_EQ(Pack().GetCurrentBricks(), 0);
  // Back in again at once: the pickaxe comes out and stays out (the close of the last visit does not
  // hide it half-way through the new one).
  game->Place("Player", kAtTheOre);
  game->StepSeconds(0.05f);
  game->Place("Player", kAway);
  game->StepSeconds(0.05f);
  game->Place("Player", kAtTheOre);
  game->StepSeconds(1.0f);
  EXPECT_TRUE(Pickaxe().ActiveSelf());
  EXPECT_NEAR(Pickaxe().Node().LocalScale().y, 1.0f, 1e-4f);
}

}  // namespace
