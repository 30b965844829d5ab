// The repair zone on the main map: carried bricks fly into the wall, one per interval, and the tutorial
// wall of a fresh player goes from 70 to 100. Also the whole road as the headless program plays it.
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Json.h"
#include "engine/core/Errors.h"
#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/enemies/WaveComponent.h"
#include "game/frame/EntityBinding.h"
#include "game/frame/Events.h"
#include "game/frame/FeatureCalls.h"
#include "game/frame/SavedKeys.h"
#include "game/wall/WallFixView.h"
#include "game/wall/WallHealthComponent.h"
#include "support/GameTest.h"
#include "support/HeadlessProgram.h"
#include "support/RuleHarness.h"

using namespace engine;
using namespace Client;
using testsupport::RuleHarness;

namespace {

class WallRepairTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Calls().LevelStart = [this](int level) { levelStarts.push_back(level); };
  }

  /// Puts `n` bricks on the character's back, as pickup and mining would (they are built elsewhere).
  static std::vector<Ref<SceneObject>> SeedBackpack(RuleHarness& game, int n) {
    PlayerBackpackController& backpack = game.First<PlayerBackpackController>();
    SceneNode& stack = *backpack.Transform.Get();
    std::vector<Ref<SceneObject>> carried;
    for (int i = 0; i < n; ++i) {
      SceneObject& brick = game.Scene().CreateObject("CarriedBrick", &stack);
      brick.Node().SetLocalPosition({0, 0.25f * static_cast<float>(i), 0});
      backpack.Push(&brick.Node());
      carried.emplace_back(&brick);
    }
    return carried;
  }
  static WallHealthComponent& Wall(RuleHarness& game, const char* name) {
    const ecs::Entity e =
        game.Object(std::string("Walls/") + name).GetComponent<EntityBinding>()->GetEntity();
    return game.World().Get<WallHealthComponent>(e);
  }
  static Vec3 RepairZone(RuleHarness& game, const char* name) {
    return game.Object(std::string("Walls/") + name + "/RepairZone").Node().Position();
  }

  std::vector<int> levelStarts;
};

TEST_F(WallRepairTest, AFreshPlayerCarriesBricksIntoTheTutorialWallUntilItIsWhole) {
  auto game = RuleHarness::FromFile("scenes/main.scene.json");
  game->Step();
  EXPECT_EQ(game->Label("Walls/WallTop/HealthBadge/Label"), "70/100");
  EXPECT_EQ(game->Label("Walls/WallRight/HealthBadge/Label"), "100/100");
  EXPECT_TRUE(game->Object("Walls/WallTop/HealthBadge/Icon").ActiveSelf());
  EXPECT_TRUE(game->First<WaveComponent>().GameIsNotStart);
  const std::vector<Ref<SceneObject>> carried = SeedBackpack(*game, 5);

  // Up the map, past the sell point, to the top wall's repair zone; the first brick leaves the stack
  // one interval after stepping in.
  const WallFixView& zone = *game->Object("Walls/WallTop/RepairZone").GetComponent<WallFixView>();
  game->HoldStick({0.2f, 1.0f});
  for (int i = 0; i < 600 && !zone.IsPlayerStay(); ++i)
    game->Step();
  game->ReleaseStick();
  ASSERT_TRUE(zone.IsPlayerStay());
  EXPECT_EQ(zone.BricksListCount(), 5);
  for (int i = 0; i < 120 && Wall(*game, "WallTop").CurrentHealth == 70; ++i)
    game->Step();
  ASSERT_EQ(Wall(*game, "WallTop").CurrentHealth, 80);

  // The top brick flies from the back into the wall, shrinking away.
  SceneObject* flying = carried[4].Get();
  ASSERT_NE(flying, nullptr);
  EXPECT_TRUE(flying->Node().IsChildOf(game->Object("Walls/WallTop/RepairZone").Node()));
  const Vec3 target = game->Object("Walls/WallTop/Body").Node().Position();
  const float before = glm::distance(flying->Node().Position(), target);
  game->StepSeconds(0.15f);
  EXPECT_LT(glm::distance(flying->Node().Position(), target), before * 0.8f);
  EXPECT_GT(flying->Node().LocalScale().x, 0.0f);
  EXPECT_LT(flying->Node().LocalScale().x, 1.0f);
  game->StepSeconds(0.2f);
  EXPECT_EQ(carried[4].Get(), nullptr);  // arrived and gone
  EXPECT_EQ(game->Label("Walls/WallTop/HealthBadge/Label"), "80/100");

  game->StepSeconds(2.0f);
  EXPECT_EQ(game->Label("Walls/WallTop/HealthBadge/Label"), "100/100");
  EXPECT_FALSE(game->Object("Walls/WallTop/HealthBadge/Icon").ActiveSelf());
  EXPECT_EQ(game->Saved("IsWallTutorialCompliete"), 1);
  EXPECT_EQ(levelStarts, std::vector<int>{1});
  EXPECT_FALSE(game->First<WaveComponent>().GameIsNotStart);  // the enemies may come now
  // Three bricks were used and gone; the other two stay on the back once the wall is whole.
  EXPECT_EQ(game->First<PlayerBackpackController>().BricksList.size(), 2u);
  for (int i = 2; i < 5; ++i)
    EXPECT_EQ(carried[static_cast<size_t>(i)].Get(), nullptr) << i;
  EXPECT_NE(carried[1].Get(), nullptr);
  EXPECT_EQ(RuntimeErrorCount(), 0);
}

