// brickguard-web: the game in a browser page (index.html loads brickguard.js).
// main() sets up the store, the assets packaged into the virtual file system, the WebGL canvas and
// the scene, then hands control to the browser's animation frames and returns.
#include <cstdio>
#include <exception>
#include <string>

#include <emscripten.h>

#include "WebApp.h"
#include "app/shared/StressScene.h"
#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/AnalyticsConfig.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/store/ProgressStore.h"

namespace web {
void InstallTestHook();
void StartSoundAndVibration();
}  // namespace web

// The page address's ?scene=<path under assets/> (tests open a scene of their choice), or "".
EM_JS(int, BgSceneParameter, (char* out, int size), {
  var scene = new URLSearchParams(location.search).get('scene');
  if (!scene) return 0;
  stringToUTF8(scene, out, size);
  return lengthBytesUTF8(scene) < size ? 1 : 0;
});

// The page address's ?bot: the autoplay bot plays a fresh game (a demo, and the browser tests' long
// run).
EM_JS(int, BgBotParameter, (), { return new URLSearchParams(location.search).has('bot') ? 1 : 0; });

// The page address's ?stress[=N]: the frame benchmark's stress state with N enemies (300 when no
// number is given), for measuring the frame on this browser; 0 without it.
EM_JS(int, BgStressParameter, (), {
  var params = new URLSearchParams(location.search);
  if (!params.has('stress')) return 0;
  var n = parseInt(params.get('stress'), 10);
  return n > 0 ? Math.min(n, 5000) : 300;
});

// window.brickguard.stress(): what the stress frame holds now ({enemies, attacking, bullets, ...});
// window.brickguard.timeStressFrames(n): runs n frames and answers the mean ms per frame (below).
EM_JS(void, BgInstallStressHook, (), {
  var hook = window['brickguard'] = window['brickguard'] || {};
  hook['stress'] = function() { return JSON.parse(UTF8ToString(_bg_stress_counts())); };
  hook['timeStressFrames'] = function(n) { return _bg_stress_time_frames(n); };
});

// The deploy's analytics.json beside the page, fetched by shell.js: 1 with its text in `out` once it
// arrived, -1 when there is none (or it failed to load), 0 while it is on its way.
// clang-format off
EM_JS(int, BgAnalyticsConfig, (char* out, int size), {
  var config = window['brickguardAnalyticsConfig'];
  if (config === undefined) return 0;
  if (config === null) return -1;
  if (lengthBytesUTF8(config) >= size) return -1;
  stringToUTF8(config, out, size);
  return 1;
});
// clang-format on

