// The main map's rock played by the headless program: a character with a full backpack standing at it
// for five minutes. The bricks it sheds go unpicked; they must not pile up (the frame would grow with
// the square of the pile), so the run ends with the few lying there and costs about what the same
// stand at the ore costs. The time is a ratio of two runs of the same build in the same minute.
#include <algorithm>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Json.h"
#include "support/HeadlessProgram.h"

using testsupport::RunHeadless;
using testsupport::TempFile;
using testsupport::WriteText;

namespace {

constexpr int kLyingAtTheRock = 4;  // the rock brick template's maxLying

struct Stand {
  engine::Json state;
  double seconds = 0.0;  // wall time of the run
};

Stand StandFor314Seconds(const std::string& name, const std::string& events) {
  const std::string input = TempFile(name + ".json");
  const std::string dump = TempFile(name + "-dump.json");
  WriteText(input, R"({"events": [)" + events + "]}");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunHeadless("--strict --seconds 314 --input " + input + " --dump-state " + dump), 0) << name;
  Stand stand;
  stand.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  stand.state = engine::ReadJsonFile(dump);
  return stand;
}

int Count(const engine::Json& state, const char* templateName) {
  const engine::Json& counts = state["counts"];
  return counts.contains(templateName) ? counts[templateName].get<int>() : 0;
}

TEST(RockScenario, StandingFullAtTheRockLeavesNoPileAndCostsNoMoreThanTheOre) {
  // Filled at the ore for 14 s, then at the rock until the end; the other run stays at the ore.
  const std::string atOre = R"({"t": 0.1, "place": "Player", "at": [8, 0, -5.2]})";
  const std::string atRock = atOre + R"(, {"t": 14.0, "place": "Player", "at": [9, 0, 8]})";
  // Each run twice, interleaved, and the faster of each: the machine is shared.
  Stand ore = StandFor314Seconds("ore", atOre);
  Stand rock = StandFor314Seconds("rock", atRock);
  ore.seconds = std::min(ore.seconds, StandFor314Seconds("ore2", atOre).seconds);
  rock.seconds = std::min(rock.seconds, StandFor314Seconds("rock2", atRock).seconds);

  EXPECT_EQ(rock.state["player"]["bricks"], rock.state["player"]["capacity"]);  // full the whole time
  EXPECT_GT(Count(rock.state, "RockBrick"), 0);                                 // the rock did shed
  EXPECT_LE(Count(rock.state, "RockBrick"), kLyingAtTheRock);
  EXPECT_EQ(Count(rock.state, "FieldBrick"), Count(ore.state, "FieldBrick"));  // the fields' own
  EXPECT_LE(rock.seconds, 1.5 * ore.seconds) << "rock " << rock.seconds << " s, ore " << ore.seconds << " s";
}

}  // namespace
