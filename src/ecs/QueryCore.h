// The shared state of a query: the entities that carry every included component type, in the order
// they joined, and for each included type with storage a column: each member's pool slot and the
// address of its component (pool pages never move, so the address holds while the component lives).
// Typed views (Query<A, B>, Query<B, A>) read it; the world keeps it up to date.
//
// Order: an entity is appended when it starts to match; one that stops matching is taken out and the
// others close up, keeping their relative order (a single removal costs O(size); removals collected
// during an iteration are applied in one pass). A query created late is filled in the order an early
// one would have: by the attach stamp of each entity's latest-attached included component.
//
// Locking: while a query is locked (iterated), joins and leaves are queued, and replayed in order when
// the last lock goes; the world can also defer every query at once for a bulk removal.
#pragma once

#include <cstdint>
#include <vector>

#include "ecs/Entity.h"
#include "ecs/Pool.h"

namespace ecs {
class World;
}

namespace ecs::detail {

class QueryCore {
 public:
  /// `includes`: distinct pools, sorted by type id.
  QueryCore(World& world, std::vector<PoolBase*> includes);
  QueryCore(const QueryCore&) = delete;
  QueryCore& operator=(const QueryCore&) = delete;

  const std::vector<PoolBase*>& Includes() const { return m_includes; }
  int Size() const { return static_cast<int>(m_entities.size()); }
  const Entity* Entities() const { return m_entities.data(); }
  /// Component addresses of the members for `pool`, or null when that type has no storage.
  const std::vector<void*>* ItemsFor(const PoolBase* pool) const;
  /// Whether every member's slot equals its position in every column (members then sit in
  /// the pools in query order, and iteration can walk the pages directly).
  bool IsIdentity() const { return m_mismatches == 0; }
  /// Position of `e`, or -1.
  int IndexOf(Entity e) const;

  bool Matches(uint32_t index) const;
  /// The entity has just started (stopped) matching.
  void OnJoin(Entity e);
  void OnLeave(Entity e);
  /// Fills a new query from the pools.
  void Fill();

  void Lock();
  void Unlock();
  bool IsLocked() const { return m_lock > 0; }
  bool HasPending() const { return !m_pending.empty(); }
  /// Replays the queued joins and leaves.
  void ApplyPending();

 private:
  struct Op {
    Entity entity;
    bool join;
  };

  bool Deferred() const;
  uint32_t PositionOf(Entity e) const;
  void Append(Entity e);
  void EraseAt(uint32_t position);
  /// Removes every member whose generation was zeroed, from `first` on.
  void CompactFrom(uint32_t first);
  size_t MismatchesFrom(uint32_t first) const;

  World& m_world;
  std::vector<PoolBase*> m_includes;
  std::vector<PoolBase*> m_columnPools;
  std::vector<std::vector<uint32_t>> m_slots;  // per column
  std::vector<std::vector<void*>> m_items;     // per column
  std::vector<Entity> m_entities;
  std::vector<uint32_t> m_position;  // entity index -> position, kNoSlot when absent
  std::vector<Op> m_pending;
  std::vector<Op> m_replay;
  size_t m_mismatches = 0;
  int m_lock = 0;
  bool m_listedInWorld = false;

  friend class ecs::World;
};

}  // namespace ecs::detail