TEST_F(WallRepairTest, OneBrickTopsUpAWallAtNinetyFiveAndTheVisitEnds) {
  Store().SetInt(std::string(kIsWallTutorialComplieteKey), 1);
  auto game = RuleHarness::FromFile("scenes/main.scene.json");
  game->Step();
  SeedBackpack(*game, 5);
  Wall(*game, "WallRight").CurrentHealth = 95;
  game->Place("Player", RepairZone(*game, "WallRight"));
  game->StepSeconds(0.1f);
  const WallFixView& zone = *game->Object("Walls/WallRight/RepairZone").GetComponent<WallFixView>();
  EXPECT_EQ(zone.BricksListCount(), 5);
  game->StepSeconds(0.6f);
  EXPECT_EQ(game->Label("Walls/WallRight/HealthBadge/Label"), "100/100");
  EXPECT_EQ(Wall(*game, "WallRight").CurrentHealth, 100);
  EXPECT_EQ(game->First<PlayerBackpackController>().BricksList.size(), 4u);
  game->StepSeconds(3.0f);  // the visit ended at the next tick: no more bricks go
  EXPECT_EQ(game->First<PlayerBackpackController>().BricksList.size(), 4u);
  EXPECT_EQ(zone.BricksListCount(), 4);
  EXPECT_TRUE(levelStarts.empty());  // not the tutorial wall
}

TEST_F(WallRepairTest, SteppingOutAndBackInKeepsOneBrickPerInterval) {
  Store().SetInt(std::string(kIsWallTutorialComplieteKey), 1);
  auto game = RuleHarness::FromFile("scenes/main.scene.json");
  game->Step();
  SeedBackpack(*game, 8);
  Wall(*game, "WallRight").CurrentHealth = 20;
  const Vec3 inside = RepairZone(*game, "WallRight");
  game->Place("Player", inside);
  game->StepSeconds(0.2f);
  game->Place("Player", inside + Vec3(-5, 0, 0));
  game->StepSeconds(0.1f);
  game->Place("Player", inside);  // a second entry 0.3 s after the first
  game->StepSeconds(0.45f);       // the first visit's ticker would have ticked by now
  EXPECT_EQ(Wall(*game, "WallRight").CurrentHealth, 20);
  game->StepSeconds(0.2f);  // one interval after the second entry
  EXPECT_EQ(Wall(*game, "WallRight").CurrentHealth, 30);
  game->StepSeconds(1.2f);  // two more intervals: two more bricks, not four
  EXPECT_EQ(Wall(*game, "WallRight").CurrentHealth, 50);
  EXPECT_EQ(game->First<PlayerBackpackController>().BricksList.size(), 5u);
}

