// The upgrade pads of the main map played by the headless program as a player would: with money
// seeded, the character walks onto each stat pad and stands there until a level is bought; a second
// run on the same saved progress starts with the same levels, prices and stats.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Json.h"
#include "support/HeadlessProgram.h"

using testsupport::RunHeadless;
using testsupport::TempFile;
using testsupport::WriteText;

namespace {

struct Leg {
  float dx, dz;  // world units to walk (one axis at a time)
  float stay;    // seconds to stand still afterwards
};

// From the start (0, -6): the sell, mining and backpack pads of the row, then across the row to the
// wall pad and back to the kill pad, then up beside the fields to both field pads.
const std::vector<Leg> kRoute = {
    {0, -3.5f, 2.6f},  // SELL +1 at (0, -9.5)
    {-4, 0, 2.6f},     // MINING at (-4, -9.5)
    {-4, 0, 2.6f},     // BAG +1 at (-8, -9.5)
    {16, 0, 2.6f},     // WALL at (8, -9.5), crossing three pads too quickly to buy
    {-4, 0, 2.6f},     // KILL +1 at (4, -9.5)
    {-5.6f, 0, 0.0f},  //
    {0, 7, 2.6f},      // FIELD at (-1.6, -2.5)
    {0, 7.8f, 2.6f},   // FIELD at (-1.6, 5.3)
};
constexpr float kSpeed = 6.0f;  // the character's MoveSpeed on the map

/// Joystick input for the route: a finger down, dragged a full deflection the way to go, lifted
/// when the leg is walked. Screen y grows downwards; world +z is up the screen.
engine::Json RouteInput(float& endTime) {
  engine::Json events = engine::Json::array();
  float t = 0.5f;
  for (const Leg& leg : kRoute) {
    const float length = std::abs(leg.dx) + std::abs(leg.dz);
    const float sx = leg.dx > 0 ? 1.0f : (leg.dx < 0 ? -1.0f : 0.0f);
    const float sz = leg.dz > 0 ? 1.0f : (leg.dz < 0 ? -1.0f : 0.0f);
    events.push_back({{"t", t}, {"pointer", "down"}, {"x", 540}, {"y", 1500}});
    events.push_back({{"t", t + 0.001f}, {"pointer", "drag"}, {"x", 540 + 200 * sx}, {"y", 1500 - 200 * sz}});
    t += length / kSpeed;
    events.push_back({{"t", t}, {"pointer", "up"}});
    t += leg.stay + 0.1f;
  }
  endTime = t + 0.5f;
  return {{"events", events}};
}

TEST(UpgradeScenario, StandingOnEachStatPadBuysALevelThatSurvivesAReload) {
  float seconds = 0.0f;
  const std::string input = TempFile("route.json");
  WriteText(input, RouteInput(seconds).dump());
  const std::string store = TempFile("progress.db");
  const std::string first = TempFile("first.json");
  const std::string second = TempFile("second.json");
  std::remove(store.c_str());
  // The tutorial wall is done: a pending one is set back to 70 at every start, whatever its level.
  ASSERT_EQ(RunHeadless("--strict --store " + store +
                        " --set-key CurrentMoney=500 --set-key IsWallTutorialCompliete=1 --seconds " +
                        std::to_string(seconds) + " --input " + input + " --dump-state " + first),
            0);
  ASSERT_EQ(RunHeadless("--strict --store " + store + " --frames 2 --dump-state " + second), 0);

  const engine::Json a = engine::ReadJsonFile(first);
  const engine::Json b = engine::ReadJsonFile(second);
  // Each pad bought exactly one level and shows the next price.
  struct Pad {
    const char* name;
    int id;
    const char* nextPrice;
    int paid;
  };
  const Pad pads[] = {{"MoneyPerBatch", 2, "29", 20}, {"MiningSpeed", 1, "30", 20},
                      {"Backpack", 0, "30", 20},      {"WallHealth", 4, "31", 20},
                      {"MoneyPerKill", 3, "80", 40},  {"BrickField0", 5, "180", 60},
                      {"BrickField1", 6, "180", 60}};
  int spent = 0;
  for (const Pad& pad : pads) {
    SCOPED_TRACE(pad.name);
    const std::string key = "UpgradeValueId_" + std::to_string(pad.id);
    const std::string label = std::string("UpgradePads/") + pad.name + "/Cost";
    EXPECT_EQ(a["store"].value(key, -1), 1);
    EXPECT_EQ(a["labels"][label], pad.nextPrice);
    EXPECT_EQ(b["store"].value(key, -1), 1);
    EXPECT_EQ(b["labels"][label], pad.nextPrice);
    spent += pad.paid;
  }
  EXPECT_EQ(a["store"]["CurrentMoney"].get<int>(), 500 - spent);
  EXPECT_EQ(b["store"]["CurrentMoney"].get<int>(), 500 - spent);
  // The stats: capacity 10 → 11, mining 1 → 1.5; the same after the reload.
  EXPECT_EQ(a["stats"]["maxBricks"], engine::Json::array({11}));
  EXPECT_EQ(a["stats"]["miningSpeed"], engine::Json::array({1.5}));
  for (const char* stat : {"maxBricks", "miningSpeed", "fields", "moneyForSale", "walls", "turrets"})
    EXPECT_EQ(a["stats"][stat], b["stats"][stat]) << stat;
  EXPECT_EQ(a["errors"].get<int>(), 0);
}

}  // namespace
