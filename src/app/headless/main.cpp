// brickguard-headless: the game without a screen, for tests, bots, benchmarks and curious engineers.
// Options are declared in AddOptions (`--help` lists them) and documented in the README ("Headless
// runner"), whose table a test holds to the program's; existing options never change meaning.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BotInput.h"
#include "HeadlessInput.h"
#include "StateDump.h"
#include "Timeline.h"
#include "app/shared/CommandLine.h"
#include "app/shared/StoreLock.h"
#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/AnalyticsConfig.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Json.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/Vibration.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/loop/Loop.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/ProgressStore.h"
#include "game/frame/EcsStartup.h"

namespace {

struct Options {
  std::string scene;
  long long frames = -1;  // -1: not given
  double seconds = -1.0;
  double dt = 1.0 / 60.0;
  unsigned long long seed = 1;
  bool seedGiven = false;  // else a recording's seed, if --input names one
  bool dtGiven = false;
  std::string store = "memory";
  bool storeInUseMemory = false;     // another instance holds the store: play on memory, not exit 4
  std::vector<std::string> setKeys;  // KEY=INT
  std::string input;
  std::string record;
  std::string dumpState;
  std::string log;
  std::string analytics;
  std::string analyticsEndpoint;  // set: overrides the config file and the game's configuration
  bool analyticsEndpointGiven = false;
  std::string analyticsConfig;
  double analyticsWait = 0.0;
  bool strict = false;
  bool printPipeline = false;
  bool bot = false;
  bool idle = false;  // the bot as an idle player: START and "Try again", nothing else
  std::string timeline;
  double timelineEvery = 60.0;
};

// Accepts only a complete decimal number: "12x", an empty string and an out-of-range value all
// fail. errno is cleared first because strtoll sets it on overflow but does not reset it on
// success. out is overwritten even on failure, so use it only when the result is true.
bool ParseInt(const char* text, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(text, &end, 10);
  return errno == 0 && end != text && *end == '\0';
}

// --set-key KEY=INT: a key and a 32-bit value.
std::optional<std::pair<std::string, int>> SplitSetKey(const std::string& kv) {
  const size_t eq = kv.find('=');
  long long n = 0;
  if (eq == std::string::npos || eq == 0 || !ParseInt(kv.c_str() + eq + 1, n) || n < INT32_MIN ||
      n > INT32_MAX)
    return std::nullopt;
  return std::make_pair(kv.substr(0, eq), static_cast<int>(n));
}

CLI::Validator SetKeyCheck() {
  return {[](std::string& kv) { return SplitSetKey(kv) ? std::string() : "takes KEY=INT, not " + kv; }, ""};
}

CLI::Validator AnalyticsEndpointCheck() {
  return {[](std::string& url) {
            std::string why;
            return url.empty() || engine::IsAllowedAnalyticsEndpoint(url, why) ? std::string() : why;
          },
          ""};
}

constexpr const char* kExitCodes =
    "Exit codes: 0 done; 1 a load error (one line on stderr names the file, the JSON pointer and what was\n"
    "expected, or the places tried when no asset folder is there); 2 bad options or an unwritable output;\n"
    "3 an error under --strict; 4 the store is in use by another instance of the game (see --store-in-use).";

// Every option, one line each, in the README's order.
void AddOptions(CLI::App& app, Options& o) {
  app.add_option("--scene", o.scene,
                 "The scene to load (default: scenes/main.scene.json in the asset folder)")
      ->type_name("PATH");
  auto* frames = app.add_option("--frames", o.frames, "How many frames to run (default 600)")
                     ->type_name("N")
                     ->check(app::Within(0, HUGE_VAL));
  app.add_option("--seconds", o.seconds, "How many simulated seconds to run")
      ->type_name("S")
      ->check(app::Within(0, HUGE_VAL))
      ->excludes(frames);
  app.add_option("--dt", o.dt, "The frame time in seconds (default 1/60)")
      ->type_name("S")
      ->check(app::Within(0, 10, true))
      ->each([&o](const std::string&) { o.dtGiven = true; });
  app.add_option("--seed", o.seed, "The random seed (default 1)")
      ->type_name("N")
      ->check(app::Within(0, HUGE_VAL))
      ->each([&o](const std::string&) { o.seedGiven = true; });
  app.add_option("--store", o.store, "Saved progress: memory (default) or an SQLite file")
      ->type_name("memory|PATH");
  app.add_option_function<std::string>(
         "--store-in-use", [&o](const std::string& how) { o.storeInUseMemory = how == "memory"; },
         "When another instance holds the store: exit (code 4, the default) or play on memory")
      ->type_name("exit|memory")
      ->check(CLI::IsMember({"exit", "memory"}));
  app.add_option("--set-key", o.setKeys, "Seeds a saved-progress key before the scene loads (repeatable)")
      ->type_name("KEY=INT")
      ->check(SetKeyCheck())
      ->take_all();
  app.add_option("--input", o.input,
                 "Scripted input to play (a recording also sets its seed, scene, dt, keys, length)")
      ->type_name("PATH");
  app.add_option("--record", o.record,
                 "Writes every input event the game got as a script that replays the run")
      ->type_name("PATH");
  app.add_option("--dump-state", o.dumpState, "Writes the final state as JSON")->type_name("PATH");
  app.add_option("--log", o.log, "Writes the debug log, sound effects and vibration pulses, a line each")
      ->type_name("PATH");
  app.add_option("--analytics", o.analytics, "Writes every analytics event as a JSON line")
      ->type_name("PATH");
  app.add_option("--analytics-endpoint", o.analyticsEndpoint,
                 "Where analytics batches go (over the config file and the game's setting; empty: none)")
      ->type_name("URL")
      ->check(AnalyticsEndpointCheck())
      ->each([&o](const std::string&) { o.analyticsEndpointGiven = true; });
  app.add_option("--analytics-config", o.analyticsConfig, "An analytics config file (endpoint, content type)")
      ->type_name("PATH");
  app.add_option("--analytics-wait", o.analyticsWait,
                 "After the last frame, goes on delivering for up to S seconds until every event is through")
      ->type_name("S")
      ->check(app::Within(0, 3600));
  app.add_flag("--strict", o.strict, "The first error raised while the game runs ends the run (exit code 3)");
  app.add_flag("--print-pipeline", o.printPipeline, "Starts the scene, prints its pass and exits");
  app.add_flag("--bot", o.bot, "The autoplay bot plays, like a player, after the --input events of a frame");
  app.add_flag_function(
      "--bot-idle", [&o](std::int64_t) { o.bot = o.idle = true; },
      "The idle player: the bot's eyes and fingers, pressing only START and \"Try again\"");
  app.add_option("--timeline", o.timeline,
                 "Writes a JSON line every --timeline-every seconds and as each wave ends")
      ->type_name("PATH");
  app.add_option("--timeline-every", o.timelineEvery, "Simulated seconds between timeline lines (default 60)")
      ->type_name("S")
      ->check(app::Within(0, HUGE_VAL, true));
}

// Prefers the main scene if its file can be opened. The demo path is returned untested, so if that
// is missing too it shows only when main loads the scene.
std::string DefaultScene() {
  auto& assets = engine::Assets::Instance();
  std::string main = assets.PathOf("scenes/main.scene.json");
  if (FILE* f = std::fopen(main.c_str(), "rb")) {
    std::fclose(f);
    return main;
  }
  return assets.PathOf("scenes/demo.scene.json");
}

// Starts the scene (one frame) and prints its pass: one line per step, under its phase.
int PrintPipeline(engine::Loop& loop, engine::Scene& scene) {
  loop.Frame(1.0f / 60.0f);
  auto startups = scene.FindAll<Client::EcsStartup>();
  const ecs::Systems* pass = startups.empty() ? nullptr : startups.front()->Pipeline();
  if (pass == nullptr) {
    std::fprintf(stderr, "brickguard-headless: the scene did not start a pipeline\n");
    return 1;
  }
  // A starting value that differs from the empty phase, so that a first step without a phase still
  // gets its "(no phase)" heading.
  std::string phase = "\x01";
  int position = 0;
  for (const ecs::Systems::StepInfo& step : pass->Steps()) {
    // Compares with the step just before only, so a phase that comes back later gets a second
    // heading. The position runs on across phases.
    if (step.phase != phase) {
      phase = step.phase;
      std::printf("%s:\n", phase.empty() ? "(no phase)" : phase.c_str());
    }
    std::printf("  %2d %s\n", ++position, step.name.c_str());
  }
  return 0;
}

// After the last frame: goes on delivering (retries included) until the outbox is empty or `seconds`
// of real time have passed.
void WaitForDelivery(double seconds) {
  engine::AnalyticsClient& client = engine::Analytics();
  if (seconds <= 0 || client.Endpoint().empty()) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  client.FlushNow();
  while ((client.Outbox().Count() > 0 || client.Delivering()) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    client.Pump();
  }
  if (client.Outbox().Count() > 0)
    engine::LogWarning("analytics: " + std::to_string(client.Outbox().Count()) +
                       " events not delivered before the end; they stay in the outbox");
}

// The command line, merged with a recording's settings (the command line wins over them): the input
// to play and the keys to seed. nullopt: run; otherwise the exit code to stop with.
std::optional<int> Parse(int argc, char** argv, Options& opt, headless::InputScript& input,
                         std::vector<std::pair<std::string, int>>& setKeys) {
  app::CommandLine commandLine(
      "brickguard-headless", "brickguard-headless: the game without a screen, for tests, bots and benchmarks",
      kExitCodes);
  AddOptions(commandLine.Options(), opt);
  if (const std::optional<int> stop = commandLine.Parse(argc, argv)) return *stop;
  if (!commandLine.UseAssets()) return app::kExitLoadError;

  try {
    if (!opt.input.empty()) input = headless::LoadInputScript(opt.input);
  } catch (const engine::LoadError& e) {
    std::fprintf(stderr, "brickguard-headless: %s\n", e.what());
    return 1;
  }
  if (!opt.seedGiven && input.seed) opt.seed = *input.seed;
  if (!opt.dtGiven && input.dt) opt.dt = *input.dt;
  if (opt.scene.empty() && !input.scene.empty()) opt.scene = headless::ResolveScriptScene(input.scene);
  setKeys = input.setKeys;
  for (const std::string& kv : opt.setKeys)
    setKeys.push_back(*SplitSetKey(kv));  // checked while parsing
  if (opt.scene.empty()) opt.scene = DefaultScene();
  if (!opt.record.empty() && !headless::CanWriteRecording(opt.record)) {
    std::fprintf(stderr, "brickguard-headless: %s: cannot write the recording\n", opt.record.c_str());
    return 2;
  }
  return std::nullopt;
}

// The files the run writes as it goes; closed at the end of main.
struct OutputFiles {
  FILE* log = nullptr;
  FILE* analytics = nullptr;
  FILE* timeline = nullptr;

