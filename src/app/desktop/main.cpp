// The desktop front end: a portrait GLFW window with an OpenGL ES 3 context (Mesa), the mouse as a
// single touch, arrow keys / WASD and a gamepad's left stick as the keyboard joystick
// (engine::KeyboardStick), the gamepad's main button on the button shown (app::GamepadButton), and the frame:
// engine::Loop with the real frame time, then the renderer.
//
// The options are declared in AddOptions below (`brickguard --help` lists them).
//
// Without --scene it loads assets/scenes/main.scene.json if it exists, else the renderer's demo scene
// assets/scenes/demo.scene.json. Headless visual checks run this program under Xvfb
// (tests/app/desktop_smoke).
//
// Input, real or scripted, reaches the game through one headless::InputScript (app/headless/
// HeadlessInput.h, compiled into both programs), so a recording holds the mouse, the keyboard stick and
// the window's visibility alike, stamped with the frame they came before and with every frame's time: the
// headless runner replays a desktop session frame for frame.
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <GLFW/glfw3.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "app/headless/HeadlessInput.h"
#include "app/shared/CommandLine.h"
#include "app/shared/StickInput.h"
#include "app/shared/StoreLock.h"
#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/AnalyticsConfig.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Json.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/core/AppVisibility.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/loop/Loop.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/UiSystem.h"
#include "render/Renderer.h"

