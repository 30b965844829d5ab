/*
 * Keeps entity records, component pools and query membership in step. Attaching a component raises
 * the entity's count and reports joins; detaching reports leaves, takes the component out of its
 * pool and kills the entity when the count reaches zero. m_iterating decides whether detached
 * components are retired, and its return to zero releases them. A DeferScope raises that counter
 * too and also postpones query updates, which it replays before the release.
 */
#include "ecs/World.h"

#include <bit>
#include <stdexcept>
#include <string>

#include "ecs/Publication.h"
#include "engine/core/Assert.h"

namespace ecs {

bool Entity::IsAlive() const { return world != nullptr && world->IsAlive(*this); }

World::World(const WorldConfig& config) {
  const int entities = config.entities > 0 ? config.entities : 512;
  const int types = config.componentTypes > 0 ? config.componentTypes : 64;
  const int page = config.poolPage > 0 ? config.poolPage : 64;
  const int queries = config.queries > 0 ? config.queries : 64;
  m_records.reserve(static_cast<size_t>(entities));
  m_pools.resize(static_cast<size_t>(types));
  m_cores.reserve(static_cast<size_t>(queries));
  m_views.reserve(static_cast<size_t>(queries));
  // Turns the page size into a shift: 100 is rounded up to 128, whose bit width is 8, giving 7.
  m_pageShift = static_cast<uint32_t>(std::bit_width(std::bit_ceil(static_cast<uint32_t>(page))) - 1);
  if (m_pageShift > 20) m_pageShift = 20;
}

World::~World() { Destroy(); }

void World::Destroy() {
  BG_ASSERT(m_iterating == 0, "a world cannot be destroyed while one of its queries is iterated");
  if (PublishedWorld() == this) PublishWorld(nullptr);
  m_views.clear();
  m_cores.clear();
  m_pools.clear();
  m_pendingCores.clear();
  m_retiredPools.clear();
  // Keep the slots so that their generations go on: no handle issued before can read alive again.
  m_freeIndices.clear();
  for (uint32_t i = 0; i < m_records.size(); ++i) {
    Record& r = m_records[i];
    // Generation 0 means dead to IsAlive, so a wrapped counter skips to 1.
    if (++r.generation == 0) r.generation = 1;
    r.components = 0;
    m_freeIndices.push_back(i);
  }
  m_alive = 0;
  m_iterating = 0;
  m_deferAll = 0;
}

Entity World::NewEntity() {
  uint32_t index;
  if (!m_freeIndices.empty()) {
    index = m_freeIndices.front();
    m_freeIndices.pop_front();
  } else {
    index = static_cast<uint32_t>(m_records.size());
    m_records.emplace_back();
  }
  ++m_alive;
  return Entity{index, m_records[index].generation, this};
}

void World::DelEntity(Entity e) {
  if (!IsAlive(e)) return;
  // An entity without components is in no pool, so the loop below would never kill it.
  if (m_records[e.index].components == 0) {
    Kill(e.index);
    return;
  }
  for (std::unique_ptr<detail::PoolBase>& pool : m_pools) {
    if (pool != nullptr && pool->Has(e.index)) {
      DetachFrom(*pool, e);
      if (!IsAlive(e)) return;  // that was the last one
    }
  }
}

void World::Attached(detail::PoolBase& pool, Entity e) {
  ++m_records[e.index].components;
  for (detail::QueryCore* core : pool.Queries()) {
    if (core->Matches(e.index)) core->OnJoin(e);
  }
}

void World::DetachFrom(detail::PoolBase& pool, Entity e) {
  // Leaves are reported while the component is still attached; after Detach the entity would no
  // longer match and the queries would keep it.
  for (detail::QueryCore* core : pool.Queries()) {
    if (core->Matches(e.index)) core->OnLeave(e);
  }
  const bool retire = m_iterating > 0;
  // HasRetired is still false on a pool's first retirement, so each pool is listed once.
  if (retire && !pool.HasRetired()) m_retiredPools.push_back(&pool);
  pool.Detach(e.index, retire);
  if (--m_records[e.index].components == 0) Kill(e.index);
}

void World::DetachAll(detail::PoolBase& pool) {
  // The scope counts as an iteration, which makes DetachFrom retire.
  DeferScope scope(*this);
  // Detaching only retires slots here, so the slot table keeps its size while it is walked.
  const std::vector<detail::PoolBase::Owner>& owners = pool.Owners();
  for (size_t slot = 0; slot < owners.size(); ++slot) {
    if (owners[slot].state == detail::PoolBase::SlotState::Live)
      DetachFrom(pool, EntityOf(owners[slot].index));
  }
}

void World::Kill(uint32_t index) {
  Record& r = m_records[index];
  if (++r.generation == 0) r.generation = 1;
  r.components = 0;
  m_freeIndices.push_back(index);
  --m_alive;
}

detail::QueryCore& World::CoreFor(std::vector<detail::PoolBase*> pools) {
  // Sorting gives the same types in any order an equal list, so they share one core.
  std::sort(pools.begin(), pools.end(),
            [](const detail::PoolBase* a, const detail::PoolBase* b) { return a->TypeId() < b->TypeId(); });
  for (const std::unique_ptr<detail::QueryCore>& core : m_cores) {
    if (core->Includes() == pools) return *core;
  }
  m_cores.push_back(std::make_unique<detail::QueryCore>(*this, pools));
  detail::QueryCore& core = *m_cores.back();
  // From here on the pools report changes to the core; Fill adds the entities that already match.
  for (detail::PoolBase* pool : pools)
    pool->Queries().push_back(&core);
  core.Fill();
  return core;
}

void World::EndIteration() {
  if (--m_iterating > 0) return;
  std::vector<detail::PoolBase*> pools;
  // Swapped out first, so a pool listed during the release goes into a fresh list, not the one
  // being walked.
  pools.swap(m_retiredPools);
  for (detail::PoolBase* pool : pools)
    pool->ReleaseRetired();
}

void World::ListPending(detail::QueryCore* core) {
  // The flag keeps a core from being listed twice; the outermost DeferScope clears it.
  if (core->m_listedInWorld) return;
  core->m_listedInWorld = true;
  m_pendingCores.push_back(core);
}

World::DeferScope::DeferScope(World& world) : m_world(world) {
  ++m_world.m_deferAll;
  m_world.BeginIteration();
}

World::DeferScope::~DeferScope() {
  // Only the outermost scope replays, so nested batches end as one.
  if (--m_world.m_deferAll == 0) {
    std::vector<detail::QueryCore*> cores;
    cores.swap(m_world.m_pendingCores);
    for (detail::QueryCore* core : cores) {
      core->m_listedInWorld = false;
      // A core still locked keeps its queue until its own last unlock.
      if (!core->IsLocked() && core->HasPending()) core->ApplyPending();
    }
  }
  // Comes after the replay, so retired components are still there while the queries drop them.
  m_world.EndIteration();
}

namespace {
std::string Describe(Entity e) {
  // Index 5 with generation 2 reads "entity 5:2".
  return "entity " + std::to_string(e.index) + ":" + std::to_string(e.generation);
}
}  // namespace

void World::ThrowMissing(Entity e, std::string_view type) {
  std::string message = "ecs: ";
  message += Describe(e);
  message += e.IsAlive() ? " has no " : " is dead, no ";
  message.append(type);
  throw std::out_of_range(message);
}

void World::ThrowDead(Entity e, std::string_view type) {
  std::string message = "ecs: cannot attach ";
  message.append(type);
  message += e.IsNone() ? " to the none entity" : " to dead " + Describe(e);
  throw std::invalid_argument(message);
}

}  // namespace ecs
