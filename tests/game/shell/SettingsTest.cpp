// The settings window on the main map: opening and closing it, the shadows, sound and vibration
// switches and their saved state, the two restarts (the window's, which clears everything, and the lose
// screen's, which only takes the run back to wave 1), a run of reloads that must leave nothing of the old
// scenes behind, the frame-rate label and the version line.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ecs/Ecs.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/Vibration.h"
#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Version.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"
#include "game/enemies/LoseScreenInstance.h"
#include "game/enemies/SkipWaveSingleton.h"
#include "game/frame/FeatureCalls.h"
#include "game/frame/SavedKeys.h"
#include "game/frame/Sounds.h"
#include "game/shell/FPSCounter.h"
#include "game/shell/ViewUI.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace engine;
using namespace Client;
using testsupport::RuleHarness;

namespace {

constexpr const char* kWindow = "Canvas/SettingsWindow";
constexpr const char* kShadows = "Canvas/SettingsWindow/Panel/ShadowsToggle";
constexpr const char* kShadowLabel = "Canvas/SettingsWindow/Panel/ShadowsToggle/Value";
constexpr const char* kSound = "Canvas/SettingsWindow/Panel/SoundToggle";
constexpr const char* kSoundLabel = "Canvas/SettingsWindow/Panel/SoundToggle/Value";
constexpr const char* kVibration = "Canvas/SettingsWindow/Panel/VibrationToggle";
constexpr const char* kVibrationLabel = "Canvas/SettingsWindow/Panel/VibrationToggle/Value";
constexpr const char* kRestart = "Canvas/SettingsWindow/Panel/RestartButton";
constexpr const char* kQuestion = "Canvas/RestartQuestion";
constexpr const char* kYes = "Canvas/RestartQuestion/Panel/Yes";
constexpr const char* kNo = "Canvas/RestartQuestion/Panel/No";
constexpr const char* kTryAgain = "Canvas/LoseScreen/Panel/RestartButton";
constexpr const char* kFrameRate = "Canvas/SettingsWindow/Panel/FrameRate";
constexpr const char* kVersion = "Canvas/SettingsWindow/Panel/Version";

class SettingsTest : public testsupport::GameTest {
 protected:
  static bool SunShadows(RuleHarness& game) { return game.Object("Sun").GetComponent<Light>()->Shadows(); }
  // Presses a restart button and, when it asks, answers yes.
  static void RestartFrom(RuleHarness& game, const char* button) {
    game.Click(button);
    if (game.Object(kQuestion).ActiveSelf()) game.Click(kYes);
  }
};

TEST_F(SettingsTest, TheWindowOpensAndClosesFromItsButtons) {
  auto game = RuleHarness::FromFile("scenes/main.scene.json");
  game->Step();
  EXPECT_FALSE(game->Object(kWindow).ActiveSelf());
  game->Click("Canvas/SettingsButton");
  EXPECT_TRUE(game->Object(kWindow).ActiveSelf());
  game->Click("Canvas/SettingsWindow/Panel/Close");
  EXPECT_FALSE(game->Object(kWindow).ActiveSelf());
}

// Written when the scene starts, so it is there the first time the window opens.
TEST_F(SettingsTest, TheWindowShowsTheBuildsVersion) {
  const std::string version(engine::BuildVersion());
  int major = 0, minor = 0, patch = 0;
  char after = 0;
  EXPECT_EQ(std::sscanf(version.c_str(), "%d.%d.%d%c", &major, &minor, &patch, &after), 3) << version;
  auto game = RuleHarness::FromFile("scenes/main.scene.json");
  game->Step();
  game->Click("Canvas/SettingsButton");
  EXPECT_EQ(game->Label(kVersion), "v" + version);
}

TEST_F(SettingsTest, ShadowsFollowTheSavedSettingAndTogglingTwiceComesBack) {
  for (int stored : {0, 1}) {
    SCOPED_TRACE(stored);
    // A new store for each pass, since the previous pass ends with the opposite value saved.
    SetStore(MakeMemoryStore());
    // For 0 the key is left out altogether, so this pass also proves that shadows are off by
    // default.
    if (stored != 0) Store().SetInt(kIsShadowKey, stored);
    const bool on = stored == 1;
    const char* shown = on ? "ON" : "OFF";
    const char* other = on ? "OFF" : "ON";
    {
      auto game = RuleHarness::FromFile("scenes/main.scene.json");
      game->Step();
      EXPECT_EQ(game->Label(kShadowLabel), shown);
      EXPECT_EQ(SunShadows(*game), on);
      game->Click("Canvas/SettingsButton");
      game->Click(kShadows);
      EXPECT_EQ(game->Label(kShadowLabel), other);
      EXPECT_EQ(SunShadows(*game), !on);
      // The fallback of -1 tells a key that was never written from a saved 0.
      EXPECT_EQ(game->Saved(kIsShadowKey, -1), on ? 0 : 1);
      game->Click(kShadows);
      EXPECT_EQ(game->Label(kShadowLabel), shown);
      EXPECT_EQ(SunShadows(*game), on);
      EXPECT_EQ(game->Saved(kIsShadowKey, -1), stored);
      game->Click(kShadows);  // leave it switched for the next load
    }
    // The first harness has been destroyed by the end of the block above, so the setting can reach
    // this scene only through what outlives it.
    auto next = RuleHarness::FromFile("scenes/main.scene.json");
    next->Step();
    EXPECT_EQ(next->Label(kShadowLabel), other);
    EXPECT_EQ(SunShadows(*next), !on);
  }
}

TEST_F(SettingsTest, SoundAndVibrationAreOnUntilSwitchedOffAndStaySwitchedOverAReload) {
  struct Case {
    int stored;  // -1: no key yet (a fresh install)
    bool on;
  };
  // Any stored value but 0 counts as on, which is why 7 is here. Switching it off writes 0, and
  // switching a stored 0 on writes 1.
  for (const Case c : {Case{-1, true}, Case{1, true}, Case{0, false}, Case{7, true}}) {
    SCOPED_TRACE(c.stored);
    SetStore(MakeMemoryStore());
    // Audio and vibration are reached through global functions, not through the harness, so both
    // are reset here to keep one case's switches out of the next.
    SetAudio(nullptr);
    Vibration().Reset();
    // Case -1 writes nothing, so the defaults decide.
    if (c.stored >= 0) {
      Store().SetInt(kIsSoundKey, c.stored);
      Store().SetInt(kIsVibrationKey, c.stored);
    }
    const char* shown = c.on ? "ON" : "OFF";
    {
      auto game = RuleHarness::FromFile("scenes/main.scene.json");
      game->Step();
      EXPECT_EQ(game->Label(kSoundLabel), shown);
      EXPECT_EQ(game->Label(kVibrationLabel), shown);
      EXPECT_EQ(Audio().IsEnabled(), c.on);
      EXPECT_EQ(Vibration().IsEnabled(), c.on);
      // Play and Pulse report whether they did anything. When sound is on, this also leaves a
      // voice ringing for the check after the switch.
      EXPECT_EQ(Audio().Play(Client::Sfx::kCoin), c.on);
      EXPECT_EQ(Vibration().Pulse(40), c.on);
      EXPECT_EQ(Audio().Mixer().ActiveVoices() > 0, c.on);

      game->Click("Canvas/SettingsButton");
      game->Click(kSound);
      game->Click(kVibration);
      EXPECT_EQ(game->Saved(kIsSoundKey, -1), c.on ? 0 : 1);
      EXPECT_EQ(game->Saved(kIsVibrationKey, -1), c.on ? 0 : 1);
      EXPECT_EQ(Audio().IsEnabled(), !c.on);
      EXPECT_EQ(Vibration().IsEnabled(), !c.on);
      // Off silences what was ringing, in the same moment.
      EXPECT_EQ(Audio().Mixer().ActiveVoices(), 0);
      EXPECT_EQ(game->Label(kShadowLabel), "OFF");  // the other switches stay as they were
    }
    auto next = RuleHarness::FromFile("scenes/main.scene.json");
    next->Step();
    EXPECT_EQ(next->Label(kSoundLabel), c.on ? "OFF" : "ON");
    EXPECT_EQ(next->Label(kVibrationLabel), c.on ? "OFF" : "ON");
    EXPECT_EQ(Audio().IsEnabled(), !c.on);
    EXPECT_EQ(Vibration().IsEnabled(), !c.on);
  }
}

TEST_F(SettingsTest, TheWindowsRestartClearsEverythingTheLoseScreensOnlyTheWave) {
  struct Case {
    const char* button;
    bool clears;
  };
  for (const Case c : {Case{kRestart, true}, Case{kTryAgain, false}}) {
    SCOPED_TRACE(c.button);
    SetStore(MakeMemoryStore());
    Store().SetInt(kCurrentWaveKey, 14);
    Store().SetInt(kCurrentMoneyKey, 500);
    for (int id = 0; id <= 17; ++id)
      Store().SetInt(UpgradeKey(id), 3);
    Store().SetInt(kMaxLevelComplieteKey, 13);
    Store().SetInt(kTutorialComplieteKey, 1);
    Store().SetInt(kIsWallTutorialComplieteKey, 1);
    Store().SetInt(kIsShadowKey, 1);
    Store().SetInt(kIsSoundKey, 0);
    auto game = RuleHarness::FromFile("scenes/main.scene.json");
    game->Step();
    EXPECT_TRUE(game->Object("Decorations/Location1").ActiveSelf());  // wave 14: the second look
    const Ref<SceneObject> before(&game->Object("Canvas"));
    RestartFrom(*game, c.button);
    game->Step(2);
    EXPECT_EQ(before.Get(), nullptr);  // the old scene is gone
    EXPECT_EQ(game->Saved(kCurrentWaveKey), 1);
    EXPECT_EQ(game->Saved(kCurrentMoneyKey), c.clears ? 0 : 500);
    for (int id = 0; id <= 16; ++id)
      EXPECT_EQ(game->Saved(UpgradeKey(id)), c.clears ? 0 : 3) << id;
    EXPECT_EQ(game->Saved(UpgradeKey(17)), 3);
    EXPECT_EQ(game->Saved(kMaxLevelComplieteKey), 13);
    EXPECT_EQ(game->Saved(kTutorialComplieteKey), 1);
    EXPECT_EQ(game->Saved(kIsWallTutorialComplieteKey), 1);
    EXPECT_EQ(game->Saved(kIsShadowKey), 1);
    EXPECT_EQ(game->Saved(kIsSoundKey), 0);
    EXPECT_FALSE(Audio().IsEnabled());
    // The new scene was built from what was written: wave 1 in the first look, shadows on.
    EXPECT_EQ(game->Label("Canvas/Wave/Label"), "Wave 1");
    EXPECT_TRUE(game->Object("Decorations/Location0").ActiveSelf());
    EXPECT_FALSE(game->Object("Decorations/Location1").ActiveSelf());
    EXPECT_TRUE(SunShadows(*game));
  }
}

// A restart in the frame of a kill or of a wave's end: the frame's pass pays the kill and advances the
// wave after the button ran, and the restart must still be the last word on the store.
TEST_F(SettingsTest, ARestartInTheFrameOfAKillOrAWavesEndStillStartsTheRunAfresh) {
  // START, then find the frames of wave 1's first kill and of its end (the last kill).
  auto play = [](std::unique_ptr<RuleHarness>& game) {
    SetStore(MakeMemoryStore());
    Store().SetInt(kIsWallTutorialComplieteKey, 1);
    SeedGlobalRandom(1);
    game = RuleHarness::FromFile("scenes/main.scene.json");
    game->StepSeconds(0.5f);
    game->Click("Canvas/SkipWaveButton");
  };
  std::unique_ptr<RuleHarness> game;
  play(game);
  int frame = 0, firstKill = -1, waveEnd = -1;
  while (waveEnd < 0 && frame < 60 * 60) {
    game->Step();
    ++frame;
    if (firstKill < 0 && game->Saved(kCurrentMoneyKey) > 0) firstKill = frame;
    if (game->Saved(kCurrentWaveKey, 1) == 2) waveEnd = frame;
  }
  ASSERT_GT(firstKill, 0);
  ASSERT_GT(waveEnd, firstKill);
  game.reset();

  for (const int target : {firstKill, waveEnd}) {
    SCOPED_TRACE(target == waveEnd ? "the wave's end" : "a kill");
    play(game);
    game->Step(target - 1);
    // The settings window's restart (it clears money too), pressed before the frame's pass runs.
    for (ViewUI* view : game->Scene().FindAll<ViewUI>())
      if (view->ClearAllSetting) view->Restart();
    game->Step();  // the kill or the wave's end happens in this frame, then the scene reloads
    EXPECT_EQ(game->Saved(kCurrentMoneyKey), 0);
    EXPECT_EQ(game->Saved(kCurrentWaveKey, 1), 1);
    game->Step();
    EXPECT_EQ(game->Label("Canvas/Wave/Label"), "Wave 1");
    EXPECT_EQ(game->Label("Canvas/Money/Text"), "0");
  }
}

// The window's restart wipes money and upgrades, so it asks first; "No" leaves the run as it was.
TEST_F(SettingsTest, TheRestartAsksFirstAndNoKeepsTheRun) {
  Store().SetInt(kCurrentWaveKey, 6);
  Store().SetInt(kCurrentMoneyKey, 300);
  Store().SetInt(UpgradeKey(0), 2);
  auto game = RuleHarness::FromFile("scenes/main.scene.json");
  game->Step();
  const Ref<SceneObject> before(&game->Object("Canvas"));
  EXPECT_FALSE(game->Object(kQuestion).ActiveSelf());
  game->Click("Canvas/SettingsButton");
  game->Click(kRestart);
  EXPECT_TRUE(game->Object(kQuestion).ActiveSelf());
  EXPECT_EQ(game->Label("Canvas/RestartQuestion/Panel/Text"), "Restart?\nAll progress will be lost.");
  game->Click(kNo);
  game->Step(2);
  EXPECT_FALSE(game->Object(kQuestion).ActiveSelf());
  EXPECT_NE(before.Get(), nullptr);  // no reload
  EXPECT_EQ(game->Saved(kCurrentWaveKey), 6);
  EXPECT_EQ(game->Saved(kCurrentMoneyKey), 300);
  EXPECT_EQ(game->Saved(UpgradeKey(0)), 2);
  // Asked again and closed with the window: the question goes with it.
  game->Click(kRestart);
  game->Click("Canvas/SettingsWindow/Panel/Close");
  EXPECT_FALSE(game->Object(kQuestion).ActiveSelf());
  EXPECT_NE(before.Get(), nullptr);
}

// While the window is open the game stands still; closing it gives back the speed in force, the lose
// screen's crawl included, and a scale set behind the open window (the page shown again) is the one
// given back.
TEST_F(SettingsTest, TheWindowPausesTheGameAndRestoresTheSpeedInForce) {
  struct Case {
    const char* why;
    float before, setWhileOpen, after;
  };
  const Case cases[] = {{"playing", 1.0f, -1.0f, 1.0f},
                        {"under the lose screen", 0.01f, -1.0f, 0.01f},
                        {"the page shown again while open", 0.0f, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto game = RuleHarness::FromFile("scenes/main.scene.json");
    game->Step();
    GetTime().timeScale = c.before;
    game->Click("Canvas/SettingsButton");
    EXPECT_EQ(GetTime().timeScale, 0.0f);
    // A scale set between frames holds for the frame that follows; the window takes over in it.
    if (c.setWhileOpen >= 0.0f) GetTime().timeScale = c.setWhileOpen;
    game->Step();
    const float start = GetTime().time;
    game->StepSeconds(1.0f);
    EXPECT_EQ(GetTime().timeScale, 0.0f);
    EXPECT_NEAR(GetTime().time, start, 1e-6f);  // no game time passed behind the window
    game->Click("Canvas/SettingsWindow/Panel/Close");
    EXPECT_EQ(GetTime().timeScale, c.after);
  }
}

TEST_F(SettingsTest, FiveReloadsLeaveNothingOfAnOldSceneAlive) {
  Store().SetInt(kIsWallTutorialComplieteKey, 1);
  auto game = RuleHarness::FromFile("scenes/main.scene.json");
  game->Step(3);
  std::vector<size_t> live;
  std::vector<int> entities;
  for (int reload = 0; reload < 5; ++reload) {
    SCOPED_TRACE(reload);
    // Handles of the old scene: its objects, a clone it made, its scripts.
    const Ref<SceneObject> oldCanvas(&game->Object("Canvas"));
    const Ref<SkipWaveSingleton> oldButton = SkipWaveSingleton::Instance;
    const Ref<ViewUI> oldView(game->Scene().FindAll<ViewUI>().front());
    RestartFrom(*game, kRestart);
    game->Step(3);
    EXPECT_EQ(oldCanvas.Get(), nullptr);
    EXPECT_EQ(oldButton.Get(), nullptr);
    EXPECT_EQ(oldView.Get(), nullptr);
    live.push_back(Handled::LiveCount());
    entities.push_back(game->World().EntityCount());
    // One of each single-instance script, and the class-wide instances are the new scene's.
    EXPECT_EQ(game->Scene().FindAll<SkipWaveSingleton>().size(), 1u);
    EXPECT_EQ(game->Scene().FindAll<LoseScreenInstance>().size(), 1u);
    EXPECT_EQ(game->Scene().FindAll<ViewUI>().size(), 2u);
    EXPECT_EQ(game->Scene().FindAll<FPSCounter>().size(), 1u);
    ASSERT_NE(SkipWaveSingleton::Instance.Get(), nullptr);
    EXPECT_EQ(SkipWaveSingleton::Instance.Get()->GetScene(), &game->Scene());
    ASSERT_NE(LoseScreenInstance::Instance.Get(), nullptr);
    EXPECT_EQ(LoseScreenInstance::Instance.Get()->GetScene(), &game->Scene());
    // The new button slid in once: one listener, not one per load.
    EXPECT_EQ(LogCount("show"), reload + 2);
  }
  for (size_t i = 1; i < live.size(); ++i) {
    EXPECT_EQ(live[i], live[0]) << "reload " << i;
    EXPECT_EQ(entities[i], entities[0]) << "reload " << i;
  }
}

TEST_F(SettingsTest, TheFrameRateReadsRealTimeAndSettlesAtSixty) {
  auto game = RuleHarness::FromFile("scenes/main.scene.json");
  // The label is an average over a ring of recent frames, so it needs a run of frames before it
  // settles.
  game->Step(50);
  EXPECT_EQ(game->Label(kFrameRate), "60 FPS");
  EXPECT_EQ(GetTime().targetFrameRate, 60);
  // The lose screen's slow motion does not change the frames the player sees.
  LoseScreenInstance::Instance.Get()->LoseScreen();
  game->Step(60);
  EXPECT_EQ(game->Label(kFrameRate), "60 FPS");
}

TEST_F(SettingsTest, TheFrameRateOfNoTimeIsShownAsNoNumber) {
  Scene scene;
  FPSCounter& counter = scene.CreateObject("Counter").AddComponent<FPSCounter>();
  EXPECT_EQ(counter.Record(0.0f), FPSCounter::kNoRateText);
  EXPECT_EQ(counter.Record(-1.0f), FPSCounter::kNoRateText);
  // A first frame averaged with the ring's zeros reads high, capped, never overflowing.
  EXPECT_EQ(counter.Record(1e-9f), "999 FPS");
  // Overwrites every slot of the ring, including the tiny frame above. With only 0.02 s frames
  // left the average is 0.02, and 1 / 0.02 gives 50.
  for (int i = 0; i < FPSCounter::kFrames; ++i)
    counter.Record(0.02f);
  EXPECT_EQ(counter.Record(0.02f), "50 FPS");
}

TEST_F(SettingsTest, ClosingTheUpgradeChoiceBringsTheSkipButtonBack) {
  Scene scene;
  ViewUI& view = scene.CreateObject("View").AddComponent<ViewUI>();
  SceneObject& window = scene.CreateObject("Window");
  view.SelectUpgradeWindow = &window;
  int calls = 0;
  // The hook is global and captures a local by reference, so it must not be called once this test
  // has returned.
  Calls().UpgradeShow = [&] { ++calls; };
  view.CloseSelectUpgrade(false);
  EXPECT_FALSE(window.ActiveSelf());
  view.CloseSelectUpgrade(true);  // not inverted: true shows it
  EXPECT_TRUE(window.ActiveSelf());
  // The hook runs for both arguments, so showing the skip button again does not depend on whether
  // the window is hidden or shown.
  EXPECT_EQ(calls, 2);
}

}  // namespace