namespace {

struct Options {
  std::string scene;
  std::string screenshot;
  std::string renderDir;
  int frames = 0;
  int renderEvery = 0;
  int width = 540;
  int height = 960;
  bool stats = false;
  std::string store;  // empty: the player's progress file (memory for screenshot runs)
  bool storeInUseMemory = false;
  std::string input;
  std::string record;
  bool seedGiven = false;
  uint64_t seed = 0;
  std::optional<std::string> analyticsEndpoint;  // wins over the config file
  std::string analyticsConfig;                   // empty: the user's (engine::DefaultAnalyticsConfigPath)
};

struct App {
  engine::Loop* loop = nullptr;
  engine::SceneManager* scenes = nullptr;
  headless::InputScript* input = nullptr;  // every event the game gets passes through it
  render::Renderer* renderer = nullptr;
  bool pressed = false;
  engine::Vec2 keyboardStick{0.0f};
  bool padButtonDown = false;
  int windowW = 1, windowH = 1, fbW = 1, fbH = 1;
};

App g_app;

// Ctrl+C in the terminal ends the session like closing the window, so a recording is still written.
volatile std::sig_atomic_t g_interrupted = 0;
void OnInterrupt(int) { g_interrupted = 1; }

void Send(const headless::InputEvent& e) { g_app.input->Apply(e, *g_app.loop, *g_app.scenes); }

// The mouse as finger 0. Window coordinates (origin top left) become the script's reference units
// (1080 × 1920, origin top left); the script maps those onto the framebuffer.
void SendPointer(headless::InputEvent::Kind kind, double x, double y) {
  headless::InputEvent e;
  e.kind = kind;
  e.x = static_cast<float>(x / std::max(1, g_app.windowW) * 1080.0);
  e.y = static_cast<float>(y / std::max(1, g_app.windowH) * 1920.0);
  Send(e);
}

void OnMouseButton(GLFWwindow* window, int button, int action, int) {
  if (button != GLFW_MOUSE_BUTTON_LEFT) return;
  double x, y;
  glfwGetCursorPos(window, &x, &y);
  if (action == GLFW_PRESS) {
    g_app.pressed = true;
    SendPointer(headless::InputEvent::Kind::Down, x, y);
  } else if (action == GLFW_RELEASE && g_app.pressed) {
    g_app.pressed = false;
    SendPointer(headless::InputEvent::Kind::Up, x, y);
  }
}

void OnCursor(GLFWwindow*, double x, double y) {
  if (g_app.pressed) SendPointer(headless::InputEvent::Kind::Drag, x, y);
}

void UpdateSizes(GLFWwindow* window) {
  glfwGetWindowSize(window, &g_app.windowW, &g_app.windowH);
  glfwGetFramebufferSize(window, &g_app.fbW, &g_app.fbH);
  engine::Screen& screen = engine::GetScreen();
  screen.width = std::max(1, g_app.fbW);
  screen.height = std::max(1, g_app.fbH);
  screen.devicePixelRatio = static_cast<float>(g_app.fbW) / static_cast<float>(std::max(1, g_app.windowW));
  if (g_app.renderer != nullptr) g_app.renderer->Resize(screen.width, screen.height);
}

void OnFramebufferSize(GLFWwindow* window, int, int) { UpdateSizes(window); }

// The game counts as hidden while the window is minimised or another window has the focus.
void UpdateVisibility(GLFWwindow* window) {
  headless::InputEvent e;
  e.kind = headless::InputEvent::Kind::Visible;
  e.visible = glfwGetWindowAttrib(window, GLFW_FOCUSED) == GLFW_TRUE &&
              glfwGetWindowAttrib(window, GLFW_ICONIFIED) == GLFW_FALSE;
  if (e.visible != engine::IsAppVisible()) Send(e);
}
void OnFocus(GLFWwindow* window, int) { UpdateVisibility(window); }
void OnIconify(GLFWwindow* window, int) { UpdateVisibility(window); }

void UpdateKeyboardStick(GLFWwindow* window, engine::Scene* scene) {
  const auto held = [&](int a, int b) {
    return glfwGetKey(window, a) == GLFW_PRESS || glfwGetKey(window, b) == GLFW_PRESS;
  };
  app::DirectionKeys keys;
  keys.left = held(GLFW_KEY_LEFT, GLFW_KEY_A);
  keys.right = held(GLFW_KEY_RIGHT, GLFW_KEY_D);
  keys.down = held(GLFW_KEY_DOWN, GLFW_KEY_S);
  keys.up = held(GLFW_KEY_UP, GLFW_KEY_W);
  GLFWgamepadstate pad{};
  const bool hasPad = glfwGetGamepadState(GLFW_JOYSTICK_1, &pad) == GLFW_TRUE;
  const engine::Vec2 padStick =
      hasPad ? app::GamepadStickValue(pad.axes[GLFW_GAMEPAD_AXIS_LEFT_X], pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y])
             : engine::Vec2(0.0f);
  // The main button presses the button on show, once per press.
  const bool buttonDown = hasPad && pad.buttons[GLFW_GAMEPAD_BUTTON_A] == GLFW_PRESS;
  if (buttonDown && !g_app.padButtonDown && scene != nullptr) {
    const engine::Screen& screen = engine::GetScreen();
    const std::string_view path = app::GamepadButton(
        *scene, engine::Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)));
    if (!path.empty()) {
      headless::InputEvent e;
      e.kind = headless::InputEvent::Kind::Click;
      e.path = std::string(path);
      Send(e);
    }
  }
  g_app.padButtonDown = buttonDown;
  // Sent when the stick changes, so a scripted stick holds until the player touches the keys or pad.
  const engine::Vec2 v = app::KeyboardStickValue(keys, g_app.pressed, padStick);
  if (v == g_app.keyboardStick) return;
  g_app.keyboardStick = v;
  headless::InputEvent e;
  e.kind = headless::InputEvent::Kind::Stick;
  e.x = v.x;
  e.y = v.y;
  Send(e);
}

