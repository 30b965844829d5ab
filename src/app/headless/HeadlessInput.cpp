#include "HeadlessInput.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/assets/LoadContext.h"
#include "engine/core/AppVisibility.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/KeyboardStick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElements.h"

namespace headless {

namespace {

// Script points are in reference units of the portrait screen.
constexpr double kReferenceWidth = 1080.0;
constexpr double kReferenceHeight = 1920.0;
constexpr double kPointerReach = 3.0;  // screens a point may lie off the screen

// The length must match exactly, so callers can index the elements up to n and read them as
// numbers without further checks.
bool IsNumberArray(const engine::Json& v, size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (const auto& x : v)
    if (!x.is_number()) return false;
  return true;
}

// A whole number in [lo, hi]. JSON's unsigned numbers are read as such, so one past the range of a
// signed type cannot wrap into range (18446744073709551615 is not -1).
bool WholeIn(const engine::Json& v, long long lo, long long hi) {
  // A negative hi is ruled out first, because the cast would turn it into a huge unsigned limit.
  // With the range 0 to 15, the value 18446744073709551615 is compared unsigned against 15 and
  // refused.
  if (v.is_number_unsigned())
    return hi >= 0 && v.get<uint64_t>() <= static_cast<uint64_t>(hi) &&
           (lo <= 0 || v.get<uint64_t>() >= static_cast<uint64_t>(lo));
  // Negative numbers end up here. A number written with a fraction, even 3.0, is not an integer to
  // the parser and is refused.
  return v.is_number_integer() && v.get<long long>() >= lo && v.get<long long>() <= hi;
}

// The run settings at the top of a script (all optional).
void LoadSettings(const engine::Json& doc, engine::LoadContext& ctx, InputScript& script) {
  if (const auto seed = doc.find("seed"); seed != doc.end()) {
    engine::LoadContext::Scope s(ctx, "seed");
    if (!seed->is_number_unsigned()) ctx.Fail("expected a whole number >= 0");
    script.seed = seed->get<uint64_t>();
  }
  if (const auto scene = doc.find("scene"); scene != doc.end()) {
    engine::LoadContext::Scope s(ctx, "scene");
    if (!scene->is_string() || !engine::Assets::IsAssetName(scene->get<std::string>()))
      ctx.Fail("expected a scene name inside the asset folder (relative, without \"..\")");
    script.scene = scene->get<std::string>();
  }
  if (const auto dt = doc.find("dt"); dt != doc.end()) {
    engine::LoadContext::Scope s(ctx, "dt");
    if (!dt->is_number() || !(dt->get<double>() > 0) || dt->get<double>() > 10)
      ctx.Fail("expected a frame time in seconds (0 < dt <= 10)");
    script.dt = dt->get<double>();
  }
  if (const auto frames = doc.find("frames"); frames != doc.end()) {
    engine::LoadContext::Scope s(ctx, "frames");
    if (!WholeIn(*frames, 0, LLONG_MAX)) ctx.Fail("expected a whole number of frames");
    script.frames = frames->get<long long>();
  }
  if (const auto times = doc.find("frameTimes"); times != doc.end()) {
    engine::LoadContext::Scope s(ctx, "frameTimes");
    if (!times->is_array()) ctx.Fail("expected [seconds, ...]");
    script.frameTimes.reserve(times->size());
    for (size_t i = 0; i < times->size(); ++i) {
      engine::LoadContext::Scope k(ctx, i);
      const auto& v = (*times)[i];
      if (!v.is_number() || !(v.get<double>() >= 0) || v.get<double>() > 10)
        ctx.Fail("expected a frame time in seconds (0 to 10)");
      script.frameTimes.push_back(v.get<float>());
    }
  }
  if (const auto keys = doc.find("setKeys"); keys != doc.end()) {
    engine::LoadContext::Scope s(ctx, "setKeys");
    if (!keys->is_object()) ctx.Fail("expected {\"KEY\": INT, ...}");
    for (const auto& [key, value] : keys->items()) {
      engine::LoadContext::Scope k(ctx, key);
      if (!WholeIn(value, INT32_MIN, INT32_MAX)) ctx.Fail("expected a 32-bit whole number");
      script.setKeys.emplace_back(key, value.get<int>());
    }
  }
}

// The pointer kinds' names in a script ("down", "drag", "up"; null for the other kinds) and their
// touch phases: the one mapping the reader, the writer and the player share. A switch, so a new kind
// is a compile error here rather than a silent gap.
const char* PointerName(InputEvent::Kind kind) {
  switch (kind) {
    case InputEvent::Kind::Down:
      return "down";
    case InputEvent::Kind::Drag:
      return "drag";
    case InputEvent::Kind::Up:
      return "up";
    case InputEvent::Kind::Click:
    case InputEvent::Kind::Place:
    case InputEvent::Kind::Stick:
    case InputEvent::Kind::Visible:
      return nullptr;
  }
  return nullptr;
}

engine::PointerPhase PointerPhaseOf(InputEvent::Kind kind) {
  switch (kind) {
    case InputEvent::Kind::Down:
      return engine::PointerPhase::Down;
    case InputEvent::Kind::Drag:
      return engine::PointerPhase::Drag;
    case InputEvent::Kind::Up:
    case InputEvent::Kind::Click:
    case InputEvent::Kind::Place:
    case InputEvent::Kind::Stick:
    case InputEvent::Kind::Visible:
      break;
  }
  return engine::PointerPhase::Up;
}

// When the event comes: "frame" (on every event of a recording or on none; `stamped` counts them)
// and "t", which an unstamped event needs.
void LoadEventTime(const engine::Json& e, size_t index, size_t& stamped, engine::LoadContext& ctx,
                   InputEvent& ev) {
  if (e.contains("frame")) {
    if (!WholeIn(e["frame"], 0, LLONG_MAX)) ctx.Fail("expected \"frame\": a frame index (>= 0)");
    ev.frame = e["frame"].get<long long>();
    ++stamped;
    if (stamped != index + 1) ctx.Fail("expected \"frame\" on every event or on none");
  } else if (stamped > 0) {
    ctx.Fail("expected \"frame\" on every event or on none");
  }
  if (e.contains("t") || ev.frame < 0) {
    if (!e.contains("t") || !e["t"].is_number() || e["t"].get<double>() < 0)
      ctx.Fail("expected \"t\": seconds of game time (>= 0)");
    ev.t = e["t"].get<double>();
  }
}

void LoadPlace(const engine::Json& e, engine::LoadContext& ctx, InputEvent& ev) {
  if (!e["place"].is_string()) ctx.Fail("expected \"place\": an object path");
  const auto at = e.find("at");
  if (at == e.end() || !IsNumberArray(*at, 3)) ctx.Fail("expected \"at\": [x, y, z], a world point");
  ev.kind = InputEvent::Kind::Place;
  ev.path = e["place"].get<std::string>();
  ev.at = {(*at)[0].get<float>(), (*at)[1].get<float>(), (*at)[2].get<float>()};
}

void LoadStick(const engine::Json& e, engine::LoadContext& ctx, InputEvent& ev) {
  const auto& v = e["stick"];
  if (!IsNumberArray(v, 2) || !std::isfinite(v[0].get<float>()) || !std::isfinite(v[1].get<float>()))
    ctx.Fail("expected \"stick\": [x, y]");
  ev.kind = InputEvent::Kind::Stick;
  ev.x = v[0].get<float>();
  ev.y = v[1].get<float>();
  // The keyboard stick is at most one long, whatever the file says.
  const float len = std::sqrt(ev.x * ev.x + ev.y * ev.y);
  if (len > 1.0f) {
    ev.x /= len;
    ev.y /= len;
  }
}

void LoadPointer(const engine::Json& e, engine::LoadContext& ctx, InputEvent& ev) {
  const std::string p = e["pointer"].get<std::string>();
  bool known = false;
  for (const InputEvent::Kind kind : {InputEvent::Kind::Down, InputEvent::Kind::Drag, InputEvent::Kind::Up}) {
    if (p != PointerName(kind)) continue;
    ev.kind = kind;
    known = true;
  }
  if (!known) ctx.Fail("expected \"pointer\": \"down\", \"drag\" or \"up\"");
  if (e.contains("id")) {
    if (!WholeIn(e["id"], 0, 15)) ctx.Fail("expected \"id\": 0 to 15");
    ev.id = e["id"].get<int>();
  }
  const bool needsPoint = ev.kind != InputEvent::Kind::Up;
  if (!needsPoint && !e.contains("x") && !e.contains("y")) {
    ev.x = -1;  // "up" without a point: where the finger last was
    return;
  }
  if (!e.contains("x") || !e["x"].is_number() || !e.contains("y") || !e["y"].is_number())
    ctx.Fail("expected \"x\" and \"y\" in reference units");
  // A finger may leave the screen, but not by more than a few screens.
  const double x = e["x"].get<double>();
  const double y = e["y"].get<double>();
  if (!(x >= -kPointerReach * kReferenceWidth && x <= (1 + kPointerReach) * kReferenceWidth))
    ctx.FailAt("x", "expected a point at most 3 screen widths off the screen (-3240 to 4320)");
  if (!(y >= -kPointerReach * kReferenceHeight && y <= (1 + kPointerReach) * kReferenceHeight))
    ctx.FailAt("y", "expected a point at most 3 screen heights off the screen (-5760 to 7680)");
  ev.x = static_cast<float>(x);
  ev.y = static_cast<float>(y);
}

// One event of the list: its time, then what it does.
InputEvent LoadEvent(const engine::Json& e, size_t index, size_t& stamped, engine::LoadContext& ctx) {
  if (!e.is_object()) ctx.Fail("expected an event object");
  InputEvent ev;
  LoadEventTime(e, index, stamped, ctx, ev);
  if (e.contains("place")) {
    LoadPlace(e, ctx, ev);
  } else if (e.contains("click")) {
    if (!e["click"].is_string()) ctx.Fail("expected \"click\": an object path");
    ev.kind = InputEvent::Kind::Click;
    ev.path = e["click"].get<std::string>();
  } else if (e.contains("visible")) {
    if (!e["visible"].is_boolean()) ctx.Fail("expected \"visible\": true or false");
    ev.kind = InputEvent::Kind::Visible;
    ev.visible = e["visible"].get<bool>();
  } else if (e.contains("stick")) {
    LoadStick(e, ctx, ev);
  } else if (e.contains("pointer") && e["pointer"].is_string()) {
    LoadPointer(e, ctx, ev);
  } else {
    ctx.Fail("expected \"pointer\", \"click\", \"stick\", \"visible\" or \"place\"");
  }
  return ev;
}

}  // namespace

InputScript LoadInputScript(const std::string& path) {
  const engine::Json doc = engine::ReadJsonFile(path);
  engine::LoadContext ctx;
  ctx.file = path;
  InputScript script;
  if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
    ctx.Fail("expected {\"events\": [...]}");
  LoadSettings(doc, ctx, script);
  engine::LoadContext::Scope events(ctx, "events");
  const auto& list = doc["events"];
  size_t stamped = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    engine::LoadContext::Scope s(ctx, i);
    script.events.push_back(LoadEvent(list[i], i, stamped, ctx));
  }
  // A recording's game times may start again at a restart; its frame indices never go back.
  if (stamped > 0)
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
  else
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.t < b.t; });
  return script;
}

