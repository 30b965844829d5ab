// Deterministic replay through the headless program: a session of a few simulated minutes on the main
// map (gathering at a field and the ore, selling, START, waves fought by the turrets) gives the same
// state hash on every run, and its recording (--record) played back with --input gives it again.
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Json.h"
#include "support/HeadlessProgram.h"

using testsupport::RunHeadless;
using testsupport::TempFile;
using testsupport::WriteText;

namespace {

constexpr const char* kLength = "--seconds 180";

// The played session: a fresh store past the wall tutorial, a finger on the joystick walking over
// the first field, mining at the ore, selling, START (at `start` seconds), walking about with the
// joystick and the keyboard stick while the waves come, and a second backpack sold.
std::string ScriptedSession(const std::string& name = "session", const std::string& start = "26") {
  const std::string script = TempFile(name + ".json");
  const std::string pressStart = R"({"t": )" + start + R"(, "click": "Canvas/SkipWaveButton"},)";
  WriteText(script, R"({"events": [
    {"t": 0.5, "pointer": "down", "x": 540, "y": 1500},
    {"t": 0.6, "pointer": "drag", "x": 380, "y": 1380},
    {"t": 3.0, "pointer": "drag", "x": 540, "y": 1300},
    {"t": 4.0, "pointer": "up"},
    {"t": 4.5, "place": "Player", "at": [8, 0, -5.2]},
    {"t": 19.0, "place": "Player", "at": [7.15, 0, 1.5]},)" +
                        pressStart + R"(
    {"t": 27.0, "pointer": "down", "x": 540, "y": 1500},
    {"t": 27.1, "pointer": "drag", "x": 700, "y": 1600},
    {"t": 31.0, "pointer": "drag", "x": 400, "y": 1450},
    {"t": 35.0, "pointer": "up"},
    {"t": 36.0, "stick": [0.6, 0.8]},
    {"t": 38.0, "stick": [0, 0]},
    {"t": 40.0, "place": "Player", "at": [8, 0, -5.2]},
    {"t": 55.0, "place": "Player", "at": [7.15, 0, 1.5]}]})");
  return "--set-key IsWallTutorialCompliete=1 --input " + script;
}

engine::Json Play(const std::string& args, const std::string& name) {
  const std::string dump = TempFile(name + "-dump.json");
  std::string err;
  EXPECT_EQ(RunHeadless(args + " --strict --dump-state " + dump, &err), 0) << args << "\n" << err;
  return engine::ReadJsonFile(dump);
}

TEST(Replay, ASessionGivesOneHashOnEveryRunAndItsRecordingReplaysIt) {
  const std::string session = ScriptedSession();
  const std::string recording = TempFile("recording.json");
  const engine::Json first = Play(session + " " + kLength + " --record " + recording, "first");
  // The session played the game, so the hash stands for something: money earned, waves fought.
  EXPECT_GT(first["store"]["CurrentWave"].get<int>(), 2);
  EXPECT_GT(first["store"]["MaxLevelCompliete"].get<int>(), 1);
  EXPECT_GT(first["counts"]["WallBrick"].get<int>(), 0);
  EXPECT_EQ(first["errors"].get<int>(), 0);
  const std::string hash = first["hash"].get<std::string>();
  ASSERT_EQ(hash.size(), 16u);

  EXPECT_EQ(Play(session + " " + kLength, "again")["hash"], hash);
  // The recording carries the seed, the scene, the keys and the length: nothing else is needed.
  const engine::Json replay = Play("--input " + recording, "replay");
  EXPECT_EQ(replay["frame"], first["frame"]);
  EXPECT_EQ(replay["hash"], hash);
}