bool SavePng(const std::string& path, render::Renderer& renderer) {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels = renderer.ReadPixels(w, h);
  for (size_t i = 3; i < pixels.size(); i += 4)
    pixels[i] = 255;  // the window has no alpha to show
  if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
    std::fprintf(stderr, "brickguard: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

constexpr const char* kExitCodes =
    "Exit codes: 0 done; 1 no display, no GLES 3 context, a load error or an unwritable screenshot;\n"
    "2 bad options or an unwritable recording; 4 the store is in use by another instance of the game.";

// Every option, one line each.
void AddOptions(CLI::App& app, Options& o) {
  const auto count = app::Within(1, 1000000);
  app.add_option("--scene", o.scene,
                 "The scene to load (default: scenes/main.scene.json in the asset folder)")
      ->type_name("PATH");
  app.add_option("--width", o.width, "The window's width (default 540)")->type_name("W")->check(count);
  app.add_option("--height", o.height, "The window's height (default 960)")->type_name("H")->check(count);
  app.add_flag("--stats", o.stats, "Prints draw calls, triangles and CPU time per frame");
  app.add_option("--screenshot", o.screenshot,
                 "Renders --frames frames at fixed 1/60 s steps, saves a PNG, exits")
      ->type_name("PATH");
  app.add_option("--frames", o.frames, "Frames to render for --screenshot (default 60)")
      ->type_name("N")
      ->check(count);
  app.add_option("--render-png", o.renderDir,
                 "Also saves every --render-every-th frame as DIR/frame_NNNNN.png")
      ->type_name("DIR");
  app.add_option("--render-every", o.renderEvery, "Frames between saved pictures (default 30)")
      ->type_name("N")
      ->check(count);
  app.add_option("--store", o.store,
                 "Saved progress: memory or an SQLite file (default: the player's data folder; memory under "
                 "--input or --screenshot)")
      ->type_name("memory|PATH");
  app.add_option_function<std::string>(
         "--store-in-use", [&o](const std::string& how) { o.storeInUseMemory = how == "memory"; },
         "When another instance holds the store: exit (code 4, the default) or play on a memory store")
      ->type_name("exit|memory")
      ->check(CLI::IsMember({"exit", "memory"}));
  app.add_option_function<std::string>(
         "--analytics-endpoint", [&o](const std::string& url) { o.analyticsEndpoint = url; },
         "Where analytics batches go (over the config file and the game's setting; empty: none)")
      ->type_name("URL");
  app.add_option("--analytics-config", o.analyticsConfig,
                 "An analytics config file (default: ~/.config/brickguard/analytics.json)")
      ->type_name("PATH");
  app.add_option("--seed", o.seed,
                 "The random seed (default: from the clock; fixed for --screenshot; a recording's)")
      ->type_name("N")
      ->check(app::Within(0, HUGE_VAL))
      ->each([&o](const std::string&) { o.seedGiven = true; });
  app.add_option("--input", o.input, "Plays an input script (the headless runner's format)")
      ->type_name("PATH");
  app.add_option("--record", o.record, "Writes what the player did as such a script")->type_name("PATH");
}

GLFWwindow* MakeWindow(const Options& o) {
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_SAMPLES, 4);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  GLFWwindow* window = glfwCreateWindow(o.width, o.height, "Brickguard", nullptr, nullptr);
  if (window == nullptr) {
    // Some drivers offer GLES only through EGL.
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    window = glfwCreateWindow(o.width, o.height, "Brickguard", nullptr, nullptr);
  }
  return window;
}

// The command line and the run it names: a recording's scene, a default scene, and the store (memory
// for a picture or a scripted run). nullopt: run; otherwise the exit code to stop with.
std::optional<int> Parse(int argc, char** argv, Options& o, headless::InputScript& input) {
  app::CommandLine commandLine("brickguard", "brickguard: the game in a window (OpenGL ES 3)", kExitCodes);
  AddOptions(commandLine.Options(), o);
  if (const std::optional<int> stop = commandLine.Parse(argc, argv)) return *stop;
  if (!commandLine.UseAssets()) return app::kExitLoadError;
  if (!o.screenshot.empty() && o.frames == 0) o.frames = 60;
  if (!o.renderDir.empty() && o.renderEvery == 0) o.renderEvery = 30;
  if (!o.renderDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.renderDir, ec);  // a failure shows as "cannot write" per frame
  }
  if (!o.input.empty()) {
    try {
      input = headless::LoadInputScript(o.input);
    } catch (const engine::LoadError& e) {
      std::fprintf(stderr, "brickguard: %s\n", e.what());
      return 1;
    }
    if (o.scene.empty() && !input.scene.empty()) o.scene = headless::ResolveScriptScene(input.scene);
  }
  if (!o.record.empty() && !headless::CanWriteRecording(o.record)) {
    std::fprintf(stderr, "brickguard: %s: cannot write the recording\n", o.record.c_str());
    return 2;
  }
  if (o.scene.empty()) {
    const std::string main = engine::Assets::Instance().PathOf("scenes/main.scene.json");
    o.scene =
        std::filesystem::exists(main) ? main : engine::Assets::Instance().PathOf("scenes/demo.scene.json");
  }
  // Progress lives in the player's data folder; a screenshot or scripted run must not touch it.
  if (o.store.empty())
    o.store = !o.screenshot.empty() || !o.input.empty() ? "memory" : engine::DefaultStorePath();
  return std::nullopt;
}

