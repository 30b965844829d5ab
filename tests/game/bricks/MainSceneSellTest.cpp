// The main map's sell point, played from a fresh store: a full backpack carried to the sell point
// is handed over brick by brick and pays one batch, shown on the money label, with no error raised.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "game/bricks/EconomyScene.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/bricks/SellPointCollision.h"
#include "game/bricks/SellPointComponent.h"
#include "support/GameTest.h"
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
  game->StepSeconds(0.2f);
  EXPECT_EQ(game->Saved("CurrentMoney"), pay);
  EXPECT_EQ(game->Label("Canvas/Money/Text"), std::to_string(pay));
  EXPECT_EQ(game->Label("SellPoint/Counter"), "0/" + std::to_string(batch));
  EXPECT_GE(game->CountOf("Coin"), 1);
  EXPECT_TRUE(game->First<PlayerBackpackController>().BricksList.empty());
  game->StepSeconds(2.0f);  // the coins land, the batch clears away
  EXPECT_EQ(game->CountOf("Coin"), 0);
  EXPECT_TRUE(sell.SellCubes.empty());
  EXPECT_EQ(engine::RuntimeErrorCount(), 0);
}

}  // namespace
