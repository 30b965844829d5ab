/*
 * Maintains one query's members in join order, with parallel columns of slots and component
 * addresses and a map from entity index to position. Joins and leaves change the list directly, or
 * are queued while the query is locked or the world defers, and ApplyPending replays them later.
 * Fill builds the list from components that are already attached. Each change also updates the
 * count of slots that differ from their member's position.
 */
#include "ecs/QueryCore.h"

#include <algorithm>

#include "ecs/World.h"
#include "engine/core/Assert.h"

namespace ecs::detail {

QueryCore::QueryCore(World& world, std::vector<PoolBase*> includes)
    : m_world(world), m_includes(std::move(includes)) {
  for (PoolBase* pool : m_includes) {
    // Tags have no address to cache, so they get no column and ItemsFor returns null for them.
    if (!pool->IsTag()) m_columnPools.push_back(pool);
  }
  m_slots.resize(m_columnPools.size());
  m_items.resize(m_columnPools.size());
}

const std::vector<void*>* QueryCore::ItemsFor(const PoolBase* pool) const {
  for (size_t c = 0; c < m_columnPools.size(); ++c) {
    if (m_columnPools[c] == pool) return &m_items[c];
  }
  return nullptr;
}

int QueryCore::IndexOf(Entity e) const {
  // Index and generation can coincide between two worlds, so the world has to be compared as well.
  if (e.world != &m_world) return -1;
  const uint32_t p = PositionOf(e);
  return p == kNoSlot ? -1 : static_cast<int>(p);
}

bool QueryCore::Matches(uint32_t index) const {
  for (const PoolBase* pool : m_includes) {
    if (!pool->Has(index)) return false;
  }
  return true;
}

bool QueryCore::Deferred() const { return m_lock > 0 || m_world.DeferringAll(); }

void QueryCore::OnJoin(Entity e) {
  if (Deferred()) {
    m_pending.push_back(Op{e, true});
    // The query may not be locked itself, in which case no Unlock would come to start the replay;
    // the world is told instead.
    if (m_world.DeferringAll()) m_world.ListPending(this);
    return;
  }
  Append(e);
}

void QueryCore::OnLeave(Entity e) {
  if (Deferred()) {
    m_pending.push_back(Op{e, false});
    if (m_world.DeferringAll()) m_world.ListPending(this);
    return;
  }
  const uint32_t p = PositionOf(e);
  BG_ASSERT(p != kNoSlot, "ecs: an entity left a query it was not in");
  if (p != kNoSlot) EraseAt(p);
}

void QueryCore::Fill() {
  // A member must be in every included pool, so scanning the smallest one finds them all with the
  // fewest checks.
  const PoolBase* smallest =
      *std::min_element(m_includes.begin(), m_includes.end(),
                        [](const PoolBase* a, const PoolBase* b) { return a->Count() < b->Count(); });
  struct Candidate {
    uint64_t stamp;
    uint32_t index;
  };
  std::vector<Candidate> found;
  for (const PoolBase::Owner& owner : smallest->Owners()) {
    if (owner.state != PoolBase::SlotState::Live || !Matches(owner.index)) continue;
    uint64_t stamp = 0;
    // The latest stamp is the moment the entity became complete: stamps 5 and 9 give 9, so it
    // sorts after an entity with 7 and 8.
    for (const PoolBase* pool : m_includes)
      stamp = std::max(stamp, pool->StampOf(owner.index));
    found.push_back(Candidate{stamp, owner.index});
  }
  // The entity joined an early query when its last included component arrived.
  std::sort(found.begin(), found.end(),
            [](const Candidate& a, const Candidate& b) { return a.stamp < b.stamp; });
  m_entities.reserve(found.size());
  for (const Candidate& c : found)
    Append(m_world.EntityOf(c.index));
}

void QueryCore::Lock() {
  ++m_lock;
  m_world.BeginIteration();
}

void QueryCore::Unlock() {
  BG_ASSERT(m_lock > 0, "ecs: a query unlocked more often than locked");
  if (m_lock <= 0) return;
  // Only the outermost unlock replays; with nested locks the queue stays untouched.
  if (--m_lock == 0 && HasPending()) {
    if (m_world.DeferringAll()) {
      m_world.ListPending(this);
    } else {
      ApplyPending();
    }
  }
  // Comes last, so the world still counts this iteration while the list is rewritten.
  m_world.EndIteration();
}

// Example: with members A B C and the queue "A leaves, A joins", the first pass leaves B C; the
// replay then finds no A to remove and appends it, giving B C A.
void QueryCore::ApplyPending() {
  // Nothing below runs user code, so the spare list cannot be in use; reusing it keeps its capacity.
  std::vector<Op>& ops = m_replay;
  ops.swap(m_pending);
  // Members that left go in one pass first, so a batch of removals costs O(size) and not
  // O(size) each. The replay below then sees exactly the list as it would have been.
  const uint32_t n = static_cast<uint32_t>(m_entities.size());
  uint32_t first = n;
  for (const Op& op : ops) {
    if (op.join) continue;
    const uint32_t p = PositionOf(op.entity);
    if (p == kNoSlot) continue;
    // Generation 0 marks the entry for removal. It also makes PositionOf miss it, so a second
    // leave of the same entity is skipped.
    m_entities[p].generation = 0;
    first = std::min(first, p);
  }
  if (first < n) CompactFrom(first);
  // Replay in order: a member that left and came back ends up last, as it would outside an iteration.
  for (const Op& op : ops) {
    const uint32_t p = PositionOf(op.entity);
    if (op.join) {
      if (p == kNoSlot) Append(op.entity);
    } else if (p != kNoSlot) {
      EraseAt(p);
    }
  }
  ops.clear();
}

uint32_t QueryCore::PositionOf(Entity e) const {
  if (e.index >= m_position.size()) return kNoSlot;
  const uint32_t p = m_position[e.index];
  // An index can be reused, so a handle of an earlier generation must not match the entity now
  // listed there.
  if (p == kNoSlot || m_entities[p].generation != e.generation) return kNoSlot;
  return p;
}

void QueryCore::Append(Entity e) {
  if (e.index >= m_position.size()) {
    size_t size = m_position.size() < 64 ? 64 : m_position.size();
    while (size <= e.index)
      size *= 2;
    m_position.resize(size, kNoSlot);
  }
  BG_ASSERT(m_position[e.index] == kNoSlot, "ecs: an entity joined a query it is already in");
  const uint32_t k = static_cast<uint32_t>(m_entities.size());
  m_entities.push_back(e);
  for (size_t c = 0; c < m_columnPools.size(); ++c) {
    PoolBase& pool = *m_columnPools[c];
    const uint32_t slot = pool.SlotOf(e.index);
    // A member replayed after it already died (joined and left within one iteration) has no slot;
    // the replay takes it out again at once.
    m_slots[c].push_back(slot);
    m_items[c].push_back(slot == kNoSlot ? nullptr : pool.AddressAt(slot));
    // Counts once per column, and a missing slot counts too; the later erase takes it off again.
    if (slot != k) ++m_mismatches;
  }
  m_position[e.index] = k;
}

void QueryCore::EraseAt(uint32_t position) {
  m_entities[position].generation = 0;
  CompactFrom(position);
}

size_t QueryCore::MismatchesFrom(uint32_t first) const {
  size_t count = 0;
  for (const std::vector<uint32_t>& column : m_slots) {
    for (uint32_t k = first; k < column.size(); ++k)
      count += column[k] != k ? 1 : 0;
  }
  return count;
}

// Closes the gaps left by entries with generation 0, from `first` on, keeping the order of the
// rest. Example with one column: slots 0 1 2 3 lose position 1 and become 0 2 3, so the mismatches
// from position 1 go from 0 to 2.
void QueryCore::CompactFrom(uint32_t first) {
  // Must be counted before the columns shift. Entries ahead of `first` do not move, so their share
  // of the total stays right.
  const size_t before = MismatchesFrom(first);
  const uint32_t n = static_cast<uint32_t>(m_entities.size());
  uint32_t w = first;
  for (uint32_t r = first; r < n; ++r) {
    const Entity e = m_entities[r];
    if (e.generation == 0) {
      // Marking cleared only the generation, so the index still names the map entry to reset.
      m_position[e.index] = kNoSlot;
      continue;
    }
    if (w != r) {
      m_entities[w] = e;
      for (std::vector<uint32_t>& column : m_slots)
        column[w] = column[r];
      for (std::vector<void*>& column : m_items)
        column[w] = column[r];
      m_position[e.index] = w;
    }
    ++w;
  }
  m_entities.resize(w);
  for (std::vector<uint32_t>& column : m_slots)
    column.resize(w);
  for (std::vector<void*>& column : m_items)
    column.resize(w);
  m_mismatches = m_mismatches - before + MismatchesFrom(first);
}

}  // namespace ecs::detail
