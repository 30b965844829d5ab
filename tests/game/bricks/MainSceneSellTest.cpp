// The main map's sell point, played from a fresh store: a full backpack carried to the sell point
// is handed over brick by brick and pays one batch, shown on the money label, with no error raised.
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Json.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Errors.h"
#include "game/bricks/EconomyScene.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/bricks/SellPointCollision.h"
#include "game/bricks/SellPointComponent.h"
#include "support/GameTest.h"
#include "support/HeadlessProgram.h"
#include "support/RuleHarness.h"

using namespace Client;

namespace {

class MainSceneSellTest : public testsupport::GameTest {};

TEST_F(MainSceneSellTest, AFullBackpackAtTheSellPointPaysOneBatchOntoTheLabel) {
  // As the runner's --strict does: the first error raised while the game runs fails the run.
  engine::SetRuntimeErrorHook([](std::string_view where, std::string_view message) {
    ADD_FAILURE() << "runtime error: " << where << ": " << message;
  });
  auto game = testsupport::RuleHarness::FromFile("scenes/main.scene.json");
  game->Step();
  EXPECT_EQ(game->Label("Canvas/Money/Text"), "0");
  const SellPointComponent& sell = game->First<SellPointComponent>();
  const int batch = sell.MaxBricksForSale;
  const int pay = sell.MoneyForSale;
  const float interval =
      game->Object("SellPoint/SellZone").GetComponent<SellPointCollision>()->sellIntervalTime;
  ASSERT_EQ(game->First<PlayerBackpackController>().MaxBricks, batch);  // one full backpack, one sale
  ASSERT_GT(pay, 0);

  economytest::GiveBricks(*game, batch);
  game->Place("Player", game->Object("SellPoint/SellZone").Node().Position());
  game->StepSeconds(interval * static_cast<float>(batch) - 0.1f);
  EXPECT_EQ(game->Saved("CurrentMoney"), 0);
  EXPECT_EQ(engine::Audio().PlayCounts().count("coin"), 0u);
  EXPECT_GE(engine::Audio().PlayCounts().count("brickHandOver"), 1u);
  game->StepSeconds(0.2f);
  EXPECT_EQ(game->Saved("CurrentMoney"), pay);
  EXPECT_EQ(game->Label("Canvas/Money/Text"), std::to_string(pay));
  EXPECT_EQ(game->Label("SellPoint/Counter"), "0/" + std::to_string(batch));
  EXPECT_GE(game->CountOf("Coin"), 1);
  EXPECT_TRUE(game->First<PlayerBackpackController>().BricksList.empty());
  game->StepSeconds(2.0f);  // the coins land, the batch clears away
  EXPECT_EQ(game->CountOf("Coin"), 0);
  EXPECT_GE(engine::Audio().PlayCounts().count("coin"), 1u);  // they ring as they land
  EXPECT_TRUE(sell.SellCubes.empty());
  EXPECT_EQ(engine::RuntimeErrorCount(), 0);
}

#ifdef BRICKGUARD_HEADLESS_BIN
engine::Json& Named(engine::Json& list, const std::string& name) {
  for (engine::Json& o : list)
    if (o["name"] == name) return o;
  throw std::runtime_error("no object named " + name);
}

// The same sale through the headless runner under --strict: the main map with the character
// authored in the sell zone and ten bricks authored on its back.
TEST_F(MainSceneSellTest, TheRunnerUnderStrictSellsAFullBackpack) {
  engine::Json scene = engine::ReadJsonFile(engine::Assets::Instance().PathOf("scenes/main.scene.json"));
  engine::Json& objects = scene["objects"];
  engine::Json& zone = Named(Named(objects, "SellPoint")["children"], "SellZone");
  float interval = 0.0f;
  for (const engine::Json& c : zone["components"])
    if (c["type"] == "SellPointCollision") interval = c["sellIntervalTime"].get<float>();
  ASSERT_GT(interval, 0.0f);
  engine::Json& sellPoint = Named(objects, "SellPoint");
  const engine::Json& zonePos = zone["position"];
  const engine::Json& sellPos = sellPoint["position"];
  engine::Json& player = Named(objects, "Player");
  player["position"] = engine::Json::array({sellPos[0].get<float>() + zonePos[0].get<float>(), 0.0f,
                                            sellPos[2].get<float>() + zonePos[2].get<float>()});
  engine::Json& stack = Named(player["children"], "Stack");
  engine::Json bricks = engine::Json::array();
  engine::Json list = engine::Json::array();
  int batch = 0, pay = 0;
  for (engine::Json& c : sellPoint["components"])
    if (c["type"] == "SellPointComponentProvider") {
      batch = c["MaxBricksForSale"].get<int>();
      pay = c["MoneyForSale"].get<int>();
    }
  ASSERT_GT(batch, 0);
  for (int k = 0; k < batch; ++k) {
    bricks.push_back(
        {{"name", "Brick" + std::to_string(k)}, {"position", {0.0f, 0.32f * static_cast<float>(k), 0.0f}}});
    list.push_back("Player/Stack/Brick" + std::to_string(k));
  }
  stack["children"] = bricks;
  for (engine::Json& c : player["components"])
    if (c["type"] == "PlayerBackpackProvider") {
      c["BricksList"] = list;
    }

  const std::string sceneFile = testsupport::TempFile("sell.scene.json");
  const std::string dumpFile = testsupport::TempFile("sell.dump.json");
  const std::string logFile = testsupport::TempFile("sell.log");
  testsupport::WriteText(sceneFile, scene.dump());
  std::string err;
  ASSERT_EQ(testsupport::RunHeadless("--strict --scene " + sceneFile + " --seconds " +
                                         std::to_string(interval * static_cast<float>(batch) + 2.5f) +
                                         " --dump-state " + dumpFile + " --log " + logFile,
                                     &err),
            0)
      << err;
  const engine::Json state = engine::ReadJsonFile(dumpFile);
  EXPECT_EQ(state["errors"].get<int>(), 0);
  EXPECT_EQ(state["store"]["CurrentMoney"].get<int>(), pay);
  EXPECT_EQ(state["labels"]["Canvas/Money/Text"].get<std::string>(), std::to_string(pay));
  EXPECT_EQ(state["labels"]["SellPoint/Counter"].get<std::string>(), "0/" + std::to_string(batch));
  // Nothing plays without a device, but what would have is counted and logged: every brick handed
  // over (they come slower than the effect's rate limit), and the coins of the sale as they land.
  EXPECT_EQ(state["sounds"]["brickHandOver"].get<int>(), batch);
  EXPECT_GE(state["sounds"]["coin"].get<int>(), 1);
  EXPECT_NE(testsupport::ReadText(logFile).find("sound: coin\n"), std::string::npos);
}
#endif

}  // namespace
