// The autoplay bot and the timeline, through the headless program as the balance report and the soak
// run them: from a fresh store, with nothing but the bot's fingers.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Json.h"
#include "support/HeadlessProgram.h"

using testsupport::ReadText;
using testsupport::RunHeadless;
using testsupport::TempFile;

namespace {

std::vector<engine::Json> ReadLines(const std::string& path) {
  std::vector<engine::Json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(engine::Json::parse(line));
  return lines;
}

// Three minutes from a fresh store: the bot has to find its way through the wall tutorial (nothing comes
// until the tutorial wall is repaired), gather, sell and buy, and hold the waves, with no error at all.
TEST(HeadlessBot, PlaysFromAFreshStoreThroughTheTutorialIntoTheWaves) {
  const std::string dump = TempFile("dump.json");
  const std::string timeline = TempFile("timeline.jsonl");
  ASSERT_EQ(RunHeadless("--bot --seconds 180 --strict --dump-state " + dump + " --timeline " + timeline +
                        " --timeline-every 30"),
            0);
  const engine::Json state = engine::ReadJsonFile(dump);
  EXPECT_EQ(state["errors"].get<int>(), 0);
  const engine::Json& store = state["store"];
  EXPECT_EQ(store.value("IsWallTutorialCompliete", 0), 1);
  EXPECT_GE(store.value("CurrentWave", 1), 5);
  int levels = 0;
  for (const auto& [key, value] : store.items())
    if (key.rfind("UpgradeValueId_", 0) == 0) levels += value.get<int>();
  EXPECT_GE(levels, 3);  // the money was spent, not hoarded

  // Samples every 30 s (0 to 180), and a line as each wave ends, in time order.
  const std::vector<engine::Json> lines = ReadLines(timeline);
  int samples = 0, waveEnds = 0;
  double last = -1.0;
  for (const engine::Json& line : lines) {
    for (const char* key : {"t", "at", "wave", "money", "lowestWall", "deaths", "upgrades", "maxedLines",
                            "earned", "spent", "hits", "waveLowest", "handles", "rssKiB", "counts"})
      ASSERT_TRUE(line.contains(key)) << key << " missing in " << line.dump();
    // From a fresh store the money is what was earned less what was spent, counted frame by frame.
    EXPECT_EQ(line["earned"].get<long>() - line["spent"].get<long>(), line["money"].get<long>())
        << line.dump();
    if (line["at"] == "wave") {
      EXPECT_EQ(line["left"].get<int>() + 1, line["wave"].get<int>()) << "no run was lost: " << line.dump();
      EXPECT_GE(line["waveLowest"].get<int>(), 0);
    }
    EXPECT_GE(line["t"].get<double>(), last);
    last = line["t"].get<double>();
    EXPECT_GT(line["handles"].get<long>(), 0);
    EXPECT_GT(line["rssKiB"].get<long>(), 0);
    (line["at"] == "sample" ? samples : waveEnds) += 1;
  }
  EXPECT_EQ(samples, 7);
  EXPECT_GE(waveEnds, 4);
  EXPECT_EQ(lines.back()["wave"].get<int>(), store.value("CurrentWave", 1));
  EXPECT_EQ(lines.back()["upgrades"].get<int>(), levels);
  EXPECT_GT(lines.back()["counts"].value("WallBrick", 0), 0);
  EXPECT_GT(lines.back()["spent"].get<long>(), 0);
  EXPECT_GT(lines.back()["hits"].get<long>(), 0);  // the tutorial wall starts broken: its repair is no blow
}

// The bot reads no clock and draws no random number of its own: one seed, one run.
TEST(HeadlessBot, TheSameSeedPlaysTheSameGame) {
  std::string dumps[2];
  for (int run = 0; run < 2; ++run) {
    const std::string dump = TempFile("dump" + std::to_string(run) + ".json");
    ASSERT_EQ(RunHeadless("--bot --seed 7 --seconds 60 --dump-state " + dump), 0);
    dumps[run] = ReadText(dump);
  }
  EXPECT_FALSE(dumps[0].empty());
  EXPECT_EQ(dumps[0], dumps[1]);
}

TEST(HeadlessBot, TimelineOptionsAreChecked) {
  EXPECT_EQ(RunHeadless("--frames 1 --timeline " + TempFile("t.jsonl") + " --timeline-every 0"), 2);
  EXPECT_EQ(RunHeadless("--frames 1 --timeline /nonexistent-dir/t.jsonl"), 2);
}

}  // namespace