  void Close() const {
    if (analytics != nullptr) std::fclose(analytics);
    if (timeline != nullptr) std::fclose(timeline);
    if (log != nullptr) std::fclose(log);
  }
};

// The log takes the debug log, and what would play or vibrate here (nothing does), a line each.
void LogTo(FILE* logFile) {
  const auto logLine = [logFile](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), logFile);
    std::fputc('\n', logFile);
    std::fflush(logFile);
  };
  engine::AddLogSink([logLine](engine::LogLevel, std::string_view line) { logLine(engine::OneLine(line)); });
  engine::Audio().SetPlayListener(
      [logLine](std::string_view name) { logLine("sound: " + std::string(name)); });
  engine::Vibration().SetPulseListener(
      [logLine](int ms) { logLine("vibration: " + std::to_string(ms) + " ms"); });
}

// Opens --log, --analytics and --timeline; nullopt, or exit code 2 when one cannot be written.
std::optional<int> OpenOutputs(const Options& opt, OutputFiles& out) {
  const auto open = [](const std::string& path, FILE*& file, const char* what) {
    if (path.empty()) return true;
    file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) return true;
    std::fprintf(stderr, "brickguard-headless: %s: cannot write the %s\n", path.c_str(), what);
    return false;
  };
  if (!open(opt.log, out.log, "log")) return 2;
  if (out.log != nullptr) LogTo(out.log);
  if (!open(opt.analytics, out.analytics, "analytics events")) return 2;
  if (!open(opt.timeline, out.timeline, "timeline")) return 2;
  return std::nullopt;
}

