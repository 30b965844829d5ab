// Entity handle: an index into a world's entity table plus the generation the slot had when the
// entity was made. Destroying an entity moves its slot's generation on, so every copy of the old
// handle reads dead from then on, even after the slot is reused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace ecs {

class World;

/// Handle of an entity of one World. Plain value, freely copied; it never owns anything.
/// A handle must not outlive the World object it names (the world pointer would dangle).
struct Entity {
  uint32_t index = 0;
  uint32_t generation = 0;
  World* world = nullptr;

  /// The default (all-zero) handle. A world never issues generation 0, so no live entity is none.
  bool IsNone() const { return generation == 0; }
  /// Whether the entity still exists in its world.
  bool IsAlive() const;

  friend bool operator==(const Entity&, const Entity&) = default;
};

}  // namespace ecs

template <>
struct std::hash<ecs::Entity> {
  size_t operator()(const ecs::Entity& e) const noexcept {
    const uint64_t key = (static_cast<uint64_t>(e.generation) << 32) | e.index;
    return std::hash<uint64_t>()(key) ^ std::hash<const void*>()(e.world);
  }
};