namespace {

int g_stressEnemies = 0;  // still to arrange (the world is published after the first frame)
bool g_analyticsConfigured = false;
bool g_stressed = false;
std::string g_stressReply;

bool FileExists(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// The scene the address asks for; else the game's scene when it is there, else the demo scene.
// A link is outside input: it may only name a scene inside the asset folder.
std::string StartScene() {
  const engine::Assets& assets = engine::Assets::Instance();
  char requested[512];
  if (BgSceneParameter(requested, sizeof requested)) {
    if (engine::Assets::IsAssetName(requested)) return assets.PathOf(requested);
    engine::LogError(std::string("?scene=") + requested +
                     ": not a scene name inside the asset folder; the game's scene is loaded");
  }
  const std::string main = assets.PathOf("scenes/main.scene.json");
  return FileExists(main) ? main : assets.PathOf("scenes/demo.scene.json");
}

// Once analytics.json has arrived (or is known to be missing), what it names wins over the game's
// configuration; events reported before then wait in the outbox.
void ConfigureAnalytics() {
  char text[4096];
  const int state = BgAnalyticsConfig(text, sizeof text);
  if (state == 0) return;
  g_analyticsConfigured = true;
  if (state < 0) return;
  engine::AnalyticsConfig config;
  std::string error;
  if (!engine::ParseAnalyticsConfig(text, config, error)) {
    engine::LogError("analytics.json: " + error + "; the game's own settings stay");
    return;
  }
  engine::ApplyAnalyticsConfig(engine::Analytics(), config);
}

void Tick() {
  web::WebApp& app = web::App();
  if (!g_analyticsConfigured) ConfigureAnalytics();
  app.Tick();
  if (g_stressEnemies <= 0) return;
  engine::Scene* scene = app.Scenes().Active();
  ecs::World* world = ecs::PublishedWorld();
  if (scene == nullptr || world == nullptr) return;
  try {
    stress::ArrangeStress(*scene, *world, g_stressEnemies);
    g_stressed = true;
  } catch (const std::exception& e) {
    app.Fail(e.what());
  }
  g_stressEnemies = 0;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* bg_stress_counts() {
  engine::Scene* scene = web::App().Scenes().Active();
  ecs::World* world = ecs::PublishedWorld();
  if (!g_stressed || scene == nullptr || world == nullptr) return "null";
  const stress::StressCounts c = stress::CountStress(*scene, *world);
  const engine::Json counts{{"enemies", c.enemies},
                            {"attacking", c.attacking},
                            {"bullets", c.bullets},
                            {"inside", c.inside},
                            {"bricks", c.bricks}};
  g_stressReply = counts.dump();
  return g_stressReply.c_str();
}

// The game's frame alone, as BM_FramePass/stress runs it natively: 60 Hz frames one after another,
// nothing drawn. A page frame's own figure (stats().simulationMs) also holds the extra fixed steps
// that a frame late by the browser's drawing makes up for, so it cannot be set beside the native one.
extern "C" EMSCRIPTEN_KEEPALIVE double bg_stress_time_frames(int frames) {
  if (!g_stressed || frames <= 0) return -1.0;
  const double start = emscripten_get_now();
  try {
    for (int i = 0; i < frames; ++i)
      web::App().GameLoop().Frame(1.0f / 60.0f);
  } catch (const std::exception& e) {
    web::App().Fail(e.what());
    return -1.0;
  }
  const double ms = (emscripten_get_now() - start) / frames;
  web::App().GameLoop().ClampNextFrame();  // the time spent here is no frame to make up for
  return ms;
}

int main() {
  web::InstallTestHook();
  g_stressEnemies = BgStressParameter();
  const bool bot = BgBotParameter() != 0;
  if (g_stressEnemies > 0 || bot) {
    // A measurement or a demo, not the player's game: their saved progress and their analytics
    // outbox are neither read nor touched, and nothing is delivered (shell.js takes no lock for it).
    engine::SetStore(engine::MakeMemoryStore());
    engine::SetAnalytics(std::make_unique<engine::AnalyticsClient>(engine::MakeMemoryOutbox(), nullptr));
    g_analyticsConfigured = true;  // the deploy's endpoint is the player's game's, not theirs
  } else {
    engine::SetStore(engine::MakeLocalStorageStore("brickguard."));
    // Its own entry, outside the progress store's "brickguard." keys. text/plain: a type the browser
    // posts to another origin without a CORS preflight (analytics.json may name another).
    engine::AnalyticsClient::Options analyticsOptions;
    analyticsOptions.platform = "web";
    analyticsOptions.contentType = "text/plain;charset=UTF-8";
    engine::SetAnalytics(
        std::make_unique<engine::AnalyticsClient>(engine::MakeLocalStorageOutbox("brickguard-analytics"),
                                                  engine::MakeFetchTransport(), analyticsOptions));
  }
  if (g_stressEnemies > 0) {
    stress::PrepareStore(engine::Store());
    BgInstallStressHook();
  }
  // The build packages assets/ as /assets in the virtual file system (--preload-file).
  engine::Assets::Instance().SetRoot("/assets");
  web::StartSoundAndVibration();
  engine::SeedGlobalRandom(static_cast<uint64_t>(emscripten_get_now() * 1000.0) ^
                           static_cast<uint64_t>(emscripten_random() * 4294967296.0));

  web::WebApp& app = web::App();
  if (!app.Start() || !app.LoadScene(StartScene())) return 1;
  if (bot) app.EnableBot();
  // fps 0: one call per animation frame; main returns and the page keeps running.
  emscripten_set_main_loop(Tick, 0, EM_FALSE);
  return 0;
}
