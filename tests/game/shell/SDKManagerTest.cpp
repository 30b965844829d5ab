// The analytics script in a running scene: its guards, its single instance across scene loads, the
// saved level count, and the social SDK's start and pause.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/SocialSdk.h"
#include "engine/core/AppVisibility.h"
#include "engine/core/Time.h"
#include "engine/store/ProgressStore.h"
#include "game/frame/SingleInstance.h"
#include "game/shell/InitSocialSdk.h"
#include "game/shell/SDKManager.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

namespace {

using Client::Live;
using Client::SDKManager;
using testsupport::RuleHarness;

const char* kScene = R"({"objects": [
  {"name": "SDKManager", "components": [{"type": "SDKManager"}]},
  {"name": "InitSocialSdk", "components": [{"type": "InitSocialSdk"}]}]})";

class ShellTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Analytics().AddListener([this](const engine::AnalyticsEvent& e) { m_sent.push_back(e); });
  }
  void TearDown() override {
    game.reset();
    GameTest::TearDown();
  }

  // Loads a scene (the previous one is torn down first, as a reload does) and runs its first frame.
  void Load(const char* json = kScene) {
    game.reset();
    game = RuleHarness::FromJson(json, "shell.scene.json");
    game->Step();
  }

  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const auto& e : m_sent)
      out.push_back(engine::EventJson(e));
    return out;
  }
  // "name:first value" per event.
  std::vector<std::string> SentShort() const {
    std::vector<std::string> out;
    for (const auto& e : m_sent)
      out.push_back(e.name + ":" + engine::ValueText(e.params[0].value));
    return out;
  }

  std::unique_ptr<RuleHarness> game;

 private:
  std::vector<engine::AnalyticsEvent> m_sent;
};

TEST_F(ShellTest, EachEventGoesOncePerLevelOrStepAndOnlyUpwards) {
  Load();
  SDKManager* sdk = Live<SDKManager>();
  ASSERT_NE(sdk, nullptr);
  sdk->LevelStart(3);
  sdk->LevelStart(3);
  sdk->LevelStart(2);
  sdk->LevelFinish(5, true, 1.0f);  // reports level 4
  sdk->LevelFinish(5, false, 0.5f);
  sdk->LevelFinish(4, true, 1.0f);
  sdk->LevelFinish(10, true, 1.0f);  // level 9, a boss
  sdk->TutorialStep(1, "PickBrick_01");
  sdk->TutorialStep(1, "WallFix");
  sdk->TutorialStep(0, "Earlier");
  sdk->TutorialStep(2, "WallFix");
  EXPECT_EQ(SentShort(), (std::vector<std::string>{"level_start:3", "level_finish:4", "level_finish:9",
                                                   "tutorial:01_PickBrick_01", "tutorial:02_WallFix"}));
  const std::string finish = Sent()[1];
  EXPECT_NE(finish.find(R"("level_name": "04_level")"), std::string::npos) << finish;
  EXPECT_NE(finish.find(R"("result": "win", "progress": 100.0, "continue": 0)"), std::string::npos) << finish;
  EXPECT_NE(Sent()[2].find(R"("level_type": "boss")"), std::string::npos);
  // Everything reported waits in the outbox, and each went to the debug log as its dump.
  EXPECT_EQ(engine::Analytics().Outbox().Count(), 5u);
  EXPECT_EQ(std::count(LogLines().begin(), LogLines().end(), "tutorial:\nstep_name: 01_PickBrick_01\n"), 1);
  EXPECT_EQ(LogCount("level_start:\nlevel_number: 3\nlevel_name: 03_level\n"), 1);
}

TEST_F(ShellTest, LevelCountIsTheSavedNumberOfAdvancedWaves) {
  engine::Store().SetInt("MaxLevelCompliete", 6);
  Load();
  Live<SDKManager>()->LevelStart(1);
  EXPECT_NE(Sent()[0].find(R"("level_count": 6)"), std::string::npos) << Sent()[0];
}

