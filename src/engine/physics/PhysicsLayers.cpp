/*
 * Maps layer names to small indices through one process-wide list that grows as names are first
 * asked for. Loading a layer or a mask goes through the same lookup, so equal names share an
 * index, and saving turns indices back into names.
 */
#include "engine/physics/PhysicsLayers.h"

#include <stdexcept>
#include <vector>

namespace engine {
namespace {

// Built on first use, so it is ready even for calls made during static initialisation.
std::vector<std::string>& Names() {
  static std::vector<std::string> names{"Default"};
  return names;
}

}  // namespace

PhysicsLayer PhysicsLayer::Named(std::string_view name) {
  std::vector<std::string>& names = Names();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return PhysicsLayer{static_cast<uint8_t>(i)};
  // Index 31 is the last that fits a 32-bit mask; a known name is still found when the list is
  // full.
  if (names.size() >= static_cast<size_t>(kMaxLayers))
    throw std::runtime_error("more than " + std::to_string(kMaxLayers) + " physics layers");
  names.emplace_back(name);
  return PhysicsLayer{static_cast<uint8_t>(names.size() - 1)};
}

std::string PhysicsLayer::Name() const {
  const std::vector<std::string>& names = Names();
  return index < names.size() ? names[index] : "Layer " + std::to_string(index);
}

void FieldTraits<PhysicsLayer>::Load(PhysicsLayer& out, const Json& j, LoadContext& ctx) {
  if (!j.is_string() || j.get<std::string>().empty()) ctx.Fail("a layer name");
  try {
    out = PhysicsLayer::Named(j.get<std::string>());
  } catch (const std::runtime_error& e) {
    ctx.Fail(std::string("a layer name (") + e.what() + ")");
  }
}

void FieldTraits<LayerMask>::Load(LayerMask& out, const Json& j, LoadContext& ctx) {
  if (!j.is_array()) ctx.Fail("a list of layer names");
  // Loading replaces the earlier set instead of adding to it.
  out = {};
  for (size_t i = 0; i < j.size(); ++i) {
    LoadContext::Scope scope(ctx, i);
    PhysicsLayer layer;
    FieldTraits<PhysicsLayer>::Load(layer, j[i], ctx);
    out.Add(layer);
  }
}

Json FieldTraits<LayerMask>::Save(const LayerMask& v) {
  Json names = Json::array();
  // Names come out in index order, whatever their order in the asset, and a repeated name appears
  // once.
  for (int i = 0; i < PhysicsLayer::kMaxLayers; ++i)
    if (v.Has(PhysicsLayer{static_cast<uint8_t>(i)}))
      names.push_back(PhysicsLayer{static_cast<uint8_t>(i)}.Name());
  return names;
}

}  // namespace engine
