#include "HeadlessInput.h"

#include <algorithm>

#include "engine/assets/LoadContext.h"
#include "engine/core/Errors.h"
#include "engine/core/Screen.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiElements.h"

namespace headless {

InputScript LoadInputScript(const std::string& path) {
  const engine::Json doc = engine::ReadJsonFile(path);
  engine::LoadContext ctx;
  ctx.file = path;
  InputScript script;
  if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
    ctx.Fail("expected {\"events\": [...]}");
  engine::LoadContext::Scope events(ctx, "events");
  const auto& list = doc["events"];
  for (size_t i = 0; i < list.size(); ++i) {
    engine::LoadContext::Scope s(ctx, i);
    const auto& e = list[i];
    if (!e.is_object()) ctx.Fail("expected an event object");
    InputEvent ev;
    if (!e.contains("t") || !e["t"].is_number() || e["t"].get<double>() < 0)
      ctx.Fail("expected \"t\": seconds of game time (>= 0)");
    ev.t = e["t"].get<double>();
    if (e.contains("place")) {
      if (!e["place"].is_string()) ctx.Fail("expected \"place\": an object path");
      const auto at = e.find("at");
      if (at == e.end() || !at->is_array() || at->size() != 3 || !(*at)[0].is_number() ||
          !(*at)[1].is_number() || !(*at)[2].is_number())
        ctx.Fail("expected \"at\": [x, y, z], a world point");
      ev.kind = InputEvent::Kind::Place;
      ev.path = e["place"].get<std::string>();
      ev.at = {(*at)[0].get<float>(), (*at)[1].get<float>(), (*at)[2].get<float>()};
    } else if (e.contains("click")) {
      if (!e["click"].is_string()) ctx.Fail("expected \"click\": an object path");
      ev.kind = InputEvent::Kind::Click;
      ev.path = e["click"].get<std::string>();
    } else if (e.contains("pointer") && e["pointer"].is_string()) {
      const std::string p = e["pointer"].get<std::string>();
      if (p == "down")
        ev.kind = InputEvent::Kind::Down;
      else if (p == "drag")
        ev.kind = InputEvent::Kind::Drag;
      else if (p == "up")
        ev.kind = InputEvent::Kind::Up;
      else
        ctx.Fail("expected \"pointer\": \"down\", \"drag\" or \"up\"");
      if (e.contains("id")) {
        if (!e["id"].is_number_integer() || e["id"].get<int>() < 0 || e["id"].get<int>() > 15)
          ctx.Fail("expected \"id\": 0 to 15");
        ev.id = e["id"].get<int>();
      }
      const bool needsPoint = ev.kind != InputEvent::Kind::Up;
      if (needsPoint || e.contains("x") || e.contains("y")) {
        if (!e.contains("x") || !e["x"].is_number() || !e.contains("y") || !e["y"].is_number())
          ctx.Fail("expected \"x\" and \"y\" in reference units");
        ev.x = e["x"].get<float>();
        ev.y = e["y"].get<float>();
      } else {
        ev.x = -1;  // "up" without a point: where the finger last was
      }
    } else {
      ctx.Fail("expected \"pointer\", \"click\" or \"place\"");
    }
    script.events.push_back(ev);
  }
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.t < b.t; });
  return script;
}

void InputScript::Deliver(double gameTime, engine::Loop& loop, engine::SceneManager& scenes) {
  while (m_next < events.size() && events[m_next].t <= gameTime + 1e-9)
    Apply(events[m_next++], loop, scenes);
}

void InputScript::Apply(const InputEvent& e, engine::Loop& loop, engine::SceneManager& scenes) {
  if (observer) observer(e);
  const engine::Screen& screen = engine::GetScreen();
  const float sx = static_cast<float>(screen.width) / 1080.0f;
  const float sy = static_cast<float>(screen.height) / 1920.0f;
  if (e.kind == InputEvent::Kind::Place) {
    engine::Scene* scene = scenes.Active();
    engine::SceneObject* obj = scene != nullptr ? scene->Find(e.path) : nullptr;
    if (obj == nullptr) {
      engine::ReportRuntimeError("input", "place: no object at \"" + e.path + "\"");
      return;
    }
    obj->Node().SetPosition(e.at);
    if (auto* body = obj->GetComponent<engine::RigidBody>()) body->SetVelocity(engine::Vec3(0.0f));
    return;
  }
  if (e.kind == InputEvent::Kind::Click) {
    engine::Scene* scene = scenes.Active();
    engine::SceneObject* obj = scene != nullptr ? scene->Find(e.path) : nullptr;
    auto* button = obj != nullptr ? obj->GetComponent<engine::Button>() : nullptr;
    if (button == nullptr) {
      engine::ReportRuntimeError("input", "click: no button at \"" + e.path + "\"");
      return;
    }
    // A handler that throws is a runtime error like one behind a pointer tap (the loop guards
    // those): logged and counted, so --strict stops on it and the run goes on without it.
    engine::Scene::Guard("click", [&] { button->Click(); });
    return;
  }
  engine::PointerEvent pe;
  pe.pointerId = e.id;
  // Reference units (origin top left, y down) → screen pixels (origin bottom left, y up).
  const engine::Vec2 pos =
      e.x < 0 ? m_last[e.id] : engine::Vec2(e.x * sx, static_cast<float>(screen.height) - e.y * sy);
  pe.delta = pos - m_last[e.id];
  pe.position = pos;
  m_last[e.id] = pos;
  const engine::PointerPhase phase = e.kind == InputEvent::Kind::Down   ? engine::PointerPhase::Down
                                     : e.kind == InputEvent::Kind::Drag ? engine::PointerPhase::Drag
                                                                        : engine::PointerPhase::Up;
  loop.QueuePointer(phase, pe);
}

}  // namespace headless
