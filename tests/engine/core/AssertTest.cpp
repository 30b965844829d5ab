#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/timer/TimerFacility.h"
#include "engine/tween/TweenFacility.h"

namespace engine {
namespace {

#if BRICKGUARD_ASSERT_ABORT

// The child process of each death test runs the statement; the parent matches its stderr.
TEST(AssertDeathTest, BrokenContractsStopWithTheMessageAndWhere) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetLogToStderr(false);  // the stopping line reaches stderr even with the log's echo off
  EXPECT_DEATH(BG_ASSERT(1 + 1 == 3, "arithmetic broke"),
               "AssertTest\\.cpp:[0-9]+: assertion failed: arithmetic broke \\(1 \\+ 1 == 3\\)");

  EXPECT_DEATH(
      {
        Scene scene;
        scene.Timers().After(0.0f, [&] { scene.Timers().Update(0.1f, 0.1f); });
        scene.Timers().Update(0.1f, 0.1f);
      },
      "TimerFacility::Update called from a timer callback");

  EXPECT_DEATH(
      {
        Scene scene;
        SceneObject& o = scene.CreateObject("Mover");
        scene.Tweens().LocalMove(o.Node(), Vec3(1.0f), 0.0f).OnComplete([&] {
          scene.Tweens().Update(0.1f, 0.1f);
        });
        scene.Tweens().Update(0.1f, 0.1f);
      },
      "TweenFacility::Update called from a tween callback");
  SetLogToStderr(true);
}

#endif

// What a build that goes on does: one error line per call site, however often it fails.
TEST(AssertTest, GoingOnLogsOncePerCallSite) {
  SetLogToStderr(false);
  std::vector<std::string> errors;
  const int sink = AddLogSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors.emplace_back(line);
  });
  bool first = false;
  bool second = false;
  for (int i = 0; i < 3; ++i) {
    detail::AssertReportOnce(first, "a", "first site", "A.cpp", 7);
    detail::AssertReportOnce(second, "b", "second site", "B.cpp", 9);
  }
  RemoveLogSink(sink);
  SetLogToStderr(true);
  EXPECT_EQ(errors, (std::vector<std::string>{"A.cpp:7: assertion failed: first site (a)",
                                              "B.cpp:9: assertion failed: second site (b)"}));
}

}  // namespace
}  // namespace engine