TEST_F(ShellTest, ASecondInstanceRemovesItselfAndAReloadedSceneReportsAgain) {
  Load(R"({"objects": [
    {"name": "First", "components": [{"type": "SDKManager"}]},
    {"name": "Second", "components": [{"type": "SDKManager"}]}]})");
  SDKManager* first = game->Object("First").GetComponent<SDKManager>();
  EXPECT_EQ(Live<SDKManager>(), first);
  EXPECT_EQ(game->Scene().Find("Second"), nullptr);  // removed at the end of the frame it started in
  first->LevelStart(3);

  // A reload tears the old instance down with its scene; the new one takes over with fresh guards.
  Load();
  SDKManager* fresh = Live<SDKManager>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(&fresh->Object(), &game->Object("SDKManager"));
  fresh->LevelStart(3);
  EXPECT_EQ(SentShort(), (std::vector<std::string>{"level_start:3", "level_start:3"}));
}

TEST_F(ShellTest, AnInstanceDestroyedThisFrameIsAlreadyAbsent) {
  Load();
  game->Scene().Destroy(&game->Object("SDKManager"));
  EXPECT_EQ(Live<SDKManager>(), nullptr);
}

TEST_F(ShellTest, TheConfigurationNamesTheEndpoint) {
  Load(R"({"objects": [{"name": "SDKManager", "components": [
    {"type": "SDKManager", "configuration": "config/StaticData"}]}]})");
  EXPECT_EQ(engine::Analytics().Endpoint(), "");  // the shipped configuration keeps events local

  engine::Analytics().SetEndpoint("http://127.0.0.1:9/events");
  Load(R"({"objects": [{"name": "SDKManager", "components": [{"type": "SDKManager"}]}]})");
  EXPECT_EQ(engine::Analytics().Endpoint(), "http://127.0.0.1:9/events");  // no configuration: untouched
}

TEST_F(ShellTest, HidingPausesAndShowingRestoresTheScaleThatWasInForce) {
  Load();
  engine::Time& time = engine::GetTime();
  time.timeScale = 0.25f;  // the lose screen's slow motion
  engine::SetAppVisible(false);
  EXPECT_EQ(time.timeScale, 0.0f);
  Client::InitSocialSdk::OnVisibilityChanged(false);  // hidden twice: the first scale is kept
  engine::SetAppVisible(true);
  EXPECT_EQ(time.timeScale, 0.25f);
  Client::InitSocialSdk::OnVisibilityChanged(true);  // shown without being hidden: nothing to undo
  EXPECT_EQ(time.timeScale, 0.25f);

  // A scale set while hidden (a restart) wins over the one from before.
  engine::SetAppVisible(false);
  time.timeScale = 1.0f;
  engine::SetAppVisible(true);
  EXPECT_EQ(time.timeScale, 1.0f);

  // The SDK stays initialised across a reload; the callback goes on working.
  Load();
  time.timeScale = 0.5f;
  engine::SetAppVisible(false);
  engine::SetAppVisible(true);
  EXPECT_EQ(time.timeScale, 0.5f);
}

// An SDK that records what the script asks of it; `works` decides how initialising ends.
class FakeSdk : public engine::SocialSdk {
 public:
  FakeSdk(bool initialized, bool works, std::vector<std::string>& calls)
      : m_initialized(initialized), m_works(works), m_calls(calls) {}
  bool IsInitialized() const override { return m_initialized; }
  void Initialize(std::function<void()> onInitialized, std::function<void(bool)>) override {
    m_calls.push_back("Initialize");
    m_initialized = m_works;
    onInitialized();
  }
  void ActivateApp() override { m_calls.push_back("ActivateApp"); }

 private:
  bool m_initialized;
  bool m_works;
  std::vector<std::string>& m_calls;
};

TEST_F(ShellTest, TheSocialSdkIsStartedOnceActivatedEachLoadAndAFailureIsOnlyLogged) {
  struct Case {
    bool initialized;
    bool works;
    std::vector<std::string> calls;
    int failureLines;
  };
  const Case cases[] = {
      {false, true, {"Initialize", "ActivateApp"}, 0},
      {true, true, {"ActivateApp"}, 0},
      {false, false, {"Initialize"}, 1},
  };
  int failures = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls.size());
    std::vector<std::string> calls;
    game.reset();
    engine::SetSocialSdk(std::make_unique<FakeSdk>(c.initialized, c.works, calls));
    Load();
    EXPECT_EQ(calls, c.calls);
    failures += c.failureLines;
    EXPECT_EQ(LogCount("InitSocialSdk: initialising the social SDK failed"), failures);
    game.reset();
    engine::SetSocialSdk(nullptr);
  }
}

}  // namespace
