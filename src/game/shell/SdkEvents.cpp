/*
 * Builds analytics events as ordered lists of named values and renders an event as text. Both
 * level events open with the block that AddLevelParams appends, and the finish event adds its
 * outcome behind it. The values come from the arguments and from constants, so nothing is read
 * from the store or sent here.
 */
#include "game/shell/SdkEvents.h"

#include "engine/math/Format.h"

namespace Client {
namespace {

// The eight parameters that open both level events.
void AddLevelParams(engine::AnalyticsEvent& event, int level, int levelCount) {
  event.params.push_back({"level_number", level});
  // Pads the number to two digits: level 3 gives "03_level" and level 12 gives "12_level".
  event.params.push_back({"level_name", engine::Format("{0:00}_level", level)});
  event.params.push_back({"level_count", levelCount});
  event.params.push_back({"level_diff", std::string("normal")});
  event.params.push_back({"level_loop", level});
  event.params.push_back({"level_random", 0});
  // Every tenth level from the ninth is a boss level (9, 19, 29, ...).
  event.params.push_back({"level_type", std::string(level % 10 == 9 ? "boss" : "normal")});
  event.params.push_back({"game_mode", std::string("classic")});
}

}  // namespace

engine::AnalyticsEvent MakeLevelStartEvent(int level, int levelCount) {
  engine::AnalyticsEvent event{"level_start", {}};
  AddLevelParams(event, level, levelCount);
  return event;
}

engine::AnalyticsEvent MakeLevelFinishEvent(int level, int levelCount, bool isComplete,
                                            float completedShare) {
  engine::AnalyticsEvent event{"level_finish", {}};
  // Has to come before the pushes below, since parameters keep the order in which they are
  // appended.
  AddLevelParams(event, level, levelCount);
  event.params.push_back({"result", std::string(isComplete ? "win" : "lose")});
  // A share of 0.25 becomes 25; it is neither clamped nor rounded.
  event.params.push_back({"progress", completedShare * 100.0f});
  event.params.push_back({"continue", 0});
  return event;
}

engine::AnalyticsEvent MakeTutorialEvent(int stepID, std::string_view tutorialStepName) {
  return {"tutorial", {{"step_name", engine::Format("{0:00}_{1}", stepID, tutorialStepName)}}};
}

std::string DebugDump(const engine::AnalyticsEvent& event) {
  // An event without parameters yields just this line.
  std::string text = event.name + ":\n";
  for (const engine::AnalyticsParam& param : event.params)
    text += engine::Format("{0}: {1}\n", std::string_view(param.name),
                           std::string_view(engine::ValueText(param.value)));
  return text;
}

}  // namespace Client
