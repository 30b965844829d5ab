// The web front end: one WebGL 2 canvas, the browser's events, one engine frame per animation frame.
//
// Frame: requestAnimationFrame calls Tick. Tick skips the frame while the page is hidden or the GL
// context is lost, paces down to Time::targetFrameRate when the game asks for fewer frames than the
// display shows, matches the drawing buffer to the canvas's CSS size × devicePixelRatio, runs
// engine::Loop::Frame with the real time since the previous frame (the loop clamps long frames and
// runs the fixed steps) and renders.
// Input: touches come from html5.h callbacks on the canvas (returning true cancels the browser's
// scrolling, zooming and emulated mouse events); the mouse goes down on the canvas and moves and
// lifts anywhere in the window. Both are converted from CSS pixels (origin top left) to canvas
// pixels (origin bottom left, y up) and queued for the next frame's input step.
// Visibility: hiding the page lifts every pointer, flushes the store, sends the waiting analytics
// events (keepalive: the request survives the page being closed) and stops frames; the first frame
// after it returns counts as one fixed step, so a phone that slept does not fast-forward. The game
// hears of both through engine::SetAppVisible.
#include "WebApp.h"

#include <cmath>
#include <exception>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/analytics/AnalyticsClient.h"
#include "engine/assets/Json.h"
#include "engine/audio/AudioService.h"
#include "engine/core/AppVisibility.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/KeyboardStick.h"
#include "engine/ui/UiElements.h"

// The canvas's layout box in CSS pixels and the device pixel ratio: out = {left, top, width, height, dpr}.
EM_JS(void, BgCanvasLayout, (double* out), {
  var canvas = document.getElementById('canvas');
  var r = canvas.getBoundingClientRect();
  var i = out >> 3;
  HEAPF64[i] = r.left;
  HEAPF64[i + 1] = r.top;
  HEAPF64[i + 2] = r.width;
  HEAPF64[i + 3] = r.height;
  HEAPF64[i + 4] = window.devicePixelRatio || 1;
});

// Records the first frame's time (ms since navigation start) and uncovers the canvas.
EM_JS(void, BgFirstFrame, (), {
  var hook = window['brickguard'] = window['brickguard'] || {};
  hook['firstFrameMs'] = performance.now();
  document.body.classList.add('running');
});

// The error screen: the canvas is covered by the message (the page's equivalent of a non-zero exit).
EM_JS(void, BgShowError, (const char* text), {
  var message = UTF8ToString(text);
  var hook = window['brickguard'] = window['brickguard'] || {};
  hook['error'] = message;
  hook['exitCode'] = 1;
  var box = document.getElementById('error');
  if (box) {
    box.querySelector('pre').textContent = message;
    box.hidden = false;
  }
  document.body.classList.add('failed');
});

namespace web {
namespace {

EM_BOOL TouchCallback(int eventType, const EmscriptenTouchEvent* e, void* user) {
  auto* app = static_cast<WebApp*>(user);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (t.isChanged)
      app->OnTouch(eventType, t.identifier, static_cast<double>(t.clientX), static_cast<double>(t.clientY));
  }
  return EM_TRUE;
}

EM_BOOL MouseCallback(int eventType, const EmscriptenMouseEvent* e, void* user) {
  static_cast<WebApp*>(user)->OnMouse(eventType, e->button, static_cast<double>(e->clientX),
                                      static_cast<double>(e->clientY));
  // Cancelling the press keeps the page from selecting text or dragging the canvas image; moves and
  // lifts elsewhere in the window stay the page's.
  return eventType == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL KeyCallback(int eventType, const EmscriptenKeyboardEvent* e, void* user) {
  // Direction keys are the game's (the arrows would scroll the page); every other key stays the page's.
  return static_cast<WebApp*>(user)->OnKey(e->code, eventType == EMSCRIPTEN_EVENT_KEYDOWN) ? EM_TRUE
                                                                                           : EM_FALSE;
}

EM_BOOL VisibilityCallback(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  static_cast<WebApp*>(user)->OnVisibility(e->hidden != 0);
  return EM_FALSE;
}

EM_BOOL ContextLostCallback(int, const void*, void* user) {
  static_cast<WebApp*>(user)->OnContextLost();
  return EM_TRUE;  // cancelling the event is what lets the browser restore the context later
}

EM_BOOL ContextRestoredCallback(int, const void*, void* user) {
  static_cast<WebApp*>(user)->OnContextRestored();
  return EM_TRUE;
}

constexpr const char* kCanvas = "#canvas";

}  // namespace

WebApp::WebApp() = default;

bool WebApp::Start() {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.antialias = EM_TRUE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_FALSE;
  m_context = static_cast<int>(emscripten_webgl_create_context(kCanvas, &attrs));
  if (m_context <= 0) {
    Fail("This browser cannot show the game: it has no WebGL 2.");
    return false;
  }
  emscripten_webgl_make_context_current(m_context);
  UpdateCanvasSize();
  if (!StartRenderer()) return false;

  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, TouchCallback);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, TouchCallback);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, TouchCallback);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, TouchCallback);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, MouseCallback);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, MouseCallback);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, MouseCallback);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, KeyCallback);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, KeyCallback);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, VisibilityCallback);
  emscripten_set_webglcontextlost_callback(kCanvas, this, EM_TRUE, ContextLostCallback);
  emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_TRUE, ContextRestoredCallback);
  return true;
}

