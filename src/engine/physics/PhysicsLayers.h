// Collision layers. Every collider sits on one layer and may ignore some layers: two colliders meet
// (a solid contact or a trigger pair) unless either of them ignores the other's layer. An enemy's
// hit sensor ignores the enemies' layer, so a packed crowd does not keep thousands of trigger pairs
// open that no rule reads, while the crowd's bodies still push each other apart.
//
// Layers are named in asset files ("layer": "Enemy", "ignoreLayers": ["Enemy"]); a name gets its
// index the first time it is read, so there is no table to keep in step with the assets. "Default"
// is index 0, the layer of every collider that names none. At most kMaxLayers names per process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/FieldTraits.h"

namespace engine {

struct PhysicsLayer {
  static constexpr int kMaxLayers = 32;
  uint8_t index = 0;  ///< 0: "Default"
  uint32_t Bit() const { return 1u << index; }
  bool operator==(const PhysicsLayer&) const = default;

  /// The layer of this name, registering it when new. Throws std::runtime_error past kMaxLayers.
  static PhysicsLayer Named(std::string_view name);
  /// Its name; "Layer N" for an index no name was read for.
  std::string Name() const;
};

/// A set of layers, by bit.
struct LayerMask {
  uint32_t bits = 0;
  bool Has(PhysicsLayer layer) const { return (bits & layer.Bit()) != 0; }
  void Add(PhysicsLayer layer) { bits |= layer.Bit(); }
  bool operator==(const LayerMask&) const = default;
};

/// A layer is authored as its name, a mask as a list of names.
template <>
struct FieldTraits<PhysicsLayer> {
  static void Load(PhysicsLayer& out, const Json& j, LoadContext& ctx);
  static void Copy(PhysicsLayer& d, const PhysicsLayer& s, const CloneMap&) { d = s; }
  static Json Save(const PhysicsLayer& v) { return v.Name(); }
};
template <>
struct FieldTraits<LayerMask> {
  static void Load(LayerMask& out, const Json& j, LoadContext& ctx);
  static void Copy(LayerMask& d, const LayerMask& s, const CloneMap&) { d = s; }
  static Json Save(const LayerMask& v);
};

}  // namespace engine