// Five minutes of the autoplay bot from a fresh store (the wall tutorial, gathering, selling, waves,
// purchases), recorded and played back without the bot: the recording alone gives the same game.
TEST(Replay, ARecordedBotSessionReplaysToTheSameHash) {
  const std::string recording = TempFile("bot-recording.json");
  const engine::Json played = Play("--bot --seconds 300 --record " + recording, "bot");
  EXPECT_EQ(played["errors"].get<int>(), 0);
  EXPECT_GT(played["store"]["CurrentWave"].get<int>(), 3);
  int levelsBought = 0;
  for (const auto& [key, value] : played["store"].items())
    if (key.rfind("UpgradeValueId_", 0) == 0) levelsBought += value.get<int>();
  EXPECT_GT(levelsBought, 0) << "the bot bought something";
  const engine::Json replay = Play("--input " + recording, "bot-replay");
  EXPECT_EQ(replay["frame"], played["frame"]);
  EXPECT_EQ(replay["hash"], played["hash"]);
}

TEST(Replay, AnotherSeedOrAnotherInputGivesAnotherHash) {
  const engine::Json base = Play(ScriptedSession() + " " + kLength, "base");
  struct Case {
    const char* name;
    std::string args;
  };
  const Case cases[] = {
      // Enemy types, coin counts and the wall's look draw from the seeded generator.
      {"another-seed", ScriptedSession() + " " + kLength + " --seed 2"},
      {"start-half-a-second-later", ScriptedSession("later", "26.5") + " " + kLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(Play(c.args, c.name)["hash"], base["hash"]);
  }
}

// A lost run restarted: game time starts again at the reload, so the recording's times go back while
// its frame stamps do not; played by frame, the events after the restart land where they did.
TEST(Replay, ARecordingReplaysAcrossARestartWhereGameTimeStartsAgain) {
  const std::string script = TempFile("restart.json");
  WriteText(script, R"({"events": [{"frame": 60, "click": "Canvas/SkipWaveButton"},
    {"frame": 2500, "click": "Canvas/LoseScreen/Panel/RestartButton"},
    {"frame": 2600, "place": "Player", "at": [8, 0, -5.2]}]})");
  const std::string recording = TempFile("restart-recording.json");
  const engine::Json first = Play(
      "--frames 3400 --set-key IsWallTutorialCompliete=1 --set-key CurrentWave=25 "
      "--input " +
          script + " --record " + recording,
      "first");
  EXPECT_FALSE(first["objects"]["Canvas/LoseScreen"]["active"].get<bool>());
  EXPECT_EQ(first["player"]["bricks"].get<int>(), 10);  // mined at the ore after the restart

  const engine::Json events = engine::ReadJsonFile(recording)["events"];
  ASSERT_EQ(events.size(), 3u);
  EXPECT_LT(events[2]["t"].get<double>(), events[1]["t"].get<double>());
  EXPECT_EQ(events[2]["frame"].get<long long>(), 2600);
  EXPECT_EQ(Play("--input " + recording, "replay")["hash"], first["hash"]);
}

// A recording's settings are checked like its events: the message names the file and the place.
TEST(Replay, BadSettingsAndStampsAreRefusedAtLoad) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {R"({"seed": -1, "events": []})", "/seed: expected a whole number >= 0"},
      {R"({"setKeys": {"CurrentMoney": 1.5}, "events": []})",
       "/setKeys/CurrentMoney: expected a 32-bit whole number"},
      {R"({"setKeys": {"CurrentMoney": 18446744073709551615}, "events": []})",
       "/setKeys/CurrentMoney: expected a 32-bit whole number"},
      {R"({"events": [{"t": 1, "pointer": "down", "x": 1, "y": 1, "id": 4294967296}]})",
       "/events/0: expected \"id\": 0 to 15"},
      {R"({"frameTimes": [0.016, -1], "events": []})", "/frameTimes/1: expected a frame time in seconds"},
      {R"({"events": [{"frame": 1, "click": "A"}, {"t": 2, "click": "B"}]})",
       "/events/1: expected \"frame\" on every event or on none"},
      {R"({"events": [{"t": 1, "stick": [1]}]})", "/events/0: expected \"stick\": [x, y]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string script = TempFile("bad.json");
    WriteText(script, c.script);
    std::string err;
    EXPECT_EQ(RunHeadless("--frames 1 --input " + script, &err), 1);
    EXPECT_NE(err.find(script + ": " + c.message), std::string::npos) << err;
  }
}

}  // namespace