// The store (seeded with a recording's keys), analytics and sound. nullopt, or exit code 2 for an
// analytics setting that stops the start.
std::optional<int> StartServices(const Options& o, const headless::InputScript& input, bool storeInUse,
                                 bool offline) {
  engine::SetStore(o.store == "memory" ? engine::MakeMemoryStore() : engine::MakeSqliteStore(o.store));
  for (const auto& [key, value] : input.setKeys)
    engine::Store().SetInt(key, value);
  // Unsent analytics events wait in the progress file, after the store has checked it.
  engine::SetAnalytics(std::make_unique<engine::AnalyticsClient>(
      o.store == "memory" ? engine::MakeMemoryOutbox() : engine::MakeSqliteOutbox(o.store),
      // Beside another instance the events' numbers would repeat that instance's: they stay here.
      storeInUse ? nullptr : engine::MakeCurlTransport()));
  // Where they go: --analytics-endpoint, else the config file (the user's unless named), else the
  // game's configuration. A config that is named but unreadable, or a refused URL, stops the start.
  engine::AnalyticsConfig config;
  std::string error;
  const bool named = !o.analyticsConfig.empty();
  const std::string path = named ? o.analyticsConfig : engine::DefaultAnalyticsConfigPath();
  if (!path.empty() && !engine::LoadAnalyticsConfigFile(path, named, config, error)) {
    std::fprintf(stderr, "brickguard: %s\n", error.c_str());
    return 2;
  }
  if (o.analyticsEndpoint) {
    std::string why;
    if (!o.analyticsEndpoint->empty() && !engine::IsAllowedAnalyticsEndpoint(*o.analyticsEndpoint, why)) {
      std::fprintf(stderr, "brickguard: --analytics-endpoint: %s\n", why.c_str());
      return 2;
    }
    config.endpoint = o.analyticsEndpoint;
  }
  engine::ApplyAnalyticsConfig(engine::Analytics(), config);
  // A picture taken without a screen stays silent too.
  engine::SetAudio(std::make_unique<engine::AudioService>(offline ? nullptr : engine::MakeOpenAlBackend()));
  return std::nullopt;
}

// --seed, else a recording's, else the clock (a picture is the same every time).
uint64_t ChooseSeed(const Options& o, const headless::InputScript& input, bool offline) {
  if (o.seedGiven) return o.seed;
  if (input.seed) return *input.seed;
  if (!offline) return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return engine::Random::kDefaultSeed;
}

// The renderer's figures summed over the frames drawn (--stats).
struct FrameTotals {
  long frame = 0;
  double sumMs = 0.0;
  long long sumDraws = 0, sumTris = 0;

  void Add(const render::FrameStats& s, bool print) {
    ++frame;
    sumMs += s.cpuMs;
    sumDraws += s.drawCalls;
    sumTris += s.triangles;
    if (print && frame % 60 == 0)
      std::printf("frame %ld: %d draw calls, %d triangles, %d instances (%d culled), %d particles, %.2f ms\n",
                  frame, s.drawCalls, s.triangles, s.instances, s.culled, s.particles,
                  static_cast<double>(s.cpuMs));
  }
  void PrintAverage() const {
    if (frame > 0)
      std::printf("average over %ld frames: %.1f draw calls, %.0f triangles, %.2f ms CPU\n", frame,
                  static_cast<double>(sumDraws) / static_cast<double>(frame),
                  static_cast<double>(sumTris) / static_cast<double>(frame),
                  sumMs / static_cast<double>(frame));
  }
};

