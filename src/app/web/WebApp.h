// The web front end's state: the WebGL 2 context on #canvas, the scene and the frame loop, browser
// input, page visibility, and the counters the page's test hook reads.
//
// Assumes the page (index.html) holds a <canvas id="canvas"> whose CSS size the page lays out; this
// class sizes its drawing buffer to CSS size × devicePixelRatio every frame the two disagree.
// The browser calls back into it from requestAnimationFrame (Tick) and from input and visibility
// events, all on the main thread, so nothing here is locked.
#pragma once

#include <memory>
#include <string>

#include "PointerRouter.h"
#include "app/shared/StickInput.h"
#include "bot/Bot.h"
#include "engine/loop/Loop.h"
#include "engine/scene/SceneManager.h"
#include "render/Renderer.h"

namespace web {

class WebApp {
 public:
  WebApp();

  /// Creates the WebGL 2 context and the renderer and registers the browser callbacks. False (after
  /// showing the error screen) when the browser has no WebGL 2 or the renderer cannot start in it.
  bool Start();
  /// Loads the scene. False after showing the error screen when it does not load.
  bool LoadScene(const std::string& path);
  /// One animation frame: paces to Time::targetFrameRate, resizes, runs engine::Loop::Frame with
  /// the real frame time, renders.
  void Tick();

  /// From now on the autoplay bot plays (the page's ?bot): its gestures join the pointer queue
  /// before every frame, as the page's touches do.
  void EnableBot();
  /// What the bot is doing, or null when it is not playing.
  const char* BotActivity() const { return m_bot ? m_bot->Activity() : nullptr; }

  /// Shows the error screen over the canvas and stops the frame loop.
  void Fail(const std::string& message);

  // Read by the test hook.
  long long FramesRendered() const { return m_framesRendered; }
  long long PointerEventsQueued() const { return m_pointerEvents; }
  engine::Loop& GameLoop() { return m_loop; }
  double LastFrameMs() const { return m_lastFrameMs; }
  /// The part of it spent in the game's frame (systems, physics, animation; no drawing).
  double LastSimulationMs() const { return m_lastSimulationMs; }
  /// Null until Start() succeeded.
  const render::Renderer* Renderer() const { return m_renderer.get(); }
  engine::SceneManager& Scenes() { return m_scenes; }
  /// Canvas pixels per CSS pixel (x and y), and the canvas's top-left corner in CSS pixels.
  double PixelsPerCssX() const { return m_pixelsPerCssX; }
  double PixelsPerCssY() const { return m_pixelsPerCssY; }
  double CanvasLeft() const { return m_cssLeft; }
  double CanvasTop() const { return m_cssTop; }

  // Browser callbacks (html5.h); see WebApp.cpp.
  void OnTouch(int eventType, long touchId, double clientX, double clientY);
  void OnMouse(int eventType, int button, double clientX, double clientY);
  /// A key went down or up (its DOM code); true when it is a direction key the game took.
  bool OnKey(const char* code, bool down);
  void OnVisibility(bool hidden);
  void OnContextLost();
  void OnContextRestored();

 private:
  void UpdateCanvasSize();
  engine::Vec2 ToPixels(double clientX, double clientY) const;
  void Queue(const std::optional<PointerRouter::Routed>& routed);
  bool StartRenderer();
  void PlayBot(float dt);
  /// Arrows / WASD and a gamepad's left stick into the keyboard stick; its main button on the button
  /// on show.
  void ReadKeysAndPad();

  engine::SceneManager m_scenes;
  engine::Loop m_loop{m_scenes};
  PointerRouter m_pointers;
  app::DirectionKeys m_keys;
  bool m_padButton = false;
  std::unique_ptr<render::Renderer> m_renderer;
  std::unique_ptr<bot::Bot> m_bot;
  double m_botSeconds = 0.0;  // real seconds since the bot began (it keeps going under the lose screen)
  int m_context = 0;          // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  bool m_hidden = false;
  bool m_contextLost = false;
  bool m_failed = false;
  double m_previousTickMs = -1.0;  // emscripten_get_now() of the last frame run, -1 before the first
  double m_lastFrameMs = 0.0;      // CPU time of the last frame (simulation and render calls)
  double m_lastSimulationMs = 0.0;
  long long m_framesRendered = 0;
  long long m_pointerEvents = 0;
  // Canvas layout in CSS pixels and its drawing-buffer scale, from the last size check.
  double m_cssLeft = 0.0, m_cssTop = 0.0, m_cssWidth = 0.0, m_cssHeight = 0.0;
  double m_pixelsPerCssX = 1.0, m_pixelsPerCssY = 1.0;
};

/// The page's one instance (made by main).
WebApp& App();

}  // namespace web
