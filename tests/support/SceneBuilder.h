// Builders for the small scenes rule tests load (RuleHarness::FromJson(scene.dump())): objects, UI
// pieces, and the parts many test maps share — the spine that starts the pass, the touch joystick, the
// money counter, a sell point's slots — so a map states only what its rules need.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/assets/Json.h"
#include "engine/math/Types.h"

namespace testsupport::scene {

using engine::Json;

inline Json Point(engine::Vec3 p) { return Json::array({p.x, p.y, p.z}); }

/// An object; `children` only when given, `position` always (the origin by default).
inline Json Obj(const std::string& name, Json comps = Json::array(), Json children = Json::array(),
                Json pos = Json::array({0, 0, 0})) {
  Json o = {{"name", name}, {"position", pos}, {"components", comps}};
  if (!children.empty()) o["children"] = children;
  return o;
}

inline Json Rect(Json pos = Json::array({0, 0}), Json size = Json::array({300, 100})) {
  return {{"type", "RectTransform"}, {"anchoredPosition", pos}, {"sizeDelta", size}};
}

/// A screen label (empty text).
inline Json Label(const std::string& name) {
  return Obj(name, Json::array({Rect(), {{"type", "Text"}, {"text", ""}}}));
}

/// A label in the world (a wall's health over its turret, a price over a pad).
inline Json WorldLabel(const std::string& name, const std::string& text = "") {
  return Obj(name, Json::array({{{"type", "WorldText"}, {"text", text}}}));
}

/// A button calling `method` on the script of the object at `target`.
inline Json Button(const std::string& name, const std::string& target, const std::string& method) {
  return Obj(
      name, Json::array(
                {Rect(), {{"type", "Image"}}, {{"type", "Button"}, {"target", target}, {"method", method}}}));
}

/// The object that starts the pass: EcsStartup over config/StaticData and the SceneData (with
/// `sceneData`'s fields) on the same object, addressed by `id` if given, else by its name.
inline Json Spine(const std::string& name = "Game", Json sceneData = Json::object(),
                  const std::string& id = "") {
  Json data = {{"type", "SceneData"}};
  data.update(sceneData);
  Json o = Obj(name, Json::array({{{"type", "EcsStartup"},
                                   {"configuration", "config/StaticData"},
                                   {"sceneData", id.empty() ? name : id}},
                                  data}));
  if (!id.empty()) o["id"] = id;
  return o;
}

/// The character's body as the main map gives it: an upright capsule 1.8 tall.
inline Json CharacterCapsule() {
  return {{"type", "CapsuleCollider"},
          {"radius", 0.4},
          {"height", 1.8},
          {"center", {0, 0.9, 0}},
          {"direction", 1}};
}

/// The touch joystick under the canvas at `canvas`: a transparent area with its ring and knob.
inline Json Joystick(const std::string& canvas = "Canvas") {
  const std::string path = canvas + "/Joystick";
  return Obj("Joystick",
             Json::array({Rect(),
                          {{"type", "Image"}, {"color", {1, 1, 1, 0}}},
                          {{"type", "JoystickMovement"},
                           {"joystickBackground", path + "/Ring"},
                           {"joystickArea", path},
                           {"joystickHead", path + "/Ring/Knob"}}}),
             Json::array({Obj("Ring", Json::array({Rect(), {{"type", "Image"}}}),
                              Json::array({Obj("Knob", Json::array({Rect(), {{"type", "Image"}}}))}))}));
}

/// The money counter's components: the entity and its provider, showing the money on `text`.
inline Json MoneyCounterComponents(const std::string& text) {
  return Json::array({{{"type", "ConvertToEntity"}},
                      {{"type", "MoneyCounterComponentProvider"}, {"CurrentMoneyText", text}}});
}

/// `count` places for handed-over bricks, "Slot0" … under an object "Slots", from `first` by `step`;
/// and their paths under the sell point at `sellPoint`.
inline Json SellSlots(int count, engine::Vec3 first = engine::Vec3(0.0f),
                      engine::Vec3 step = engine::Vec3(0.0f)) {
  Json slots = Json::array();
  for (int i = 0; i < count; ++i)
    slots.push_back(Obj("Slot" + std::to_string(i), Json::array(), Json::array(),
                        Point(first + step * static_cast<float>(i))));
  return Obj("Slots", Json::array(), slots);
}
inline Json SellSlotPaths(int count, const std::string& sellPoint = "SellPoint") {
  Json paths = Json::array();
  for (int i = 0; i < count; ++i)
    paths.push_back(sellPoint + "/Slots/Slot" + std::to_string(i));
  return paths;
}

/// The authored component of `type` on the object at `path` ("Pads/Backpack"), for variants of a map.
inline Json& Authored(Json& scene, const std::string& path, const std::string& type) {
  Json* list = &scene["objects"];
  Json* found = nullptr;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string name =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    found = nullptr;
    for (Json& o : *list)
      if (o["name"] == name) found = &o;
    if (found == nullptr) throw std::runtime_error("no object " + path);
    if (slash == std::string::npos) break;
    list = &(*found)["children"];
    start = slash + 1;
  }
  for (Json& c : (*found)["components"])
    if (c["type"] == type) return c;
  throw std::runtime_error("no " + type + " on " + path);
}

}  // namespace testsupport::scene