// Game time played since the start: the analytics clock.
double g_playedSeconds = 0.0;

// The outbox sits next to the progress; an endpoint, if an option, the config file or the game's
// configuration names one, gets the events. They are stamped with the time the game has played
// since the start, so a bot's forty minutes read as forty minutes however fast they ran.
std::optional<int> StartAnalytics(const Options& opt, bool storeInUse, FILE* analyticsFile) {
  engine::AnalyticsConfig analyticsConfig;
  if (!opt.analyticsConfig.empty()) {
    std::string error;
    if (!engine::LoadAnalyticsConfigFile(opt.analyticsConfig, true, analyticsConfig, error)) {
      std::fprintf(stderr, "brickguard-headless: %s\n", error.c_str());
      return 2;
    }
  }
  if (opt.analyticsEndpointGiven) analyticsConfig.endpoint = opt.analyticsEndpoint;
  const int64_t startedUtcMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
  engine::AnalyticsClient::Options analyticsOptions;
  analyticsOptions.utcClock = [startedUtcMs] {
    return startedUtcMs + std::llround(g_playedSeconds * 1000.0);
  };
  engine::SetAnalytics(std::make_unique<engine::AnalyticsClient>(
      opt.store == "memory" ? engine::MakeMemoryOutbox() : engine::MakeSqliteOutbox(opt.store),
      // Beside another instance the events' numbers would repeat that instance's: they stay here.
      storeInUse ? nullptr : engine::MakeCurlTransport(), analyticsOptions));
  engine::ApplyAnalyticsConfig(engine::Analytics(), analyticsConfig);
  if (analyticsFile != nullptr) {
    engine::Analytics().AddListener([analyticsFile](const engine::AnalyticsEvent& event) {
      const std::string line = engine::EventJson(event) + "\n";
      std::fwrite(line.data(), 1, line.size(), analyticsFile);
      std::fflush(analyticsFile);
    });
  }
  return std::nullopt;
}

