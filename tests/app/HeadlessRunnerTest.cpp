// Runs the headless program the way tools and bots do: options, scripted input, the state dump.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Json.h"
#include "engine/core/Version.h"
#include "support/HeadlessProgram.h"

using testsupport::ReadText;
using testsupport::RunHeadless;
using testsupport::TempFile;
using testsupport::WriteText;

namespace {

engine::Json ReadJson(const std::string& path) { return engine::ReadJsonFile(path); }

TEST(HeadlessRunner, JoystickDragWalksThePlayerUpTheScreen) {
  const std::string input = TempFile("walk.json");
  const std::string dump = TempFile("walk-dump.json");
  // Press in the lower part of the screen, drag upwards, hold, let go.
  WriteText(input, R"({"events": [{"t": 0.2, "pointer": "down", "x": 540, "y": 1500},
                               {"t": 0.3, "pointer": "drag", "x": 540, "y": 1300},
                               {"t": 1.5, "pointer": "up"}]})");
  ASSERT_EQ(RunHeadless("--seconds 2 --input " + input + " --dump-state " + dump + " --strict"), 0);
  const engine::Json state = ReadJson(dump);
  const engine::Json& player = state["objects"]["Player"];
  const float z = player["position"][2].get<float>();
  EXPECT_GT(z, -6.0f + 3.0f);  // walked well up the map from its start
  EXPECT_NEAR(player["position"][0].get<float>(), 0.0f, 0.05f);
  EXPECT_EQ(state["player"]["health"].get<float>(), 10.0f);
  EXPECT_EQ(state["errors"].get<int>(), 0);
}

TEST(HeadlessRunner, BadSceneFailsWithOneLineNamingTheFile) {
  const std::string scene = TempFile("bad.scene.json");
  WriteText(scene, R"({"objects": [{"components": [{"type": "NoSuchThing"}]}]})");
  std::string err;
  EXPECT_EQ(RunHeadless("--scene " + scene + " --frames 1", &err), 1);
  EXPECT_NE(err.find(scene + ": /objects/0/components/0/type: unknown component type"), std::string::npos)
      << err;
}

TEST(HeadlessRunner, SetKeyAndStoreReachTheDump) {
  const std::string dump = TempFile("keys-dump.json");
  ASSERT_EQ(RunHeadless("--frames 3 --set-key CurrentMoney=250 --set-key IsShadow=1 --dump-state " + dump),
            0);
  const engine::Json state = ReadJson(dump);
  EXPECT_EQ(state["store"]["CurrentMoney"].get<int>(), 250);
  EXPECT_EQ(state["frame"].get<int>(), 3);
}

