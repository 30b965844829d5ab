#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/Loop.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/timer/TimerFacility.h"

using namespace engine;

namespace {

class TimerFacilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetTime() = Time{};
    ResetRuntimeErrors();
    SetLogToStderr(false);
  }
  void TearDown() override {
    GetTime() = Time{};
    SetLogToStderr(true);
  }

  /// Drives the timers directly, one frame of `dt` at a time, for `seconds`; `clock` follows.
  void Run(double seconds, float dt) {
    const double end = clock + seconds - 1e-9;
    while (clock < end) {
      ++GetTime().frameCount;
      clock += dt;
      timers.Update(dt, dt);
    }
  }

  Scene scene;
  TimerFacility& timers = scene.Timers();
  double clock = 0.0;
};

TEST_F(TimerFacilityTest, TwoSecondTickerOverSevenSecondsTicksThreeTimesAtAnyFrameRate) {
  // The rock: a brick at 2, 4 and 6 seconds after entering, whether frames are short or very long.
  for (float dt : {0.1f, 1.0f / 60.0f, 0.7f, 3.5f}) {
    Scene s;
    double now = 0.0;
    std::vector<double> ticks;
    s.Timers().Ticker(
        2.0f, [] { return true; }, [&] { ticks.push_back(now); });
    while (now < 7.0 - 1e-9) {
      now += dt;
      s.Timers().Update(dt, dt);
    }
    ASSERT_EQ(ticks.size(), 3u) << "dt " << dt;
    if (dt < 0.2f) {
      for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(ticks[k], 2.0 * static_cast<double>(k + 1), dt * 0.5) << "dt " << dt;
    }
  }
}

TEST_F(TimerFacilityTest, TickerEndsAtTheFirstTickThatFindsItsConditionFalse) {
  bool playerStays = true;
  std::vector<double> ticks;
  TimerHandle rock = timers.Ticker(
      2.0f, [&] { return playerStays; }, [&] { ticks.push_back(clock); });
  Run(5.0, 0.1f);
  playerStays = false;  // the character leaves at 5 s
  Run(1.5, 0.1f);
  EXPECT_FALSE(rock.IsActive());  // the 6 s tick found the flag clear and ended the ticker
  playerStays = true;             // coming back does not revive it
  Run(4.0, 0.1f);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_NEAR(ticks[0], 2.0, 0.05);
  EXPECT_NEAR(ticks[1], 4.0, 0.05);
  EXPECT_EQ(timers.ActiveCount(), 0u);
}

TEST_F(TimerFacilityTest, OneFrameFiresEverythingDueInTheOrderItFellDue) {
  std::vector<std::string> journal;
  timers.Ticker(0.3f, nullptr, [&] { journal.push_back("A"); });
  timers.Ticker(0.5f, nullptr, [&] { journal.push_back("B"); });
  timers.After(0.5f, [&] { journal.push_back("b"); });  // same moment as B's first tick: made later
  timers.NextFrame([&] { journal.push_back("next"); });
  Run(1.0, 1.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"next", "A", "B", "b", "A", "A", "B"}));
}

TEST_F(TimerFacilityTest, OneShotsFireOnceAndCancelledTimersNever) {
  int after = 0, cancelled = 0, selfCancelled = 0, immediate = 0;
  timers.After(0.7f, [&] { ++after; });
  TimerHandle dropped = timers.After(0.5f, [&] { ++cancelled; });
  TimerHandle self;
  self = timers.Ticker(0.2f, nullptr, [&] {
    ++selfCancelled;
    self.Cancel();
  });
  timers.After(0.0f, [&] { ++immediate; });
  Run(0.1, 0.1f);
  EXPECT_EQ(immediate, 1);
  dropped.Cancel();
  Run(0.5, 0.1f);
  EXPECT_EQ(after, 0);
  Run(0.1, 0.1f);  // 0.7 s
  Run(2.0, 0.1f);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(selfCancelled, 1);
  EXPECT_FALSE(dropped.IsActive());
  EXPECT_EQ(timers.ActiveCount(), 0u);
}

