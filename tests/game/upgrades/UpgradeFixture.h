// The fixture of the upgrade tests: the small upgrade map on the harness, with the calls into other
// features (coins, tutorial, skip-wave button) counted.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ecs/Ecs.h"
#include "engine/core/Errors.h"
#include "engine/store/ProgressStore.h"
#include "game/bricks/MoneyCounterComponent.h"
#include "game/frame/EntityBinding.h"
#include "game/frame/Events.h"
#include "game/frame/FeatureCalls.h"
#include "game/upgrades/UpgradeComponent.h"
#include "game/upgrades/UpgradeScene.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

namespace upgradetest {

class UpgradeFixture : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto& calls = Client::Calls();
    calls.UpgradeAnimation = [this](engine::SceneNode&) { ++coins; };
    calls.NextTutorialStep = [this](int step, int arrow, std::string_view name, bool finish) {
      // The only step the upgrades report: the guide's last.
      EXPECT_EQ(step, 6);
      EXPECT_EQ(arrow, 3);
      EXPECT_EQ(name, "UpgradeZone");
      EXPECT_TRUE(finish);
      ++tutorialSteps;
    };
    calls.UpgradeHide = [this] { ++skipHidden; };
    calls.UpgradeShow = [this] { ++skipShown; };
  }
  void TearDown() override {
    // No rule or view of the map may fail while it plays.
    EXPECT_EQ(engine::RuntimeErrorCount(), 0) << (LogLines().empty() ? "" : LogLines().back());
    GameTest::TearDown();
  }

  /// Loads the map (or a variant of it) and runs its first frame: conversion and every init.
  std::unique_ptr<testsupport::RuleHarness> Start(const Json& scene = Scene()) {
    auto game = testsupport::RuleHarness::FromJson(scene.dump(), "upgrades.scene.json");
    game->Step();
    return game;
  }
  static void SetMoney(int money) { engine::Store().SetInt("CurrentMoney", money); }
  static int Money() { return engine::Store().GetInt("CurrentMoney", 0); }

  static ecs::Entity EntityOf(testsupport::RuleHarness& game, std::string_view path) {
    return game.Object(path).GetComponent<Client::EntityBinding>()->GetEntity();
  }
  template <class C>
  static C& Get(testsupport::RuleHarness& game, std::string_view path) {
    return game.World().Get<C>(EntityOf(game, path));
  }
  static Client::UpgradeComponent& Record(testsupport::RuleHarness& game, std::string_view path) {
    return Get<Client::UpgradeComponent>(game, path);
  }
  /// Buys one level of a stat pad the way its view asks for it, and runs the pass that buys it.
  static void Buy(testsupport::RuleHarness& game, std::string_view pad) {
    game.World().Add<Client::UpgradeLevelEvent>(EntityOf(game, pad));
    game.Step();
  }
  /// The character steps onto pad `index` and stays for `seconds`.
  static void Stand(testsupport::RuleHarness& game, int index, float seconds) {
    game.Place("Player", PadPosition(index));
    game.StepSeconds(seconds);
  }
  static void Leave(testsupport::RuleHarness& game) {
    game.Place("Player", kAway);
    game.Step(3);
  }

  int coins = 0;
  int tutorialSteps = 0;
  int skipHidden = 0;
  int skipShown = 0;
};

/// Pad indices of the map.
enum PadIndex {
  kBackpackPad = 0,
  kMiningPad,
  kField0Pad,
  kField1Pad,
  kMoneyPad,
  kKillPad,
  kWallPad,
  kTurretPad
};

}  // namespace upgradetest