engine::Json InputScriptJson(const InputScript& script) {
  engine::Json doc = engine::Json::object();
  if (script.seed) doc["seed"] = *script.seed;
  if (!script.scene.empty()) doc["scene"] = script.scene;
  if (script.dt) doc["dt"] = *script.dt;
  if (script.frames) doc["frames"] = *script.frames;
  if (!script.frameTimes.empty()) doc["frameTimes"] = script.frameTimes;
  if (!script.setKeys.empty()) {
    engine::Json keys = engine::Json::object();
    for (const auto& [key, value] : script.setKeys)
      keys[key] = value;  // a key set twice keeps its last value, as in the store
    doc["setKeys"] = std::move(keys);
  }
  engine::Json events = engine::Json::array();
  for (const InputEvent& e : script.events) {
    // Floats go out as their exact double value, so a recording reads back bit for bit.
    engine::Json j = engine::Json::object();
    j["t"] = e.t;
    if (e.frame >= 0) j["frame"] = e.frame;
    switch (e.kind) {
      case InputEvent::Kind::Down:
      case InputEvent::Kind::Drag:
      case InputEvent::Kind::Up:
        j["pointer"] = PointerName(e.kind);
        if (e.id != 0) j["id"] = e.id;
        if (e.kind != InputEvent::Kind::Up || e.x >= 0) {
          j["x"] = e.x;
          j["y"] = e.y;
        }
        break;
      case InputEvent::Kind::Click:
        j["click"] = e.path;
        break;
      case InputEvent::Kind::Place:
        j["place"] = e.path;
        j["at"] = engine::Json::array({e.at.x, e.at.y, e.at.z});
        break;
      case InputEvent::Kind::Stick:
        j["stick"] = engine::Json::array({e.x, e.y});
        break;
      case InputEvent::Kind::Visible:
        j["visible"] = e.visible;
        break;
    }
    events.push_back(std::move(j));
  }
  doc["events"] = std::move(events);
  return doc;
}