TEST_F(WallRepairTest, EveryBrickHandedOverInOneLongFrameCounts) {
  Store().SetInt(std::string(kIsWallTutorialComplieteKey), 1);
  auto game = RuleHarness::FromFile("scenes/main.scene.json");
  game->Step();
  SeedBackpack(*game, 6);
  Wall(*game, "WallRight").CurrentHealth = 60;
  game->Object("Walls/WallRight/RepairZone").GetComponent<WallFixView>()->sellIntervalTime = 0.05f;
  game->Place("Player", RepairZone(*game, "WallRight"));
  game->Step();
  game->SetDt(0.25f);  // five ticks fall due in one frame; the wall needs four of them
  game->Step(2);
  // Each brick off the stack is ten points on the wall, and a RemoveBrickEvent for the backpack.
  EXPECT_EQ(game->First<PlayerBackpackController>().BricksList.size(), 2u);
  EXPECT_EQ(game->Label("Walls/WallRight/HealthBadge/Label"), "100/100");
}

// --- The headless program, from a fresh store, with the main map and a loaded backpack -------------

TEST(WallRepairHeadless, TheTutorialWallIsRepairedUnderStrict) {
  Json scene = ReadJsonFile(Assets::Instance().PathOf("scenes/main.scene.json"));
  // Three carried bricks, as the backpack holds them after mining.
  for (Json& o : scene["objects"]) {
    if (o["name"] != "Player") continue;
    for (Json& c : o["components"])
      if (c["type"] == "PlayerBackpackProvider") {
        c["BricksList"] = Json::array({"carried0", "carried1", "carried2"});
      }
    Json* found = nullptr;  // the stack's anchor, a child of the character
    for (Json& child : o["children"])
      if (child["name"] == "Stack") found = &child;
    ASSERT_NE(found, nullptr);
    Json& stack = *found;
    if (!stack.contains("children")) stack["children"] = Json::array();
    for (int i = 0; i < 3; ++i)
      stack["children"].push_back(Json{{"name", "Carried" + std::to_string(i)},
                                       {"id", "carried" + std::to_string(i)},
                                       {"position", Json::array({0, 0.25 * i, 0})}});
  }
  const std::string scenePath = testsupport::TempFile("wall.scene.json");
  const std::string input = testsupport::TempFile("wall.input.json");
  const std::string dump = testsupport::TempFile("wall.dump.json");
  const std::string analytics = testsupport::TempFile("wall.analytics.jsonl");
  testsupport::WriteText(scenePath, scene.dump());
  std::string err;
  // Left alone, the tutorial wall stays at 70 and no enemy comes: the waves wait for the repair.
  const std::string waiting = testsupport::TempFile("wall.waiting.json");
  ASSERT_EQ(testsupport::RunHeadless(
                "--scene " + scenePath + " --seconds 8 --dump-state " + waiting + " --strict", &err),
            0)
      << err;
  const Json before = ReadJsonFile(waiting);
  EXPECT_EQ(before["labels"]["Walls/WallTop/HealthBadge/Label"], "70/100");
  EXPECT_FALSE(before["store"].contains("IsWallTutorialCompliete"));
  for (const auto& [name, count] : before["counts"].items())
    EXPECT_EQ(name.rfind("Enemy", 0), std::string::npos) << name << " " << count;
  // Up and a little to the right (past the sell point) into the top wall's repair zone, then wait.
  testsupport::WriteText(input, R"({"events": [{"t": 0.5, "pointer": "down", "x": 540, "y": 1500},
                                               {"t": 0.6, "pointer": "drag", "x": 573, "y": 1335},
                                               {"t": 4.6, "pointer": "up"}]})");
  ASSERT_EQ(testsupport::RunHeadless("--scene " + scenePath + " --seconds 8 --input " + input +
                                         " --dump-state " + dump + " --analytics " + analytics + " --strict",
                                     &err),
            0)
      << err;
  const Json state = ReadJsonFile(dump);
  EXPECT_EQ(state["errors"].get<int>(), 0);
  EXPECT_EQ(state["labels"]["Walls/WallTop/HealthBadge/Label"], "100/100");
  EXPECT_EQ(state["store"]["IsWallTutorialCompliete"], 1);
  EXPECT_GT(state["objects"]["Player"]["position"][2].get<float>(), 12.0f);
  // The repaired tutorial wall starts the first level, reported once.
  int levelStarts = 0;
  std::istringstream lines(testsupport::ReadText(analytics));
  for (std::string line; std::getline(lines, line);) {
    const Json event = Json::parse(line);
    if (event["event"] == "level_start") {
      ++levelStarts;
      EXPECT_EQ(event["params"]["level_number"], 1);
    }
  }
  EXPECT_EQ(levelStarts, 1);
}

}  // namespace