TEST_F(TimerFacilityTest, NextFrameRunsInTheFollowingFrameNotTheCurrentOne) {
  // Through the frame loop: asked for during step 5 of frame 1, and from a timer callback of step 7.
  SceneManager scenes;
  Scene& live = scenes.Install(std::make_unique<Scene>());
  Loop loop(scenes);
  long long askedAt = -1, ranAt = -1, chainedAt = -1;
  live.StartRoutine(nullptr, [&] {
    askedAt = GetTime().frameCount;
    live.Timers().NextFrame([&] {
      ranAt = GetTime().frameCount;
      live.Timers().NextFrame([&] { chainedAt = GetTime().frameCount; });
    });
    return false;
  });
  for (int i = 0; i < 4; ++i)
    loop.Frame(0.016f);
  EXPECT_GE(askedAt, 1);
  EXPECT_EQ(ranAt, askedAt + 1);
  EXPECT_EQ(chainedAt, askedAt + 2);
}

TEST_F(TimerFacilityTest, ScaledTimersStopAtTimeScaleZeroUnscaledOnesGoOn) {
  SceneManager scenes;
  Scene& live = scenes.Install(std::make_unique<Scene>());
  Loop loop(scenes);
  int scaled = 0, unscaled = 0;
  live.Timers().Ticker(0.5f, nullptr, [&] { ++scaled; });
  live.Timers().Ticker(0.5f, nullptr, [&] { ++unscaled; }).SetUnscaled();
  GetTime().timeScale = 0.0f;
  for (int i = 0; i < 60; ++i)
    loop.Frame(0.05f);  // 3 s of real time
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 6);
  GetTime().timeScale = 0.5f;  // a slowed game slows its tickers: 1 s of game time
  for (int i = 0; i < 40; ++i)
    loop.Frame(0.05f);
  EXPECT_EQ(scaled, 2);
}

TEST_F(TimerFacilityTest, OwnerDestroyedCancelsSilently) {
  SceneObject& effect = scene.CreateObject("Effect");
  SceneObject& rock = scene.CreateObject("Rock");
  Script& view = rock.AddComponent<Script>();
  int effectTimer = 0, viewTicks = 0;
  timers.After(0.7f, [&] { ++effectTimer; }).SetOwner(&effect);
  timers.Ticker(0.2f, nullptr, [&] { ++viewTicks; }).SetOwner(&view);
  Run(0.3, 0.1f);
  EXPECT_EQ(viewTicks, 1);
  scene.Destroy(&effect);  // marked now, removed at the end of the frame: both stop the timer
  scene.Destroy(&rock);
  scene.EndOfFrame(0.0f);
  Run(2.0, 0.1f);
  EXPECT_EQ(effectTimer, 0);
  EXPECT_EQ(viewTicks, 1);
  EXPECT_EQ(timers.ActiveCount(), 0u);
}

TEST_F(TimerFacilityTest, ThrowingCallbacksAreContained) {
  int ticks = 0, others = 0;
  timers.Ticker(0.1f, nullptr, [&] {
    ++ticks;
    throw std::runtime_error("tick failed");
  });
  TimerHandle broken = timers.Ticker(
      0.1f, []() -> bool { throw std::runtime_error("condition failed"); }, [&] {});
  timers.After(0.25f, [&] { ++others; });
  Run(0.5, 0.1f);
  EXPECT_EQ(ticks, 5);              // a failing tick does not end the ticker
  EXPECT_FALSE(broken.IsActive());  // a failing condition does
  EXPECT_EQ(others, 1);
  EXPECT_EQ(RuntimeErrorCount(), 6);
}

TEST_F(TimerFacilityTest, HandlesOutliveTheirScene) {
  TimerHandle h;
  {
    Scene other;
    h = other.Timers().After(1.0f, [] {});
  }
  EXPECT_FALSE(h.IsActive());
  h.Cancel();
  h.SetOwner(static_cast<const Component*>(nullptr)).SetUnscaled();
}

}  // namespace
