// The first-run guide on the main map: which arrow shows, which reports go out, what is saved.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/analytics/AnalyticsClient.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/UiElements.h"
#include "game/shell/TutorialSingleton.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace Client;
using testsupport::RuleHarness;

namespace {

const char* const kArrows[] = {"Tutorial/ArrowOre", "Tutorial/ArrowWall", "Tutorial/ArrowSellPoint",
                               "Tutorial/ArrowUpgrade"};

class TutorialTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    m_listener = engine::Analytics().AddListener([this](const engine::AnalyticsEvent& e) {
      if (e.name == "tutorial") reports.push_back(engine::ValueText(e.params.at(0).value));
    });
  }
  void TearDown() override {
    engine::Analytics().RemoveListener(m_listener);
    GameTest::TearDown();
  }
  std::unique_ptr<RuleHarness> Start() {
    auto game = RuleHarness::FromFile("scenes/main.scene.json");
    game->Step();
    return game;
  }
  // The index of the one arrow shown, -1 for none, -2 for several.
  static int ShownArrow(RuleHarness& game) {
    int shown = -1;
    for (int i = 0; i < 4; ++i)
      if (game.Object(kArrows[i]).ActiveSelf()) shown = shown == -1 ? i : -2;
    return shown;
  }
  static TutorialSingleton& Guide() { return *TutorialSingleton::Live(); }

  std::vector<std::string> reports;
  int m_listener = -1;
};

TEST_F(TutorialTest, AWholeGuideShowsItsArrowsAndReportsEachStepOnce) {
  auto game = Start();
  ASSERT_NE(TutorialSingleton::Live(), nullptr);
  EXPECT_EQ(ShownArrow(*game), 0);  // start: mine at the ore
  struct Step {
    int id, arrow;
    const char* name;
    bool finish;
    int shownAfter;
  };
  const Step steps[] = {
      {2, 1, "PickBrick_01", false, 1},  // a mined brick: go and repair
      {2, 1, "PickBrick_01", false, 1},  // a second mined brick changes nothing
      {4, 2, "PickBrick_02", false, 1},  // step 4 before the repair: ignored
      {3, 0, "WallFix", false, 0},      {4, 2, "PickBrick_02", false, 2},
      {5, -1, "SellBricks", false, -1},  // reaching step 5 hides every arrow and shows none
      {6, 3, "UpgradeZone", true, -1},   // finishing hides them too
  };
  for (const Step& s : steps) {
    Guide().NextTutorialStep(s.id, s.arrow, s.name, s.finish);
    EXPECT_EQ(ShownArrow(*game), s.shownAfter) << s.name;
  }
  EXPECT_EQ(reports, (std::vector<std::string>{"01_PickBrick_01", "02_WallFix", "03_PickBrick_02",
                                               "04_SellBricks", "05_UpgradeZone"}));
  EXPECT_EQ(game->Saved("TutorialCompliete"), 1);
}

TEST_F(TutorialTest, BuyingBeforeTheSaleStillFinishesWithoutAReport) {
  auto game = Start();
  Guide().NextTutorialStep(2, 1, "PickBrick_01", false);
  Guide().NextTutorialStep(6, 3, "UpgradeZone", true);
  EXPECT_EQ(ShownArrow(*game), -1);
  EXPECT_EQ(game->Saved("TutorialCompliete"), 1);
  EXPECT_EQ(reports, (std::vector<std::string>{"01_PickBrick_01"}));
}

TEST_F(TutorialTest, WhatTheStoreSaysDecidesTheStart) {
  struct Case {
    const char* why;
    int wave, wallDone, finished;
    bool active;
    int step;
  };
  const Case cases[] = {
      {"fresh", 1, 0, 0, true, 1},
      {"repair done in an earlier run", 1, 1, 0, true, 3},
      {"a flag stored as 2 reads as set", 1, 2, 0, true, 3},
      {"past the first wave", 2, 0, 0, false, 0},
      {"finished", 1, 0, 1, false, 0},
      {"finished, stored as -1", 1, 0, -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    engine::SetStore(engine::MakeMemoryStore());
    engine::Store().SetInt("CurrentWave", c.wave);
    engine::Store().SetInt("IsWallTutorialCompliete", c.wallDone);
    engine::Store().SetInt("TutorialCompliete", c.finished);
    auto game = Start();
    EXPECT_EQ(Guide().tutorialIsActive, c.active);
    EXPECT_EQ(Guide().currentStepTutorial, c.step);
    EXPECT_EQ(ShownArrow(*game), c.active ? 0 : -1);
  }
}

// With the ore beyond the screen's right side the edge hint points there, and goes
// once the ore is in view or the guide has no arrow on show.
TEST_F(TutorialTest, TheEdgeHintPointsToAnArrowOutOfView) {
  auto game = Start();
  game->Place("Player", engine::Vec3(-10, 0, -6));  // far left of the ore, which is off the right side
  game->Step();
  engine::SceneObject& hint = game->Object("Canvas/Pointers/Tutorial");
  ASSERT_EQ(ShownArrow(*game), 0);
  EXPECT_TRUE(hint.ActiveSelf());
  EXPECT_EQ(game->Object("Canvas/Pointers/Tutorial/Image").GetComponent<engine::Image>()->sprite,
            "arrow_right");

  // Near enough to see the ore, too far to mine it (mining would move the guide on).
  game->Place("Player", game->Object("Tutorial/ArrowOre").Node().Position() * engine::Vec3(1, 0, 1) +
                            engine::Vec3(-3, 0, -4));
  game->StepSeconds(1.0f);  // the camera follows
  ASSERT_EQ(ShownArrow(*game), 0);
  EXPECT_FALSE(hint.ActiveSelf());

  game->Place("Player", engine::Vec3(0, 0, -6));
  Guide().NextTutorialStep(Guide().currentStepTutorial + 1, -1, "PickBrick_01", true);
  game->StepSeconds(1.0f);
  EXPECT_EQ(ShownArrow(*game), -1);
  EXPECT_FALSE(hint.ActiveSelf());  // nothing on show, nothing to point at
}

TEST_F(TutorialTest, AReloadedSceneHasItsOwnGuide) {
  {
    auto first = Start();
    Guide().NextTutorialStep(2, 1, "PickBrick_01", false);
  }
  EXPECT_EQ(TutorialSingleton::Live(), nullptr);  // gone with its scene
  auto second = Start();
  ASSERT_NE(TutorialSingleton::Live(), nullptr);
  EXPECT_EQ(Guide().currentStepTutorial, 1);  // nothing but the saved flags carries over
  Guide().NextTutorialStep(2, 1, "PickBrick_01", false);
  EXPECT_EQ(ShownArrow(*second), 1);
}

}  // namespace