// How many frames run: --frames, --seconds, a recording's length, or 600.
long long FrameCount(const Options& opt, const headless::InputScript& input) {
  long long frames = opt.frames;
  if (opt.seconds >= 0) frames = static_cast<long long>(std::llround(opt.seconds / opt.dt));
  if (frames < 0 && input.frames) frames = *input.frames;  // a recording lasts as long as its run
  if (frames < 0) frames = 600;
  return frames;
}

// Plays the frames: the input (and the bot) before each, then saving, analytics, sound and the
// timeline after it. Returns the exit code: 0, 3 at the first error under --strict, 1 for a reload
// that failed to load.
int PlayFrames(const Options& opt, long long frames, const std::vector<float>& frameTimes,
               headless::InputScript& input, engine::Loop& loop, engine::SceneManager& scenes,
               std::optional<headless::Timeline>& timeline, const bool& strictFailed) {
  const float dt = static_cast<float>(opt.dt);
  // The seed also gives the bot its leanings, so seeds are different players as well as different draws.
  bot::Bot player(opt.seed, opt.idle ? bot::Bot::Profile::Idle : bot::Bot::Profile::Player);
  try {
    for (long long f = 0; f < frames; ++f) {
      // Game time since load, before this frame: events due by then are delivered in this frame.
      input.Deliver(engine::GetTime().time, loop, scenes);
      if (opt.bot) headless::PlayBotFrame(player, static_cast<double>(f) * opt.dt, input, loop, scenes);
      const float frameDt =
          static_cast<size_t>(f) < frameTimes.size() ? frameTimes[static_cast<size_t>(f)] : dt;
      loop.Frame(frameDt);
      // Saving that failed (a full disk, a read-only folder) is tried again every 2 s of play.
      if ((f + 1) % 120 == 0) engine::Store().Flush();
      g_playedSeconds += frameDt;
      engine::Analytics().Pump();
      engine::Audio().Pump(frameDt);
      if (timeline) timeline->AfterFrame(scenes, static_cast<double>(f + 1) * opt.dt);
      if (strictFailed) {
        std::fprintf(stderr, "brickguard-headless: stopped at the first error (--strict), frame %lld\n", f);
        return 3;
      }
    }
  } catch (const engine::LoadError& e) {  // a reload that failed
    std::fprintf(stderr, "brickguard-headless: %s\n", e.what());
    return 1;
  }
  return 0;
}

