// brickguard-headless: the game without a screen, for tests, bots, benchmarks and curious engineers.
// Options are documented in the README ("Headless runner"); existing options never change meaning.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "BotInput.h"
#include "HeadlessInput.h"
#include "StateDump.h"
#include "Timeline.h"
#include "engine/analytics/AnalyticsClient.h"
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
  long long frames = -1;
  double seconds = -1.0;
  double dt = 1.0 / 60.0;
  unsigned long long seed = 1;
  bool seedGiven = false;  // else a recording's seed, if --input names one
  bool dtGiven = false;
  std::string store = "memory";
  std::vector<std::pair<std::string, int>> setKeys;
  std::string input;
  std::string record;
  std::string dumpState;
  std::string log;
  std::string analytics;
  bool strict = false;
  bool printPipeline = false;
  bool bot = false;
  bool idle = false;  // the bot as an idle player: START and "Try again", nothing else
  std::string timeline;
  double timelineEvery = 60.0;
};

[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr, "brickguard-headless: %s\n", why);
  std::fprintf(stderr,
               "usage: brickguard-headless [--scene PATH] [--frames N | --seconds S] [--dt S] [--seed N]\n"
               "         [--store memory|PATH] [--set-key KEY=INT]... [--input PATH] [--record PATH]\n"
               "         [--dump-state PATH] [--log PATH] [--analytics PATH] [--strict] [--print-pipeline]\n"
               "         [--bot | --bot-idle] [--timeline PATH [--timeline-every S]]\n");
  std::exit(2);
}

bool ParseInt(const char* text, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(text, &end, 10);
  return errno == 0 && end != text && *end == '\0';
}

