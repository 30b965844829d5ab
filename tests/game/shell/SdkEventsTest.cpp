// The event maps dashboards read: names, parameter order, value kinds and text formats.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/shell/SdkEvents.h"

namespace {

using engine::AnalyticsEvent;

// Builds level and tutorial events through the Client factory functions and compares them with
// exact literals; no scene, store or listener takes part. Keys reduces an event to its parameter
// names so order can be compared, and Value finds one parameter so a test can check its content
// and its held type. The level finish test extends the key list that level start is held to, so
// both events must share the same first eight names.
std::vector<std::string> Keys(const AnalyticsEvent& event) {
  std::vector<std::string> keys;
  for (const auto& param : event.params)
    keys.push_back(param.name);
  return keys;
}

// The result refers into the event, so the event must outlive it. An absent name records a failure
// and returns a static string, which keeps the reference valid.
const engine::AnalyticsValue& Value(const AnalyticsEvent& event, const std::string& name) {
  for (const auto& param : event.params)
    if (param.name == name) return param.value;
  static const engine::AnalyticsValue none = std::string("<missing>");
  ADD_FAILURE() << "no parameter " << name;
  return none;
}

const std::vector<std::string> kLevelKeys = {"level_number", "level_name",   "level_count", "level_diff",
                                             "level_loop",   "level_random", "level_type",  "game_mode"};

TEST(SdkEvents, LevelStartHasItsEightParametersInOrder) {
  const AnalyticsEvent event = Client::MakeLevelStartEvent(7, 12);
  EXPECT_EQ(event.name, "level_start");
  EXPECT_EQ(Keys(event), kLevelKeys);
  EXPECT_EQ(
      engine::EventJson(event),
      R"({"event": "level_start", "params": {"level_number": 7, "level_name": "07_level", "level_count": 12, )"
      R"("level_diff": "normal", "level_loop": 7, "level_random": 0, "level_type": "normal", )"
      R"("game_mode": "classic"}})");
}

TEST(SdkEvents, LevelFinishAddsResultProgressAndContinueAfterTheLevelParameters) {
  const AnalyticsEvent win = Client::MakeLevelFinishEvent(4, 3, true, 1.0f);
  std::vector<std::string> keys = kLevelKeys;
  keys.insert(keys.end(), {"result", "progress", "continue"});
  EXPECT_EQ(win.name, "level_finish");
  EXPECT_EQ(Keys(win), keys);
  EXPECT_EQ(std::get<std::string>(Value(win, "result")), "win");
  // std::get throws when another type is held, so this line pins the type as well as the scale:
  // 1.0 becomes 100.
  EXPECT_EQ(std::get<float>(Value(win, "progress")), 100.0f);  // a float, not an int
  EXPECT_EQ(std::get<int>(Value(win, "continue")), 0);

  const AnalyticsEvent lose = Client::MakeLevelFinishEvent(4, 3, false, 0.375f);
  EXPECT_EQ(std::get<std::string>(Value(lose, "result")), "lose");
  // 0.375 times 100 is exactly 37.5 in binary, so plain equality is enough here.
  EXPECT_EQ(std::get<float>(Value(lose, "progress")), 37.5f);
}

TEST(SdkEvents, LevelNameIsTwoDigitsAtLeastAndEveryNinthLevelIsABoss) {
  struct Case {
    int level;
    const char* name;
    const char* type;
  };
  // The boss rows all end in the digit 9. 19 and 129 are not multiples of nine, so a divisibility
  // rule would fail. Two digits is a minimum width: 123 is not cut.
  const Case cases[] = {{0, "00_level", "normal"},    {7, "07_level", "normal"},  {9, "09_level", "boss"},
                        {10, "10_level", "normal"},   {12, "12_level", "normal"}, {19, "19_level", "boss"},
                        {123, "123_level", "normal"}, {129, "129_level", "boss"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const AnalyticsEvent event = Client::MakeLevelStartEvent(c.level, 0);
    EXPECT_EQ(std::get<std::string>(Value(event, "level_name")), c.name);
    EXPECT_EQ(std::get<std::string>(Value(event, "level_type")), c.type);
    EXPECT_EQ(std::get<int>(Value(event, "level_number")), c.level);
    EXPECT_EQ(std::get<int>(Value(event, "level_loop")), c.level);
  }
}

TEST(SdkEvents, TutorialStepNameJoinsTheZeroPaddedNumberAndTheName) {
  EXPECT_EQ(engine::EventJson(Client::MakeTutorialEvent(1, "PickBrick_01")),
            R"({"event": "tutorial", "params": {"step_name": "01_PickBrick_01"}})");
  EXPECT_EQ(std::get<std::string>(Client::MakeTutorialEvent(12, "UpgradeZone").params[0].value),
            "12_UpgradeZone");
}

TEST(SdkEvents, DebugDumpIsTheNameThenOneLinePerParameter) {
  EXPECT_EQ(Client::DebugDump(Client::MakeTutorialEvent(1, "PickBrick_01")),
            "tutorial:\nstep_name: 01_PickBrick_01\n");
  // Progress is a float but prints as 100 with no decimals, and the last line ends in a newline
  // too.
  EXPECT_EQ(
      Client::DebugDump(Client::MakeLevelFinishEvent(9, 2, true, 1.0f)),
      "level_finish:\nlevel_number: 9\nlevel_name: 09_level\nlevel_count: 2\nlevel_diff: normal\n"
      "level_loop: 9\nlevel_random: 0\nlevel_type: boss\ngame_mode: classic\nresult: win\nprogress: 100\n"
      "continue: 0\n");
}

}  // namespace
