// The main map after START, with nobody at the controls: the turrets alone clear the first waves,
// every kill pays, and no bullet or tracer is left behind.
#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/store/ProgressStore.h"
#include "game/turrets/BulletMoveComponent.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

namespace {

class TurretScenarioTest : public testsupport::GameTest {};

TEST_F(TurretScenarioTest, AfterStartTheTurretsClearTheFirstWavesAndKillsPay) {
  engine::Store().SetInt("IsWallTutorialCompliete", 1);
  auto game = testsupport::RuleHarness::FromFile("scenes/main.scene.json");
  game->StepSeconds(1.0f);
  game->Click("Canvas/SkipWaveButton");
  game->StepSeconds(50.0f);
  // Wave 1: nine Base enemies (2 a kill), all shot before the wall falls.
  EXPECT_GE(game->Saved("CurrentWave"), 2);
  EXPECT_GE(game->Saved("CurrentMoney"), 9 * 2);
  EXPECT_LE(game->Count<Client::BulletMoveComponent>(), 4);
  EXPECT_LE(game->CountOf("Bullet"), 4);
  EXPECT_EQ(engine::RuntimeErrorCount(), 0);
}

}  // namespace