bool ParseDouble(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(out);
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Usage(("missing value after " + a).c_str());
      return argv[++i];
    };
    long long n = 0;
    double d = 0;
    if (a == "--scene") {
      o.scene = value();
    } else if (a == "--frames") {
      if (!ParseInt(value(), n) || n < 0) Usage("--frames takes a whole number");
      o.frames = n;
    } else if (a == "--seconds") {
      if (!ParseDouble(value(), d) || d < 0) Usage("--seconds takes a number of seconds");
      o.seconds = d;
    } else if (a == "--dt") {
      if (!ParseDouble(value(), d) || d <= 0 || d > 10)
        Usage("--dt takes a frame time in seconds (0 < dt <= 10)");
      o.dt = d;
      o.dtGiven = true;
    } else if (a == "--seed") {
      if (!ParseInt(value(), n) || n < 0) Usage("--seed takes a whole number");
      o.seed = static_cast<unsigned long long>(n);
      o.seedGiven = true;
    } else if (a == "--store") {
      o.store = value();
    } else if (a == "--set-key") {
      const std::string kv = value();
      const size_t eq = kv.find('=');
      if (eq == std::string::npos || eq == 0 || !ParseInt(kv.c_str() + eq + 1, n) || n < INT32_MIN ||
          n > INT32_MAX)
        Usage("--set-key takes KEY=INT");
      o.setKeys.emplace_back(kv.substr(0, eq), static_cast<int>(n));
    } else if (a == "--input") {
      o.input = value();
    } else if (a == "--record") {
      o.record = value();
    } else if (a == "--dump-state") {
      o.dumpState = value();
    } else if (a == "--log") {
      o.log = value();
    } else if (a == "--analytics") {
      o.analytics = value();
    } else if (a == "--strict") {
      o.strict = true;
    } else if (a == "--print-pipeline") {
      o.printPipeline = true;
    } else if (a == "--bot") {
      o.bot = true;
    } else if (a == "--bot-idle") {
      o.bot = true;
      o.idle = true;
    } else if (a == "--timeline") {
      o.timeline = value();
    } else if (a == "--timeline-every") {
      if (!ParseDouble(value(), d) || d <= 0) Usage("--timeline-every takes a number of seconds (> 0)");
      o.timelineEvery = d;
    } else if (a == "--help" || a == "-h") {
      Usage("the game without a screen");
    } else {
      Usage(("unknown option " + a).c_str());
    }
  }
  if (o.frames >= 0 && o.seconds >= 0) Usage("give --frames or --seconds, not both");
  return o;
}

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
  std::string phase = "\x01";
  int position = 0;
  for (const ecs::Systems::StepInfo& step : pass->Steps()) {
    if (step.phase != phase) {
      phase = step.phase;
      std::printf("%s:\n", phase.empty() ? "(no phase)" : phase.c_str());
    }
    std::printf("  %2d %s\n", ++position, step.name.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt = Parse(argc, argv);

  // A recording carries the run's settings; the command line wins over them.
  headless::InputScript input;
  try {
    if (!opt.input.empty()) input = headless::LoadInputScript(opt.input);
  } catch (const engine::LoadError& e) {
    std::fprintf(stderr, "brickguard-headless: %s\n", e.what());
    return 1;
  }
  if (!opt.seedGiven && input.seed) opt.seed = *input.seed;
  if (!opt.dtGiven && input.dt) opt.dt = *input.dt;
  if (opt.scene.empty() && !input.scene.empty()) opt.scene = headless::ResolveScriptScene(input.scene);
  opt.setKeys.insert(opt.setKeys.begin(), input.setKeys.begin(), input.setKeys.end());
  if (opt.scene.empty()) opt.scene = DefaultScene();
  if (!opt.record.empty() && !headless::CanWriteRecording(opt.record)) {
    std::fprintf(stderr, "brickguard-headless: %s: cannot write the recording\n", opt.record.c_str());
    return 2;
  }

  FILE* logFile = nullptr;
  if (!opt.log.empty()) {
    logFile = std::fopen(opt.log.c_str(), "wb");
    if (logFile == nullptr) {
      std::fprintf(stderr, "brickguard-headless: %s: cannot write the log\n", opt.log.c_str());
      return 2;
    }
    const auto logLine = [logFile](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), logFile);
      std::fputc('\n', logFile);
      std::fflush(logFile);
    };
    engine::AddLogSink([logLine](engine::LogLevel, std::string_view line) { logLine(line); });
    // Nothing plays here; what would play is logged (and counted in the state dump).
    engine::Audio().SetPlayListener(
        [logLine](std::string_view name) { logLine("sound: " + std::string(name)); });
    engine::Vibration().SetPulseListener(
        [logLine](int ms) { logLine("vibration: " + std::to_string(ms) + " ms"); });
  }
  FILE* analyticsFile = nullptr;
  if (!opt.analytics.empty()) {
    analyticsFile = std::fopen(opt.analytics.c_str(), "wb");
    if (analyticsFile == nullptr) {
      std::fprintf(stderr, "brickguard-headless: %s: cannot write the analytics events\n",
                   opt.analytics.c_str());
      return 2;
    }
  }
  FILE* timelineFile = nullptr;
  if (!opt.timeline.empty()) {
    timelineFile = std::fopen(opt.timeline.c_str(), "wb");
    if (timelineFile == nullptr) {
      std::fprintf(stderr, "brickguard-headless: %s: cannot write the timeline\n", opt.timeline.c_str());
      return 2;
    }
  }
  bool strictFailed = false;
  if (opt.strict)
    engine::SetRuntimeErrorHook([&](std::string_view, std::string_view) { strictFailed = true; });

  engine::SeedGlobalRandom(opt.seed);
  engine::GetScreen() = engine::Screen{1080, 1920, 1.0f};
  if (opt.store == "memory") {
    engine::SetStore(engine::MakeMemoryStore());
  } else {
    engine::SetStore(engine::MakeSqliteStore(opt.store));
  }
  for (const auto& [key, value] : opt.setKeys)
    engine::Store().SetInt(key, value);
  // The outbox sits next to the progress; an endpoint, if the configuration names one, gets the events.
  engine::SetAnalytics(std::make_unique<engine::AnalyticsClient>(
      opt.store == "memory" ? engine::MakeMemoryOutbox() : engine::MakeSqliteOutbox(opt.store),
      engine::MakeCurlTransport()));
  if (analyticsFile != nullptr) {
    engine::Analytics().AddListener([analyticsFile](const engine::AnalyticsEvent& event) {
      const std::string line = engine::EventJson(event) + "\n";
      std::fwrite(line.data(), 1, line.size(), analyticsFile);
      std::fflush(analyticsFile);
    });
  }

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
  const float dt = static_cast<float>(opt.dt);
  long long frames = opt.frames;
  if (opt.seconds >= 0) frames = static_cast<long long>(std::llround(opt.seconds / opt.dt));
  if (frames < 0 && input.frames) frames = *input.frames;  // a recording lasts as long as its run
  if (frames < 0) frames = 600;
  // A recording made at the real frame rate gives every frame its time (unless --dt says otherwise).
  const std::vector<float> frameTimes = opt.dtGiven ? std::vector<float>() : input.frameTimes;

  // The seed also gives the bot its leanings, so seeds are different players as well as different draws.
  bot::Bot player(opt.seed, opt.idle ? bot::Bot::Profile::Idle : bot::Bot::Profile::Player);
  std::optional<headless::Timeline> timeline;
  if (timelineFile != nullptr) timeline.emplace(timelineFile, opt.timelineEvery);
  int exitCode = 0;
  try {
    for (long long f = 0; f < frames; ++f) {
      // Game time since load, before this frame: events due by then are delivered in this frame.
      input.Deliver(engine::GetTime().time, loop, scenes);
      if (opt.bot) headless::PlayBotFrame(player, static_cast<double>(f) * opt.dt, input, loop, scenes);
      const float frameDt =
          static_cast<size_t>(f) < frameTimes.size() ? frameTimes[static_cast<size_t>(f)] : dt;
      loop.Frame(frameDt);
      engine::Analytics().Pump();
      engine::Audio().Pump(frameDt);
      if (timeline) timeline->AfterFrame(scenes, static_cast<double>(f + 1) * opt.dt);
      if (strictFailed) {
        std::fprintf(stderr, "brickguard-headless: stopped at the first error (--strict), frame %lld\n", f);
        exitCode = 3;
        break;
      }
    }
  } catch (const engine::LoadError& e) {  // a reload that failed
    std::fprintf(stderr, "brickguard-headless: %s\n", e.what());
    exitCode = 1;
  }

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
  scenes.Unload();
  engine::SetAnalytics(nullptr);
  if (analyticsFile != nullptr) std::fclose(analyticsFile);
  if (timelineFile != nullptr) std::fclose(timelineFile);
  if (logFile != nullptr) std::fclose(logFile);
  return exitCode;
}
