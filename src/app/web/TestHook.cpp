// window.brickguard: the small read-only view of the running game that browser tests use.
//   frames()        frames rendered so far
//   pointerEvents() pointer events handed to the engine so far
//   firstFrameMs    ms from navigation start to the end of the first frame (set by the first frame)
//   stats()         {frames, time (game seconds since the scene loaded), frameMs (simulation and render
//   calls), simulationMs (the game's frame
//                   without drawing), drawCalls, triangles, instances,
//                   renderMs (the renderer's CPU time), bot (what the autoplay bot is doing, with
//                   ?bot)} of the last frame, and audio (where the sound goes: "OpenAL (...)" or
//                   "silent"), sound (on or off) and synthMs (the time the effects took to make at start)
//   query(path)     {path, active, position, scale} of a scene object, or null; UI objects add
//                   anchoredPosition and rect (CSS pixels of the page, origin top left), others
//                   screen (where the main camera shows them, CSS pixels as rect)
//   dump()          the state dump: frame, time, errors, objects, labels, store, sounds started
// Each C function returns JSON text in a buffer that stays valid until the next call.
#include <string>
#include <vector>

#include <emscripten.h>

#include "../headless/StateDump.h"
#include "WebApp.h"
#include "engine/assets/Json.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace {

std::string g_reply;
std::vector<char> g_argument;

const char* Reply(const engine::Json& value) {
  g_reply = value.dump();
  return g_reply.c_str();
}

engine::Json Array(engine::Vec3 v) { return engine::Json::array({v.x, v.y, v.z}); }

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE double bg_frames() { return static_cast<double>(web::App().FramesRendered()); }

EMSCRIPTEN_KEEPALIVE double bg_pointer_events() {
  return static_cast<double>(web::App().PointerEventsQueued());
}

/// A buffer of `size` bytes for passing text into the functions below.
EMSCRIPTEN_KEEPALIVE char* bg_argument(int size) {
  g_argument.assign(static_cast<size_t>(size > 0 ? size : 1), '\0');
  return g_argument.data();
}

EMSCRIPTEN_KEEPALIVE const char* bg_stats() {
  const web::WebApp& app = web::App();
  engine::Json stats{{"frames", app.FramesRendered()},
                     {"time", engine::GetTime().time},
                     {"frameMs", app.LastFrameMs()},
                     {"simulationMs", app.LastSimulationMs()}};
  stats["audio"] = engine::Audio().Backend().Describe();
  stats["sound"] = engine::Audio().IsEnabled();
  stats["synthMs"] = engine::Audio().SynthSeconds() * 1000.0;
  if (const render::Renderer* renderer = app.Renderer()) {
    const render::FrameStats& s = renderer->Stats();
    stats["drawCalls"] = s.drawCalls;
    stats["triangles"] = s.triangles;
    stats["instances"] = s.instances;
    stats["renderMs"] = s.cpuMs;
  }
  if (const char* activity = app.BotActivity()) stats["bot"] = activity;
  return Reply(stats);
}

EMSCRIPTEN_KEEPALIVE const char* bg_query(const char* path) {
  web::WebApp& app = web::App();
  engine::Scene* scene = app.Scenes().Active();
  engine::SceneObject* object = scene != nullptr ? scene->Find(path) : nullptr;
  if (object == nullptr) return Reply(nullptr);
  engine::Json out{{"path", object->Path()},
                   {"active", object->ActiveInHierarchy()},
                   {"position", Array(object->Node().Position())},
                   {"scale", Array(object->Node().LocalScale())}};
  const double height = engine::GetScreen().height;
  const auto* rect = object->GetComponent<engine::RectTransform>();
  if (const engine::Camera* camera = rect == nullptr ? engine::Camera::Main(*scene) : nullptr) {
    const engine::Vec3 p =
        camera->WorldToScreenPoint(object->Node().Position());  // pixels, origin bottom left
    out["screen"] = {{"x", app.CanvasLeft() + p.x / app.PixelsPerCssX()},
                     {"y", app.CanvasTop() + (height - p.y) / app.PixelsPerCssY()}};
  }
  if (rect != nullptr) {
    const engine::Vec2 anchored = rect->AnchoredPosition();
    out["anchoredPosition"] = engine::Json::array({anchored.x, anchored.y});
    engine::Vec3 corners[4];
    rect->ScreenCorners(corners);  // canvas pixels, origin bottom left
    engine::Vec2 lo(corners[0]), hi(corners[0]);
    for (const engine::Vec3& c : corners) {
      lo = glm::min(lo, engine::Vec2(c));
      hi = glm::max(hi, engine::Vec2(c));
    }
    out["rect"] = {{"left", app.CanvasLeft() + lo.x / app.PixelsPerCssX()},
                   {"top", app.CanvasTop() + (height - hi.y) / app.PixelsPerCssY()},
                   {"width", (hi.x - lo.x) / app.PixelsPerCssX()},
                   {"height", (hi.y - lo.y) / app.PixelsPerCssY()}};
  }
  return Reply(out);
}

EMSCRIPTEN_KEEPALIVE const char* bg_dump() {
  engine::Scene* scene = web::App().Scenes().Active();
  if (scene == nullptr) return Reply(nullptr);
  return Reply(headless::BuildStateDump(*scene));
}

}  // extern "C"

// Installs window.brickguard (the page may have made the object already, to wait on it).
EM_JS(void, BgInstallTestHook, (), {
  var hook = window['brickguard'] = window['brickguard'] || {};
  function text(ptr) { return JSON.parse(UTF8ToString(ptr)); }
  hook['frames'] = function() { return _bg_frames(); };
  hook['pointerEvents'] = function() { return _bg_pointer_events(); };
  hook['stats'] = function() { return text(_bg_stats()); };
  hook['query'] = function(path) {
    var size = lengthBytesUTF8(path) + 1;
    var buffer = _bg_argument(size);
    stringToUTF8(path, buffer, size);
    return text(_bg_query(buffer));
  };
  hook['dump'] = function() { return text(_bg_dump()); };
});

namespace web {
void InstallTestHook() { BgInstallTestHook(); }
}  // namespace web