// The frames, until the window closes, the process is interrupted or a picture is taken: input,
// the game's frame, saving, analytics, sound, then drawing. Returns the exit code (1: the picture
// could not be written).
int RunFrames(GLFWwindow* window, const Options& o, bool offline, headless::InputScript& input,
              headless::InputScript& record, engine::Loop& loop, engine::SceneManager& scenes,
              render::Renderer& renderer) {
  int exitCode = 0;
  double last = glfwGetTime();
  double lastFlush = last;
  FrameTotals totals;
  while (!glfwWindowShouldClose(window) && g_interrupted == 0) {
    const double now = glfwGetTime();
    float dt = offline ? 1.0f / 60.0f : static_cast<float>(now - last);
    // A recording's frame times replay its session as it ran.
    if (static_cast<size_t>(totals.frame) < input.frameTimes.size())
      dt = input.frameTimes[static_cast<size_t>(totals.frame)];
    last = now;
    glfwPollEvents();
    UpdateKeyboardStick(window, scenes.Active());
    input.Deliver(engine::GetTime().time, loop, scenes);
    if (!offline || !input.frameTimes.empty()) record.frameTimes.push_back(dt);
    loop.Frame(dt);
    // Saving that failed (a full disk, a read-only folder) is tried again every 2 s.
    if (now - lastFlush >= 2.0) {
      lastFlush = now;
      engine::Store().Flush();
    }
    engine::Analytics().Pump();
    engine::Audio().Pump(dt);
    engine::Scene* scene = scenes.Active();
    if (scene == nullptr) break;
    renderer.Render(*scene);
    totals.Add(renderer.Stats(), o.stats);
    const long frame = totals.frame;
    if (!o.renderDir.empty() && frame % o.renderEvery == 0) {
      char name[64];
      std::snprintf(name, sizeof(name), "/frame_%05ld.png", frame);
      SavePng(o.renderDir + name, renderer);
    }
    if (offline && frame >= o.frames) {
      if (!SavePng(o.screenshot, renderer)) exitCode = 1;
      break;
    }
    glfwSwapBuffers(window);
  }
  if (o.stats) totals.PrintAverage();
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  headless::InputScript input;
  if (const std::optional<int> stop = Parse(argc, argv, o, input)) return *stop;
  std::unique_ptr<engine::StoreFileLock> storeLock;
  bool storeInUse = false;  // playing on memory beside another instance: its events are not sent
  if (const std::optional<int> stop =
          app::LockStore("brickguard", o.store, o.storeInUseMemory, storeLock, storeInUse))
    return *stop;

  if (!glfwInit()) {
    std::fprintf(stderr, "brickguard: cannot start GLFW (no display?)\n");
    return 1;
  }
  GLFWwindow* window = MakeWindow(o);
  if (window == nullptr) {
    std::fprintf(stderr, "brickguard: cannot open a window with an OpenGL ES 3.0 context\n");
    glfwTerminate();
    return 1;
  }
  glfwMakeContextCurrent(window);
  const bool offline = !o.screenshot.empty();
  glfwSwapInterval(offline ? 0 : 1);

  if (const std::optional<int> stop = StartServices(o, input, storeInUse, offline)) return *stop;
  const uint64_t seed = ChooseSeed(o, input, offline);
  engine::SeedGlobalRandom(seed);

  headless::InputScript record;
  if (offline) record.dt = 1.0 / 60.0;
  if (!o.record.empty()) headless::StartRecording(input, record, seed, o.scene);

  engine::SceneManager scenes;
  engine::Loop loop(scenes);
  render::Renderer renderer;
  g_app.loop = &loop;
  g_app.scenes = &scenes;
  g_app.input = &input;
  UpdateSizes(window);
  if (!renderer.Init(engine::GetScreen().width, engine::GetScreen().height)) {
    std::fprintf(stderr, "brickguard: renderer: %s\n", renderer.LastError().c_str());
    glfwTerminate();
    return 1;
  }
  g_app.renderer = &renderer;
  glfwSetMouseButtonCallback(window, OnMouseButton);
  glfwSetCursorPosCallback(window, OnCursor);
  glfwSetFramebufferSizeCallback(window, OnFramebufferSize);
  // A picture taken without a screen must not pause because no window manager gave it the focus.
  if (!offline) {
    glfwSetWindowFocusCallback(window, OnFocus);
    glfwSetWindowIconifyCallback(window, OnIconify);
  }

  try {
    scenes.Load(o.scene);
  } catch (const engine::LoadError& e) {
    std::fprintf(stderr, "brickguard: %s\n", e.what());
    renderer.Shutdown();
    glfwTerminate();
    return 1;
  }

  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  int exitCode = RunFrames(window, o, offline, input, record, loop, scenes, renderer);
  if (!o.record.empty() && !headless::FinishRecording(o.record, record)) {
    std::fprintf(stderr, "brickguard: %s: cannot write the recording\n", o.record.c_str());
    exitCode = exitCode == 0 ? 2 : exitCode;
  }
  scenes.Unload();
  engine::SetAnalytics(nullptr);  // stops the delivery thread; unsent events wait in the file
  engine::SetStore(nullptr);      // closes the file while this process still holds its lock
  engine::SetAudio(nullptr);      // closes the sound device
  renderer.Shutdown();
  glfwDestroyWindow(window);
  glfwTerminate();
  return exitCode;
}
