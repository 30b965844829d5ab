// The START / skip-wave button, the lose screen and the wall tutorial's hint on the main map.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElements.h"
#include "game/enemies/LoseScreenInstance.h"
#include "game/enemies/SkipWaveSingleton.h"
#include "game/enemies/WaveComponent.h"
#include "game/frame/CooldownComponent.h"
#include "game/frame/FeatureCalls.h"
#include "game/frame/SavedKeys.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace engine;
using namespace Client;
using testsupport::RuleHarness;

namespace {

constexpr const char* kButton = "Canvas/SkipWaveButton";

class StartAndLoseTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Calls().LevelStart = [this](int level) { levelStarts.push_back(level); };
  }
  static float ButtonX(RuleHarness& game) {
    return game.Object(kButton).GetComponent<RectTransform>()->AnchoredPosition().x;
  }
  static SkipWaveSingleton& Button(RuleHarness& game) {
    return *game.Object(kButton).GetComponent<SkipWaveSingleton>();
  }

  std::vector<int> levelStarts;
};

TEST_F(StartAndLoseTest, TheButtonShowsAtStartOnceTheWallTutorialIsDoneWhateverTheStoredValue) {
  struct Case {
    int stored;
    bool shown;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{-1, true}}) {
    SetStore(MakeMemoryStore());
    if (c.stored != 0) Store().SetInt(kIsWallTutorialComplieteKey, c.stored);
    auto game = RuleHarness::FromFile("scenes/main.scene.json");
    game->StepSeconds(0.6f);
    EXPECT_EQ(Button(*game).IsShowButton(), c.shown) << "stored " << c.stored;
    EXPECT_FLOAT_EQ(ButtonX(*game), c.shown ? SkipWaveSingleton::kShownX : SkipWaveSingleton::kHiddenX)
        << c.stored;
    // The hint is for players still in the tutorial only.
    EXPECT_EQ(game->Object("Canvas/FixWallHint").ActiveSelf(), !c.shown) << "stored " << c.stored;
    EXPECT_EQ(game->Label("Canvas/SkipWaveButton/Text"), "START");
  }
}

TEST_F(StartAndLoseTest, TheFirstPressStartsTheGameAndHidesTheButton) {
  Store().SetInt(kIsWallTutorialComplieteKey, 1);
  auto game = RuleHarness::FromFile("scenes/main.scene.json");
  game->StepSeconds(0.6f);
  Button(*game).ShowButton();  // already shown: no second slide, no second line
  EXPECT_EQ(LogCount("show"), 1);
  game->Click(kButton);
  EXPECT_FALSE(game->First<WaveComponent>().GameIsNotStart);
  EXPECT_TRUE(levelStarts.empty());  // starting the game reports nothing
  game->StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(ButtonX(*game), SkipWaveSingleton::kHiddenX);
  EXPECT_EQ(LogCount("hide"), 1);
  // Pushing aside and back does nothing to a hidden button.
  Button(*game).UpgradeHide();
  Button(*game).UpgradeShow();
  game->StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(ButtonX(*game), SkipWaveSingleton::kHiddenX);
}

TEST_F(StartAndLoseTest, AfterATutorialStartTheFirstPressInAPauseSkipsIt) {
  struct Case {
    int stored, reported;  // a stored wave below 1 is reported as the 1 every rule reads
  };
  for (const Case c : {Case{2, 2}, Case{-25, 1}}) {
    SCOPED_TRACE(c.stored);
    SetStore(MakeMemoryStore());
    levelStarts.clear();
    auto game = RuleHarness::FromFile("scenes/main.scene.json");  // fresh: the tutorial wall starts the game
    game->Step();
    game->First<WaveComponent>().GameIsNotStart = false;  // as the repaired tutorial wall leaves it
    Store().SetInt(kCurrentWaveKey, c.stored);            // wave 1 cleared: the pause before wave 2
    auto& pause = game->World().GetQuery<WaveComponent, CooldownComponent>().Get<CooldownComponent>(0);
    pause.IsStop = false;
    pause.CurrentValue = 6.0f;
    Button(*game).ShowButton();
    game->StepSeconds(0.6f);
    EXPECT_EQ(game->Label("Canvas/SkipWaveButton/Text"), "SKIP");
    game->Click(kButton);
    EXPECT_LE(pause.CurrentValue, 0.0f);
    EXPECT_EQ(levelStarts, std::vector<int>{c.reported});
    EXPECT_FALSE(Button(*game).IsShowButton());
  }
}