// After the frames: the recording (with the frame times played) and the state dump. A write that
// fails turns a clean exit into code 2.
int WriteResults(const Options& opt, const std::vector<float>& frameTimes, headless::InputScript& record,
                 engine::SceneManager& scenes, int exitCode) {
  record.frameTimes.assign(
      frameTimes.begin(),
      frameTimes.begin() + std::min<long long>(static_cast<long long>(engine::GetTime().frameCount),
                                               static_cast<long long>(frameTimes.size())));
  if (!opt.record.empty() && !headless::FinishRecording(opt.record, record)) {
    std::fprintf(stderr, "brickguard-headless: %s: cannot write the recording\n", opt.record.c_str());
    exitCode = exitCode == 0 ? 2 : exitCode;
  }
  if (!opt.dumpState.empty() && scenes.Active() != nullptr) {
    if (!headless::WriteStateDump(opt.dumpState, *scenes.Active())) {
      std::fprintf(stderr, "brickguard-headless: %s: cannot write the state dump\n", opt.dumpState.c_str());
      exitCode = exitCode == 0 ? 2 : exitCode;
    }
  }
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  headless::InputScript input;
  std::vector<std::pair<std::string, int>> setKeys;
  if (const std::optional<int> stop = Parse(argc, argv, opt, input, setKeys)) return *stop;
  OutputFiles out;
  if (const std::optional<int> stop = OpenOutputs(opt, out)) return *stop;
  bool strictFailed = false;
  if (opt.strict)
    engine::SetRuntimeErrorHook([&](std::string_view, std::string_view) { strictFailed = true; });

  engine::SeedGlobalRandom(opt.seed);
  engine::GetScreen() = engine::Screen{1080, 1920, 1.0f};
  std::unique_ptr<engine::StoreFileLock> storeLock;
  bool storeInUse = false;  // playing on memory beside another instance: its events are not sent
  if (const std::optional<int> stop =
          app::LockStore("brickguard-headless", opt.store, opt.storeInUseMemory, storeLock, storeInUse))
    return *stop;
  engine::SetStore(opt.store == "memory" ? engine::MakeMemoryStore() : engine::MakeSqliteStore(opt.store));
  for (const auto& [key, value] : setKeys)
    engine::Store().SetInt(key, value);
  if (const std::optional<int> stop = StartAnalytics(opt, storeInUse, out.analytics)) return *stop;

  headless::InputScript record;
  record.dt = opt.dt;
  if (!opt.record.empty()) headless::StartRecording(input, record, opt.seed, opt.scene);

  engine::SceneManager scenes;
  try {
    scenes.Load(opt.scene);
  } catch (const engine::LoadError& e) {
    std::fprintf(stderr, "brickguard-headless: %s\n", e.what());
    return 1;
  }

  engine::Loop loop(scenes);
  if (opt.printPipeline) return PrintPipeline(loop, *scenes.Active());
  // A recording made at the real frame rate gives every frame its time (unless --dt says otherwise).
  const std::vector<float> frameTimes = opt.dtGiven ? std::vector<float>() : input.frameTimes;
  std::optional<headless::Timeline> timeline;
  if (out.timeline != nullptr) timeline.emplace(out.timeline, opt.timelineEvery);
  int exitCode =
      PlayFrames(opt, FrameCount(opt, input), frameTimes, input, loop, scenes, timeline, strictFailed);
  exitCode = WriteResults(opt, frameTimes, record, scenes, exitCode);
  scenes.Unload();
  WaitForDelivery(opt.analyticsWait);
  engine::SetAnalytics(nullptr);
  engine::SetStore(nullptr);  // closes the file while this process still holds its lock
  out.Close();
  return exitCode;
}
