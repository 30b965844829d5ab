// The start of the balance curve, guarded on two seeds (tools/balance measures the whole of it): doing
// nothing loses the first run by wave 6, and a player who plays is not rushed past wave 5 in under two
// and a half minutes, nor loses a wall on the way.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Json.h"
#include "support/HeadlessProgram.h"

using testsupport::RunHeadless;
using testsupport::TempFile;

namespace {

std::vector<engine::Json> Timeline(const std::string& args) {
  const std::string path = TempFile("timeline.jsonl");
  EXPECT_EQ(RunHeadless(args + " --timeline " + path + " --timeline-every 5"), 0) << args;
  std::vector<engine::Json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(engine::Json::parse(line));
  return lines;
}

constexpr int kSeeds[] = {1, 2};

TEST(BalanceGuard, AnIdlePlayerLosesTheFirstRunByWaveSix) {
  for (int seed : kSeeds) {
    const std::vector<engine::Json> lines = Timeline(
        "--bot-idle --set-key IsWallTutorialCompliete=1 --seconds 360 --seed " + std::to_string(seed));
    const engine::Json* loss = nullptr;
    for (const engine::Json& line : lines)
      if (line["at"] == "loss" && loss == nullptr) loss = &line;
    ASSERT_NE(loss, nullptr) << "seed " << seed << ": still playing after 6 minutes of doing nothing";
    EXPECT_LE((*loss)["wave"].get<int>(), 6) << "seed " << seed;
    EXPECT_EQ(lines.back()["spent"].get<long>(), 0) << "the idle player bought something";
  }
}

TEST(BalanceGuard, TheBotReachesWaveFiveNoSoonerThanTwoAndAHalfMinutesWithEveryWallStanding) {
  for (int seed : kSeeds) {
    const std::vector<engine::Json> lines = Timeline("--bot --seconds 150 --seed " + std::to_string(seed));
    ASSERT_FALSE(lines.empty());
    for (const engine::Json& line : lines) {
      EXPECT_LT(line["wave"].get<int>(), 5) << "seed " << seed << " at " << line["t"].get<double>() << " s";
      if (!line["waveLowest"].is_null()) {
        EXPECT_GT(line["waveLowest"].get<int>(), 0) << "seed " << seed << ": a wall fell at " << line.dump();
      }
    }
    EXPECT_EQ(lines.back()["deaths"].get<int>(), 0) << "seed " << seed;
    EXPECT_GE(lines.back()["wave"].get<int>(), 3) << "seed " << seed << ": the bot hardly played";
  }
}

}  // namespace