bool WebApp::StartRenderer() {
  const engine::Screen& screen = engine::GetScreen();
  // A fresh renderer: after a context loss every GL object of the old one is gone already.
  m_renderer = std::make_unique<render::Renderer>();
  if (m_renderer->Init(screen.width, screen.height)) return true;
  Fail("The renderer cannot start in this browser: " + m_renderer->LastError());
  return false;
}

bool WebApp::LoadScene(const std::string& path) {
  try {
    m_scenes.Load(path);
    return true;
  } catch (const engine::LoadError& e) {
    Fail(e.what());
  } catch (const std::exception& e) {
    Fail(std::string(path) + ": " + e.what());
  }
  return false;
}

void WebApp::Fail(const std::string& message) {
  engine::LogError(message);
  m_failed = true;
  BgShowError(message.c_str());
  emscripten_cancel_main_loop();
}

void WebApp::Tick() {
  const double now = emscripten_get_now();
  if (m_failed) return;
  if (m_hidden || m_contextLost) {
    m_previousTickMs = now;
    return;
  }
  const int target = engine::GetTime().targetFrameRate;
  if (target > 0 && m_previousTickMs >= 0.0) {
    // Run when most of the requested frame time has passed: animation frames arrive with jitter, and
    // waiting for the full interval would drop every other frame on a display that matches it.
    const double minimumMs = 1000.0 / target;
    if (now - m_previousTickMs < 0.85 * minimumMs) return;
  }
  const float dt = m_previousTickMs < 0.0 ? 0.0f : static_cast<float>((now - m_previousTickMs) / 1000.0);
  m_previousTickMs = now;

  UpdateCanvasSize();
  try {
    if (m_bot) PlayBot(dt);
    ReadKeysAndPad();
    m_loop.Frame(dt);
    m_lastSimulationMs = emscripten_get_now() - now;
    engine::Analytics().Pump();
    engine::Audio().Pump(dt);
    if (engine::Scene* scene = m_scenes.Active()) m_renderer->Render(*scene);
  } catch (const engine::LoadError& e) {  // the game asked for a scene that does not load
    Fail(e.what());
    return;
  } catch (const std::exception& e) {
    Fail(std::string("The game stopped: ") + e.what());
    return;
  }
  m_lastFrameMs = emscripten_get_now() - now;
  if (++m_framesRendered == 1) BgFirstFrame();
}

bool WebApp::OnKey(const char* code, bool down) { return app::SetDirectionKey(m_keys, code, down); }

void WebApp::ReadKeysAndPad() {
  engine::Vec2 pad(0.0f);
  bool button = false;
  EmscriptenGamepadEvent state;
  if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS && emscripten_get_num_gamepads() > 0 &&
      emscripten_get_gamepad_status(0, &state) == EMSCRIPTEN_RESULT_SUCCESS && state.connected) {
    if (state.numAxes >= 2)
      pad = app::GamepadStickValue(static_cast<float>(state.axis[0]), static_cast<float>(state.axis[1]));
    button = state.numButtons > 0 && state.digitalButton[0];
  }
  // The main button presses the button on show, once per press.
  engine::Scene* scene = m_scenes.Active();
  if (button && !m_padButton && scene != nullptr) {
    const engine::Screen& screen = engine::GetScreen();
    const std::string_view path =
        app::GamepadButton(*scene, {static_cast<float>(screen.width), static_cast<float>(screen.height)});
    if (auto* b = path.empty() ? nullptr : scene->Find(path)->GetComponent<engine::Button>())
      engine::Scene::Guard("gamepad", [b] { b->Click(); });
  }
  m_padButton = button;
  engine::KeyboardStick() = app::KeyboardStickValue(m_keys, m_pointers.AnyDown(), pad);
}

void WebApp::EnableBot() { m_bot = std::make_unique<bot::Bot>(); }