bool SaveInputScript(const std::string& path, const InputScript& script) {
  engine::Json doc = InputScriptJson(script);
  const engine::Json events = std::move(doc["events"]);
  // Moving the array out leaves the key behind, so it is erased; otherwise the settings line would
  // hold a second "events" entry.
  doc.erase("events");
  // The settings on the first line, then one event per line: a recording stays readable and diffable.
  std::string text = doc.dump();
  // The object is reopened to append the events by hand. {"seed":1} becomes {"seed":1, "events": [
  // and an empty {} becomes {"events": [ with no leading comma.
  text.pop_back();  // the closing brace
  text += doc.empty() ? "\"events\": [" : ", \"events\": [";
  for (size_t i = 0; i < events.size(); ++i) {
    text += i == 0 ? "\n  " : ",\n  ";
    text += events[i].dump();
  }
  text += "\n]}\n";
  // Binary mode keeps the line ends as "\n" on every platform.
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose stands first so that the file is closed even after a short write. Its result counts
  // because buffered data may fail to reach the disk only at this point.
  return std::fclose(f) == 0 && ok;
}

bool CanWriteRecording(const std::string& path) {
  // Opening for writing creates the file, or empties one that already exists, so an earlier
  // recording at this path is lost here.
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

void StartRecording(InputScript& live, InputScript& record, uint64_t seed, const std::string& loadedScene) {
  record.seed = seed;
  record.scene = ScriptScenePath(loadedScene);
  // A snapshot of the keys as they are now; later changes to the store during play do not enter
  // the recording.
  record.setKeys = engine::Store().All();
  RecordInto(live, record);
}

bool FinishRecording(const std::string& path, InputScript& record) {
  record.frames = engine::GetTime().frameCount;
  return SaveInputScript(path, record);
}

void RecordInto(InputScript& live, InputScript& record) {
  // The observer holds a reference, so `record` must outlive `live` or the observer must be
  // cleared first. Any observer set before is replaced.
  live.observer = [&record](const InputEvent& e) {
    InputEvent stamped = e;
    // The event's own time and frame are overwritten with the moment of delivery, so playing a
    // script timed by "t" yields a recording stamped by frame.
    stamped.t = engine::GetTime().time;
    stamped.frame = engine::GetTime().frameCount;
    record.events.push_back(std::move(stamped));
  };
}

std::string ScriptScenePath(const std::string& loadedPath) {
  const std::filesystem::path full = std::filesystem::absolute(loadedPath).lexically_normal();
  const std::filesystem::path root =
      std::filesystem::absolute(engine::Assets::Instance().Root()).lexically_normal();
  const std::string inside = full.lexically_relative(root).generic_string();
  // A scene outside the asset folder is not recorded: a replay names it with --scene.
  return engine::Assets::IsAssetName(inside) ? inside : std::string();
}

std::string ResolveScriptScene(const std::string& scriptPath) {
  return engine::Assets::Instance().PathOf(scriptPath);
}

void InputScript::Deliver(double gameTime, engine::Loop& loop, engine::SceneManager& scenes) {
  const long long frame = engine::GetTime().frameCount;
  while (m_next < events.size()) {
    const InputEvent& e = events[m_next];
    // Stopping at the first event not yet due relies on the sorted order. The small tolerance
    // absorbs rounding in summed frame times: an event at 0.5 still goes out at 0.4999999999
    // rather than a frame late. Frame indices are compared exactly.
    if (e.frame >= 0 ? e.frame > frame : e.t > gameTime + 1e-9) break;
    // The cursor moves on before Apply runs, so an event is not handed over twice even if Apply
    // throws.
    Apply(events[m_next++], loop, scenes);
  }
}

namespace {

void ApplyPlace(const InputEvent& e, engine::SceneManager& scenes) {
  engine::Scene* active = scenes.Active();
  engine::SceneObject* obj = active != nullptr ? active->Find(e.path) : nullptr;
  if (obj == nullptr) {
    engine::ReportRuntimeError("input", "place: no object at \"" + e.path + "\"");
    return;
  }
  obj->Node().SetPosition(e.at);
  if (auto* body = obj->GetComponent<engine::RigidBody>()) body->SetVelocity(engine::Vec3(0.0f));
}

// A finger's tap at the button's centre, routed like any touch in the next frame's input step: a
// button under a window, hidden or off the screen is not pressed. A handler that throws is a
// runtime error of the pointer's up (the loop guards those), so --strict stops on it.
void ApplyClick(const InputEvent& e, engine::Loop& loop, engine::SceneManager& scenes) {
  engine::Scene* active = scenes.Active();
  engine::SceneObject* obj = active != nullptr ? active->Find(e.path) : nullptr;
  auto* button = obj != nullptr ? obj->GetComponent<engine::Button>() : nullptr;
  if (button == nullptr) {
    engine::ReportRuntimeError("input", "click: no button at \"" + e.path + "\"");
    return;
  }
  const auto* rect = obj->GetComponent<engine::RectTransform>();
  if (rect == nullptr) {
    engine::ReportRuntimeError("input", "click: \"" + e.path + "\" has no place on the screen");
    return;
  }
  const engine::Screen& screen = engine::GetScreen();
  engine::Vec3 corners[4];
  rect->ScreenCorners(corners);
  engine::PointerEvent tap;
  tap.pointerId = InputScript::kClickPointerId;
  tap.position = {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
  if (tap.position.x < 0.0f || tap.position.y < 0.0f || tap.position.x > static_cast<float>(screen.width) ||
      tap.position.y > static_cast<float>(screen.height)) {
    engine::LogWarning("click: \"" + e.path + "\" is off the screen; nothing was pressed");
    return;
  }
  loop.QueuePointer(engine::PointerPhase::Down, tap);
  loop.QueuePointer(engine::PointerPhase::Up, tap);
}

}  // namespace

void InputScript::Apply(const InputEvent& e, engine::Loop& loop, engine::SceneManager& scenes) {
  if (observer) observer(e);
  switch (e.kind) {
    case InputEvent::Kind::Visible:
      engine::SetAppVisible(e.visible);
      return;
    case InputEvent::Kind::Stick:
      engine::KeyboardStick() = engine::Vec2(e.x, e.y);
      return;
    case InputEvent::Kind::Place:
      ApplyPlace(e, scenes);
      return;
    case InputEvent::Kind::Click:
      ApplyClick(e, loop, scenes);
      return;
    case InputEvent::Kind::Down:
    case InputEvent::Kind::Drag:
    case InputEvent::Kind::Up:
      break;
  }
  const engine::Screen& screen = engine::GetScreen();
  const float sx = static_cast<float>(screen.width) / 1080.0f;
  const float sy = static_cast<float>(screen.height) / 1920.0f;
  engine::PointerEvent pe;
  pe.pointerId = e.id;
  // Reference units (origin top left, y down) → screen pixels (origin bottom left, y up).
  const engine::Vec2 pos =
      e.x < 0 ? m_last[e.id] : engine::Vec2(e.x * sx, static_cast<float>(screen.height) - e.y * sy);
  pe.delta = pos - m_last[e.id];
  pe.position = pos;
  m_last[e.id] = pos;
  loop.QueuePointer(PointerPhaseOf(e.kind), pe);
}

}  // namespace headless