// A button whose handler throws (its target is missing), pressed by a script's click and by a tap of
// pointer events on it: a click is a tap at the button's centre, so both are the same runtime error
// of the pointer's up, which the run survives and --strict stops on. A button covered by another
// picture, or off the screen, is not pressed by a click, as a finger could not press it.
TEST(HeadlessRunner, AClickIsAFingersTapOnTheButton) {
  const std::string scene = TempFile("button.scene.json");
  WriteText(scene, R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Broken", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 400]}, {"type": "Image"},
      {"type": "Button", "target": null, "method": ""}]},
    {"name": "Covered", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, 700], "sizeDelta": [200, 200]}, {"type": "Image"},
      {"type": "Button", "target": null, "method": ""}]},
    {"name": "Cover", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, 700], "sizeDelta": [300, 300]}, {"type": "Image"}]},
    {"name": "Away", "components": [
      {"type": "RectTransform", "anchoredPosition": [3000, 0], "sizeDelta": [200, 200]}, {"type": "Image"},
      {"type": "Button", "target": null, "method": ""}]}]}]})");
  struct Case {
    const char* name;
    const char* events;
    bool pressed;
  };
  const Case cases[] = {
      {"click", R"([{"t": 0.1, "click": "Canvas/Broken"}])", true},
      {"tap", R"([{"t": 0.1, "pointer": "down", "x": 540, "y": 960}, {"t": 0.2, "pointer": "up"}])", true},
      {"covered", R"([{"t": 0.1, "click": "Canvas/Covered"}])", false},
      {"off the screen", R"([{"t": 0.1, "click": "Canvas/Away"}])", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = TempFile(std::string("button-input.json"));
    const std::string dump = TempFile(std::string("button-dump.json"));
    const std::string log = TempFile(std::string("button-log.txt"));
    WriteText(input, std::string(R"({"events": )") + c.events + "}");
    const std::string run = "--scene " + scene + " --frames 30 --input " + input;

    std::string err;
    ASSERT_EQ(RunHeadless(run + " --dump-state " + dump + " --log " + log, &err), 0) << err;
    const engine::Json state = ReadJson(dump);
    EXPECT_EQ(state["frame"].get<int>(), 30);  // the run went on to its end
    EXPECT_EQ(state["errors"].get<int>(), c.pressed ? 1 : 0);
    EXPECT_EQ(ReadText(log).find("pointer up: button Canvas/Broken: its target object is missing") !=
                  std::string::npos,
              c.pressed)
        << ReadText(log);
    EXPECT_EQ(RunHeadless(run + " --strict", &err), c.pressed ? 3 : 0) << err;
    if (c.pressed) {
      EXPECT_NE(err.find("stopped at the first error (--strict)"), std::string::npos) << err;
    }
  }
}

// From a fresh store: put at the ore deposit, the character mines until its backpack is full.
TEST(HeadlessRunner, PlacedAtTheOreTheCharacterMinesUntilTheBackpackIsFull) {
  const std::string input = TempFile("ore.json");
  const std::string dump = TempFile("ore-dump.json");
  const std::string store = TempFile("ore-progress.db");
  std::remove(store.c_str());
  WriteText(input, R"({"events": [{"t": 0.1, "place": "Player", "at": [8, 0, -5.2]}]})");
  ASSERT_EQ(RunHeadless("--seconds 14 --store " + store + " --input " + input + " --dump-state " + dump +
                        " --strict"),
            0);
  const engine::Json state = ReadJson(dump);
  const engine::Json& player = state["player"];
  EXPECT_EQ(player["capacity"].get<int>(), 10);
  EXPECT_EQ(player["bricks"].get<int>(), player["capacity"].get<int>());
  EXPECT_EQ(state["counts"]["Brick"].get<int>(), 10);  // exactly the carried ones
  EXPECT_NEAR(player["position"][2].get<float>(), -5.2f, 0.05f);
  EXPECT_EQ(state["errors"].get<int>(), 0);
  std::remove(store.c_str());
}