// The lose screen names the wave the wave label names, a damaged or extreme stored value included.
TEST_F(StartAndLoseTest, TheLoseScreenShowsTheWaveTheRulesRead) {
  struct Case {
    int stored;
    const char* shown;
  };
  const Case cases[] = {{-25, "Wave 1"}, {0, "Wave 1"}, {4, "Wave 4"}, {2147483647, "Wave 2147483646"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    SetStore(MakeMemoryStore());
    Store().SetInt(kCurrentWaveKey, c.stored);
    Store().SetInt(kIsWallTutorialComplieteKey, 1);
    auto game = RuleHarness::FromFile("scenes/main.scene.json");
    game->Step();
    EXPECT_EQ(game->Label("Canvas/Wave/Label"), c.shown);
    LoseScreenInstance::Instance.Get()->LoseScreen();
    EXPECT_EQ(game->Label("Canvas/LoseScreen/Panel/Wave"), c.shown);
  }
}

TEST_F(StartAndLoseTest, TheLoseScreenSlowsTheGameUntilTryAgainAndStaysSlowOverAHiddenPage) {
  Store().SetInt(kCurrentWaveKey, 4);
  Store().SetInt(kIsWallTutorialComplieteKey, 1);
  auto game = RuleHarness::FromFile("scenes/main.scene.json");
  game->Step();
  EXPECT_FALSE(game->Object("Canvas/LoseScreen").ActiveSelf());
  LoseScreenInstance::Instance.Get()->LoseScreen();
  EXPECT_TRUE(game->Object("Canvas/LoseScreen").ActiveSelf());
  EXPECT_EQ(game->Label("Canvas/LoseScreen/Panel/Wave"), "Wave 4");
  // One hundredth of normal speed, as game time per frame (against the number, not the code's constant).
  const float before = GetTime().time;
  game->Step(10);
  EXPECT_NEAR(GetTime().time - before, 10 * 0.01f * game->Dt(), 1e-6f);
  game->Step(20);  // the panel pops in on real time while the game crawls
  EXPECT_FLOAT_EQ(game->Object("Canvas/LoseScreen/Panel").Node().LocalScale().x, 1.0f);

  // The page is hidden (the game paused) and shown again with the full speed back: the lost run
  // stays slow; the pause itself is left alone.
  GetTime().timeScale = 0.0f;
  game->Step(3);
  EXPECT_FLOAT_EQ(GetTime().timeScale, 0.0f);
  GetTime().timeScale = 1.0f;
  game->Step();
  EXPECT_FLOAT_EQ(GetTime().timeScale, LoseScreenInstance::kLoseTimeScale);

  // Try again: the scene loads afresh, at normal speed, the screen down, the run back at wave 1.
  game->Click("Canvas/LoseScreen/Panel/RestartButton");
  game->Step(2);
  EXPECT_FLOAT_EQ(GetTime().timeScale, 1.0f);
  EXPECT_FALSE(game->Object("Canvas/LoseScreen").ActiveSelf());
  EXPECT_FALSE(LoseScreenInstance::Instance.Get()->IsLost());
  EXPECT_EQ(game->Saved("CurrentWave"), 1);
}

TEST_F(StartAndLoseTest, TheHintFadesInThenOut) {
  auto game = RuleHarness::FromFile("scenes/main.scene.json");
  auto alpha = [&] { return game->Object("Canvas/FixWallHint").GetComponent<Text>()->color.w; };
  auto outline = [&] { return game->Object("Canvas/FixWallHint").GetComponent<Text>()->outlineColor.w; };
  game->Step();
  EXPECT_LT(alpha(), 0.1f);
  game->StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  EXPECT_GT(outline(), 0.5f);
  game->StepSeconds(2.7f);  // still shown, 3.8 s in
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  game->StepSeconds(1.4f);  // the fade-out starts 4 s after the start and takes 1 s; the rim goes with it
  EXPECT_FLOAT_EQ(alpha(), 0.0f);
  EXPECT_FLOAT_EQ(outline(), 0.0f);
}

}  // namespace
