// Picking loose bricks up, and the rock that sheds them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrickTestScene.h"
#include "ecs/Ecs.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Scene.h"
#include "game/bricks/BrickSpawnComponent.h"
#include "game/bricks/PlayerBackpackController.h"
#include "support/ExpectNear.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace engine;
using namespace Client;
using testsupport::RuleHarness;

namespace {

class PickupTest : public testsupport::GameTest {};

TEST_F(PickupTest, AFullBackpackLeavesTheBrickWhereItLies) {
  auto game = RuleHarness::FromJson(brickstest::BrickScene(3, brickstest::Field("F", 6, 0, 1, 1, 1, 60)));
  game->Step();
  PlayerBackpackController& pack = game->First<PlayerBackpackController>();
  for (int i = 0; i < 3; ++i)
    pack.Push(&game->Scene().CreateObject("Carried").Node());
  const SceneNode& bricks = game->Object("F/Bricks").Node();
  game->Place("Player", bricks.Child(0)->Position());
  game->StepSeconds(0.5f);
  EXPECT_EQ(pack.GetCurrentBricks(), 3);
  EXPECT_EQ(bricks.ChildCount(), 1u);
  EXPECT_EQ(game->CountOf("Brick"), 0);
  EXPECT_TRUE(game->First<BrickSpawnComponent>().BrickPositions.empty());
}

// The flight onto a stack of two: up three units over the landing spot, down onto (0, 1, 0) when
// moveTime (0.4 s) is over.
TEST_F(PickupTest, TheFlightRisesOverItsSpotAndLandsOnTheStack) {
  auto game = RuleHarness::FromJson(brickstest::BrickScene(5, brickstest::Field("F", 6, 0, 1, 1, 1, 60)));
  game->SetDt(0.001f);
  game->Step();
  PlayerBackpackController& pack = game->First<PlayerBackpackController>();
  for (int i = 0; i < 2; ++i)
    pack.Push(&game->Scene().CreateObject("Carried").Node());
  game->Place("Player", game->Object("F/Bricks").Node().Child(0)->Position());
  while (pack.GetCurrentBricks() == 2 && game->Elapsed() < 0.2f)
    game->Step();
  ASSERT_EQ(pack.GetCurrentBricks(), 3);
  const SceneNode& brick = *pack.BricksList[2];
  EXPECT_EQ(brick.Parent(), pack.Transform.Get());
  float closest = 1e9f;
  for (int frame = 1; frame < 400; ++frame) {  // the tween counted the pickup frame already
    game->Step();
    closest = std::min(closest, glm::length(brick.LocalPosition() - Vec3(0, 4, 0)));
  }
  EXPECT_LT(closest, 0.05f);
  testsupport::ExpectNear(brick.LocalPosition(), {0, 1, 0});
  EXPECT_EQ(game->CountOf("Brick"), 1);
}

// A rock: a brick every interval while the character stays, none once it has left, and a quick
// step out and in again starts over instead of running two tickers.
TEST_F(PickupTest, TheRockShedsABrickPerIntervalWhileTheCharacterStays) {
  struct Visit {
    float at;
    bool inside;
  };
  struct Case {
    const char* what;
    std::vector<Visit> visits;
    int bricks;  // after 7 s
  };
  const Case cases[] = {
      {"stays", {{0.0f, true}}, 3},                                          // at 2, 4 and 6 s
      {"leaves after 3 s", {{0.0f, true}, {3.0f, false}}, 1},                // at 2 s, none after
      {"out and in again", {{0.0f, true}, {1.0f, false}, {1.5f, true}}, 2},  // at 3.5 and 5.5 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int logged = LogCount("Добыл");
    auto game = RuleHarness::FromJson(brickstest::BrickScene(5, R"(
      {"name": "Rock", "position": [0, 0, 10], "components": [
         {"type": "BoxCollider", "size": [3.6, 2, 3.6], "center": [0, 1, 0], "isTrigger": true},
         {"type": "RockBrickCollision", "takeBrickInterval": 2, "bickPrefab": "@Brick", "player": "player"}]},)"));
    game->SetDt(0.02f);
    game->Step();
    for (const Visit& v : c.visits) {
      game->StepSeconds(v.at - game->Elapsed());
      game->Place("Player", v.inside ? Vec3(0, 0, 10) : Vec3(0, 0, 0));
    }
    game->StepSeconds(7.05f - game->Elapsed());
    EXPECT_EQ(game->CountOf("Brick"), c.bricks);
    EXPECT_EQ(LogCount("Добыл") - logged, c.bricks);
  }
}

// What the main map's rock sheds is a field brick at the character's feet: carried at once, and
// refilled by no field, since it never lay on one.
TEST_F(PickupTest, ARockBrickIsCarriedAtOnceAndRecordedNowhere) {
  auto game = RuleHarness::FromJson(brickstest::BrickScene(5, brickstest::Field("F", -8, 0, 1, 1, 1, 60) + R"(
      {"name": "Rock", "position": [0, 0, 10], "components": [
         {"type": "BoxCollider", "size": [3.6, 2, 3.6], "center": [0, 1, 0], "isTrigger": true},
         {"type": "RockBrickCollision", "takeBrickInterval": 1, "bickPrefab": "@FieldBrick", "player": "player"}]},)"));
  game->Step();
  game->Place("Player", {0, 0, 10});
  game->StepSeconds(2.5f);
  EXPECT_EQ(game->First<PlayerBackpackController>().GetCurrentBricks(), 2);
  EXPECT_EQ(game->CountOf("FieldBrick"), 1);  // only the field's own
  EXPECT_TRUE(game->First<BrickSpawnComponent>().BrickPositions.empty());
}

// The rock's drop that nobody takes: five at one spot send the oldest off at once (at most four lie
// there), one at another spot counts on its own, and each shrinks away after its lifetime (8 s).
// A brick that is shrinking cannot be picked up any more.
TEST_F(PickupTest, ARockBrickNobodyTakesShrinksAwayAndFewLieAtOneSpot) {
  auto game = RuleHarness::FromJson(brickstest::BrickScene(5));
  game->Step();
  SceneObject& rockBrick = Assets::Instance().Template("RockBrick");
  std::vector<Ref<SceneObject>> spot;  // on a ring of radius 1.2 around (0, 0, 8), out of each other's reach
  std::vector<float> born;
  for (int i = 0; i < 5; ++i) {
    const float angle = 1.2566f * static_cast<float>(i);
    spot.emplace_back(&game->Scene().Clone(rockBrick, {1.2f * std::cos(angle), 0, 8 + 1.2f * std::sin(angle)},
                                           IdentityQuat()));
    born.push_back(game->Elapsed());
    game->StepSeconds(0.5f);
  }
  const Ref<SceneObject> elsewhere(&game->Scene().Clone(rockBrick, {10, 0, 8}, IdentityQuat()));
  game->StepSeconds(0.5f);
  EXPECT_EQ(spot[0].Get(), nullptr);  // the fifth sent the first off
  EXPECT_EQ(game->CountOf("RockBrick"), 5);

  game->StepSeconds(born[1] + 8.1f - game->Elapsed());  // the second is shrinking
  ASSERT_NE(spot[1].Get(), nullptr);
  EXPECT_NE(spot[2].Get(), nullptr);
  game->Place("Player", spot[1]->Node().Position());
  game->StepSeconds(0.5f);
  EXPECT_EQ(game->First<PlayerBackpackController>().GetCurrentBricks(), 0);
  EXPECT_EQ(spot[1].Get(), nullptr);
  EXPECT_NE(elsewhere.Get(), nullptr);
  game->StepSeconds(10.0f);
  EXPECT_EQ(game->CountOf("RockBrick"), 0);
}

}  // namespace