// The analytics dump is one entry with line breaks in it: the log file keeps it on one line.
TEST(HeadlessRunner, TheLogFileHoldsOneLinePerEntry) {
  const std::string input = TempFile("ore-log.json");
  const std::string log = TempFile("ore-log.txt");
  WriteText(input, R"({"events": [{"t": 0.1, "place": "Player", "at": [8, 0, -5.2]}]})");
  ASSERT_EQ(RunHeadless("--seconds 5 --input " + input + " --log " + log + " --strict"), 0);
  const std::string text = ReadText(log);
  EXPECT_NE(text.find("\ntutorial:\\nstep_name: 01_PickBrick_01\\n\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("\nstep_name:"), std::string::npos) << text;
}

TEST(HeadlessRunner, APlacementWithoutAPointIsRefusedAtLoad) {
  const std::string input = TempFile("bad-place.json");
  WriteText(input, R"({"events": [{"t": 1, "place": "Player", "at": [8, 0]}]})");
  std::string err;
  EXPECT_EQ(RunHeadless("--frames 1 --input " + input, &err), 1);
  EXPECT_NE(err.find(input + ": /events/0: expected \"at\": [x, y, z]"), std::string::npos) << err;
}

// Files from elsewhere (a recording someone sent, a scene named on the command line) are refused
// with the file, the JSON pointer and the reason, quickly, before they can hang or exhaust the run.
TEST(HeadlessRunner, HostileInputFilesAreRefusedWithAPointer) {
  const std::string script = TempFile("hostile.json");
  const std::string huge = TempFile("huge.scene.json");
  WriteText(huge, "{}");
  std::filesystem::resize_file(huge, (64 << 20) + 1);  // sparse: costs no disk
  struct Case {
    const char* name;
    std::string scriptText;  // empty: no script
    std::string args;
    std::string expected;
  };
  const std::string badName = ": /scene: expected a scene name inside the asset folder";
  const std::string events = R"(, "events": [{"t": 0, "pointer": "down", "x": 540, "y": 960}]})";
  const Case cases[] = {
      {"device as the scene", R"({"scene": "/dev/zero")" + events, "", script + badName},
      {"climbing out", R"({"scene": "../../etc/passwd")" + events, "", script + badName},
      {"climbing out midway", R"({"scene": "scenes/../../x.json")" + events, "", script + badName},
      {"pointer far off the screen", R"({"events": [{"t": 0, "pointer": "down", "x": 3e38, "y": 960}]})", "",
       script + ": /events/0/x: expected a point at most 3 screen widths off the screen"},
      {"pointer far below", R"({"events": [{"t": 0, "pointer": "drag", "x": 0, "y": -1e9}]})", "",
       script + ": /events/0/y: expected a point at most 3 screen heights off the screen"},
      {"number beyond a double", R"({"events": [{"t": 1e400, "pointer": "up"}]})", "",
       script + ": /events/0/t: a number out of range"},
      {"device on the command line", "", "--scene /dev/zero", "/dev/zero: /: not a regular file"},
      {"file too large", "", "--scene " + huge, huge + ": /: larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string args = c.args;
    if (!c.scriptText.empty()) {
      WriteText(script, c.scriptText);
      args += " --input " + script;
    }
    std::string err;
    EXPECT_EQ(RunHeadless("--frames 1 " + args, &err), 1);
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
  }
  std::filesystem::remove(huge);
}

// Exit code 2 and one line that names the option (the README's exit codes).
TEST(HeadlessRunner, RejectsBadOptions) {
  const struct {
    std::string args, names;
  } cases[] = {
      {"--frames many", "--frames"},
      {"--set-key NoValue", "--set-key"},
      {"--bogus", "--bogus"},
      {"--frames 1 --analytics " + TempFile("no-such-folder/events.jsonl"), "events.jsonl"},
      {"--dt 0", "--dt"},
      {"--seed -1", "--seed"},
      {"--frames 5 --seconds 1", "--seconds"},
      {"--scene", "--scene"},
      {"--frames 1 stray", "stray"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    std::string err;
    EXPECT_EQ(RunHeadless(c.args, &err), 2);
    EXPECT_EQ(err.rfind("brickguard-headless: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.names), std::string::npos) << err;
  }
}

// --help (on stdout, exit 0) lists exactly the options of the README's table, so neither can drift;
// --version prints the build's version.
TEST(HeadlessRunner, HelpListsTheReadmesOptionsAndVersionPrintsTheBuilds) {
  std::string help, err;
  ASSERT_EQ(RunHeadless("--help", &err, &help), 0) << err;
  // "--name" at `at`, or "" when no option name starts there.
  const auto nameAt = [](const std::string& text, size_t at) {
    if (text.compare(at, 2, "--") != 0) return std::string();
    size_t end = at + 2;
    while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-'))
      ++end;
    return text.substr(at, end - at);
  };
  std::set<std::string> inHelp;
  std::istringstream helpLines(help);
  for (std::string line; std::getline(helpLines, line);) {
    size_t at = line.find_first_not_of(' ');
    if (at == 0 || at == std::string::npos) continue;  // option lines are indented
    if (line.compare(at, 3, "-h,") == 0) at += 3;
    if (std::string option = nameAt(line, at); !option.empty()) inHelp.insert(option);
  }

  const std::string readme = ReadText(std::string(BRICKGUARD_TEST_DATA_DIR) + "/../../README.md");
  const size_t from = readme.find("## Headless runner");
  ASSERT_NE(from, std::string::npos);
  std::set<std::string> inReadme;
  std::istringstream readmeLines(readme.substr(from, readme.find("\nExit codes:", from) - from));
  for (std::string line; std::getline(readmeLines, line);) {
    if (line.rfind("| `--", 0) != 0) continue;
    const std::string firstCell = line.substr(0, line.find(" | "));
    for (size_t at = firstCell.find("`--"); at != std::string::npos; at = firstCell.find("`--", at + 1))
      inReadme.insert(nameAt(firstCell, at + 1));
  }
  EXPECT_GT(inReadme.size(), 15u);
  EXPECT_EQ(inHelp, inReadme);

  std::string version;
  ASSERT_EQ(RunHeadless("--version", &err, &version), 0) << err;
  EXPECT_EQ(version, "brickguard-headless " + std::string(engine::BuildVersion()) + "\n");
}

// A fresh player mines, repairs the tutorial wall and sees wave 1 through: the analytics file holds the
// guide's two steps, the level's start and its finish, in that order, each with its parameters in the
// order the dashboards read them.
TEST(HeadlessRunner, AnalyticsFileIsWrittenAndTheShellScriptsLoadCleanly) {
  const std::string events = TempFile("events.jsonl");
  const std::string dump = TempFile("shell-dump.json");
  const std::string input = TempFile("shell-input.json");
  // To the ore, then with the full backpack into the tutorial wall's repair zone.
  WriteText(input, R"({"events": [{"t": 0.1, "place": "Player", "at": [8, 0, -5.2]},
                              {"t": 15.0, "place": "Player", "at": [0, 0, 13.5]}]})");
  std::string err;
  ASSERT_EQ(RunHeadless(
                "--seconds 60 --strict --input " + input + " --analytics " + events + " --dump-state " + dump,
                &err),
            0)
      << err;
  const std::string level =
      R"("level_number": 1, "level_name": "01_level", "level_count": %d, "level_diff": "normal", )"
      R"("level_loop": 1, "level_random": 0, "level_type": "normal", "game_mode": "classic")";
  auto withCount = [&](int count) {
    std::string text = level;
    text.replace(text.find("%d"), 2, std::to_string(count));
    return text;
  };
  const std::string expected = R"({"event": "tutorial", "params": {"step_name": "01_PickBrick_01"}})"
                               "\n"
                               R"({"event": "tutorial", "params": {"step_name": "02_WallFix"}})"
                               "\n"
                               R"({"event": "level_start", "params": {)" +
                               withCount(0) + "}}\n" + R"({"event": "level_finish", "params": {)" +
                               withCount(1) +
                               R"(, "result": "win", "progress": 100.0, "continue": 0}})"
                               "\n";
  EXPECT_EQ(ReadText(events), expected);
  const engine::Json state = ReadJson(dump);
  EXPECT_TRUE(state["objects"]["SDKManager"]["active"].get<bool>());
  EXPECT_TRUE(state["objects"]["InitSocialSdk"]["active"].get<bool>());
  EXPECT_EQ(state["errors"].get<int>(), 0);
}

}  // namespace

namespace {

// The economy loop from a fresh store, as a player would play it: mine at the ore until the backpack
// is full, carry it to the sell point and sell it; the money, its label and the analytics agree.
TEST(HeadlessRunner, AFreshPlayerMinesAFullBackpackAndSellsIt) {
  const std::string input = TempFile("loop.json");
  const std::string dump = TempFile("loop-dump.json");
  const std::string analytics = TempFile("loop-analytics.jsonl");
  const std::string store = TempFile("loop-progress.db");
  std::remove(store.c_str());
  WriteText(input, R"({"events": [{"t": 0.1, "place": "Player", "at": [8, 0, -5.2]},
                              {"t": 15.0, "place": "Player", "at": [7.15, 0, 1.5]}]})");
  std::string err;
  ASSERT_EQ(RunHeadless("--seconds 20 --strict --store " + store + " --input " + input + " --dump-state " +
                            dump + " --analytics " + analytics,
                        &err),
            0)
      << err;
  const engine::Json state = ReadJson(dump);
  EXPECT_EQ(state["errors"].get<int>(), 0);
  EXPECT_EQ(state["player"]["bricks"].get<int>(), 0);  // all ten handed over
  const int pay = state["store"]["CurrentMoney"].get<int>();
  EXPECT_EQ(pay, 20);  // one batch at the authored pay
  EXPECT_EQ(state["labels"]["Canvas/Money/Text"].get<std::string>(), std::to_string(pay));
  // The guide's steps so far, in order: the first mined brick (the wall comes next).
  std::vector<std::string> steps;
  std::ifstream lines(analytics);
  for (std::string line; std::getline(lines, line);) {
    const engine::Json event = engine::Json::parse(line);
    if (event["event"] == "tutorial") steps.push_back(event["params"]["step_name"].get<std::string>());
  }
  EXPECT_EQ(steps, std::vector<std::string>{"01_PickBrick_01"});
  std::remove(store.c_str());
}

}  // namespace

namespace {

// A late wave on the main map, START pressed and nobody playing: the enemies break the walls, go for
// the character and kill it; the lose screen shows, the game crawls and the loss is reported.
TEST(HeadlessRunner, ALateWaveBreaksTheWallsAndTheRunIsLost) {
  const std::string input = TempFile("start.json");
  const std::string dump = TempFile("lost-dump.json");
  const std::string analytics = TempFile("lost-analytics.jsonl");
  WriteText(input, R"({"events": [{"t": 1, "click": "Canvas/SkipWaveButton"}]})");
  std::string err;
  ASSERT_EQ(RunHeadless("--seconds 60 --strict --set-key IsWallTutorialCompliete=1 --set-key CurrentWave=25 "
                        "--input " +
                            input + " --dump-state " + dump + " --analytics " + analytics,
                        &err),
            0)
      << err;
  const engine::Json state = ReadJson(dump);
  EXPECT_EQ(state["errors"].get<int>(), 0);
  EXPECT_NE(state["labels"]["Walls/WallTop/HealthBadge/Label"].get<std::string>(), "100/100");
  EXPECT_TRUE(state["player"]["isDead"].get<bool>());
  EXPECT_TRUE(state["objects"]["Canvas/LoseScreen"]["active"].get<bool>());
  EXPECT_LT(state["time"].get<float>(), 30.0f);  // 60 s of frames, most of them at 1 % after the loss
  // Ten more seconds of frames after the loss are a tenth of a second of game time: 1 %.
  const std::string later = TempFile("lost-later-dump.json");
  ASSERT_EQ(
      RunHeadless(
          "--seconds 70 --strict --set-key IsWallTutorialCompliete=1 --set-key CurrentWave=25 --input " +
              input + " --dump-state " + later,
          &err),
      0)
      << err;
  EXPECT_NEAR(ReadJson(later)["time"].get<float>() - state["time"].get<float>(), 10.0f * 0.01f, 1e-3f);
  int losses = 0;
  std::ifstream lines(analytics);
  for (std::string line; std::getline(lines, line);) {
    const engine::Json event = engine::Json::parse(line);
    if (event["event"] == "level_finish" && event["params"]["result"] == "lose") {
      ++losses;
      EXPECT_EQ(event["params"]["level_number"], 25);
    }
  }
  EXPECT_EQ(losses, 1);
}

}  // namespace