void WebApp::PlayBot(float dt) {
  engine::Scene* scene = m_scenes.Active();
  if (scene == nullptr) return;
  // The bot's fingers take the last pointer ids, out of the way of the ones a real touch gets first.
  constexpr int kBotPointers = 14;
  for (const bot::Gesture& g : m_bot->Step(*scene, m_botSeconds)) {
    engine::PointerEvent e;
    e.pointerId = kBotPointers + g.pointer;
    e.position = g.screen;
    switch (g.kind) {
      case bot::Gesture::Kind::Down:
        m_loop.QueuePointer(engine::PointerPhase::Down, e);
        break;
      case bot::Gesture::Kind::Drag:
        m_loop.QueuePointer(engine::PointerPhase::Drag, e);
        break;
      case bot::Gesture::Kind::Up:
        m_loop.QueuePointer(engine::PointerPhase::Up, e);
        break;
      case bot::Gesture::Kind::Tap:  // a finger down and up on the button's centre
        m_loop.QueuePointer(engine::PointerPhase::Down, e);
        m_loop.QueuePointer(engine::PointerPhase::Up, e);
        break;
    }
    ++m_pointerEvents;
  }
  m_botSeconds += dt;
}

void WebApp::UpdateCanvasSize() {
  double layout[5];
  BgCanvasLayout(layout);
  const double dpr = layout[4] > 0.0 ? layout[4] : 1.0;
  m_cssLeft = layout[0];
  m_cssTop = layout[1];
  m_cssWidth = layout[2];
  m_cssHeight = layout[3];
  const int width = std::max(1, static_cast<int>(std::lround(m_cssWidth * dpr)));
  const int height = std::max(1, static_cast<int>(std::lround(m_cssHeight * dpr)));
  m_pixelsPerCssX = m_cssWidth > 0.0 ? width / m_cssWidth : dpr;
  m_pixelsPerCssY = m_cssHeight > 0.0 ? height / m_cssHeight : dpr;

  engine::Screen& screen = engine::GetScreen();
  screen.devicePixelRatio = static_cast<float>(dpr);
  // Resizing the drawing buffer clears it, so it happens only when the size really changed. The
  // canvas element is asked, not the screen record: that starts at the reference size, which a
  // 360 x 640 phone at three pixels per CSS pixel has, and its canvas would stay at 300 x 150.
  int current[2] = {0, 0};
  emscripten_get_canvas_element_size(kCanvas, &current[0], &current[1]);
  if (current[0] == width && current[1] == height && screen.width == width && screen.height == height) return;
  emscripten_set_canvas_element_size(kCanvas, width, height);
  screen.width = width;
  screen.height = height;
  if (m_renderer) m_renderer->Resize(width, height);
}

engine::Vec2 WebApp::ToPixels(double clientX, double clientY) const {
  const engine::Screen& screen = engine::GetScreen();
  const double x = (clientX - m_cssLeft) * m_pixelsPerCssX;
  const double y = screen.height - (clientY - m_cssTop) * m_pixelsPerCssY;
  return {static_cast<float>(x), static_cast<float>(y)};
}

void WebApp::Queue(const std::optional<PointerRouter::Routed>& routed) {
  if (!routed || m_failed) return;
  m_loop.QueuePointer(routed->phase, routed->event);
  ++m_pointerEvents;
}

void WebApp::OnTouch(int eventType, long touchId, double clientX, double clientY) {
  const engine::Vec2 p = ToPixels(clientX, clientY);
  switch (eventType) {
    case EMSCRIPTEN_EVENT_TOUCHSTART:
      Queue(m_pointers.TouchDown(touchId, p));
      break;
    case EMSCRIPTEN_EVENT_TOUCHMOVE:
      Queue(m_pointers.TouchMove(touchId, p));
      break;
    default:  // end and cancel: the finger is gone either way
      Queue(m_pointers.TouchUp(touchId, p));
      break;
  }
}

void WebApp::OnMouse(int eventType, int button, double clientX, double clientY) {
  const engine::Vec2 p = ToPixels(clientX, clientY);
  switch (eventType) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (button == 0) Queue(m_pointers.MouseDown(p));
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      Queue(m_pointers.MouseMove(p));
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (button == 0) Queue(m_pointers.MouseUp(p));
      break;
    default:
      break;
  }
}

void WebApp::OnVisibility(bool hidden) {
  if (hidden == m_hidden) return;
  m_hidden = hidden;
  if (hidden) {
    // The lifts of fingers that are down now will never arrive; a held joystick must not stay held.
    for (const PointerRouter::Routed& up : m_pointers.ReleaseAll())
      Queue(up);
    engine::Store().Flush();
    engine::Analytics().FlushNow();
  } else {
    m_loop.ClampNextFrame();
  }
  engine::SetAppVisible(!hidden);
}

void WebApp::OnContextLost() {
  engine::LogWarning("web: the WebGL context was lost; frames stop until the browser restores it");
  m_contextLost = true;
}

void WebApp::OnContextRestored() {
  engine::LogInfo("web: the WebGL context was restored");
  emscripten_webgl_make_context_current(m_context);
  if (!StartRenderer()) return;
  m_contextLost = false;
  m_loop.ClampNextFrame();
}

WebApp& App() {
  static WebApp* app = new WebApp();  // never destroyed: the page outlives main()
  return *app;
}

}  // namespace web
