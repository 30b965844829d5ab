// The analytics events the game reports, built exactly as the dashboards read them: names, parameter
// names, their order and their value kinds never change. Also the debug text of an event.
#pragma once

#include <string>
#include <string_view>

#include "engine/analytics/AnalyticsEvent.h"

namespace Client {

/// "level_start" for level `level`; `levelCount` is the saved "MaxLevelCompliete".
engine::AnalyticsEvent MakeLevelStartEvent(int level, int levelCount);
/// "level_finish" for the finished level `level`: the eight level parameters, then "result" ("win" or
/// "lose"), "progress" (`completedShare` × 100, a float) and "continue" (0).
engine::AnalyticsEvent MakeLevelFinishEvent(int level, int levelCount, bool isComplete, float completedShare);
/// "tutorial" with "step_name" = "{0:00}_{1}" of the step number and name ("01_PickBrick_01").
engine::AnalyticsEvent MakeTutorialEvent(int stepID, std::string_view tutorialStepName);

/// The debug log line of an event: its name, ":\n", then "{name}: {value}\n" per parameter in order.
std::string DebugDump(const engine::AnalyticsEvent& event);

}  // namespace Client
