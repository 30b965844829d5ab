// The ECS world: entities, one pool per component type, and the shared queries.
//
// Entities are slots of a table with a generation each; a freed slot is reused first-in first-out,
// and its generation moves on so old handles read dead. An entity that loses its last component is
// destroyed. Attaching a type an entity already has keeps the component it has.
//
// Every attach and delete tells the queries that include the type (each pool lists them), so queries
// never scan. While any query is being iterated, deleted components are retired instead of
// destroyed (see Pool.h); they are released when the last iteration ends.
//
// Single-threaded, like the rest of the game.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ecs/Entity.h"
#include "ecs/Pool.h"
#include "ecs/Query.h"
#include "ecs/QueryCore.h"
#include "ecs/TypeInfo.h"

namespace ecs {

/// Initial sizes only; everything grows on demand. A field left at 0 takes the default.
struct WorldConfig {
  int entities = 0;        ///< entity table (default 512)
  int componentTypes = 0;  ///< pool table (default 64)
  int poolPage =
      0;  ///< components in the first storage page of a pool, rounded up to a power of two (default 64)
  int queries = 0;  ///< query table (default 64)
};

class World {
 public:
  explicit World(const WorldConfig& config = {});
  /// Same as Destroy().
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// Releases every entity, component and query (query pointers held elsewhere dangle from here on);
  /// withdraws the global publication if it names this world. Every handle issued so far reads dead.
  /// The world stays usable, empty. Safe to call again. Never call it during an iteration.
  void Destroy();

  /// A new entity without components. It lives until DelEntity or until it loses its last component.
  Entity NewEntity();
  /// Deletes every component of `e` and destroys it. Does nothing for a dead or none handle.
  void DelEntity(Entity e);
  bool IsAlive(Entity e) const {
    return e.world == this && e.generation != 0 && e.index < m_records.size() &&
           m_records[e.index].generation == e.generation;
  }
  /// Number of live entities.
  int EntityCount() const { return m_alive; }
  /// Number of components on `e` (0 when dead).
  int ComponentCount(Entity e) const {
    return IsAlive(e) ? static_cast<int>(m_records[e.index].components) : 0;
  }

  template <class T>
  bool Has(Entity e) const {
    const detail::PoolBase* pool = FindPool<T>();
    return pool != nullptr && IsAlive(e) && pool->Has(e.index);
  }

  /// The component; throws std::out_of_range when `e` is dead or has no T.
  template <class T>
  T& Get(Entity e) {
    T* c = TryGet<T>(e);
    if (c == nullptr) ThrowMissing(e, detail::TypeName<T>());
    return *c;
  }

  /// The component, or null when `e` is dead or has no T.
  template <class T>
  T* TryGet(Entity e) {
    detail::Pool<T>* pool = FindPool<T>();
    if (pool == nullptr || !IsAlive(e)) return nullptr;
    const uint32_t slot = pool->SlotOf(e.index);
    return slot == detail::kNoSlot ? nullptr : &pool->At(slot);
  }

  /// Attaches a default T, or returns the T that `e` already has. Throws std::invalid_argument when
  /// `e` is dead. The reference stays valid until this component is deleted.
  template <class T>
  T& Add(Entity e) {
    return Emplace<T>(e);
  }
  /// Attaches `value`, or returns the T that `e` already has (which is kept as it is).
  template <class T>
  T& Add(Entity e, T value) {
    return Emplace<T>(e, std::move(value));
  }

  /// Deletes the T of `e` (nothing happens when it has none); `e` dies if it was its last component.
  template <class T>
  void Del(Entity e) {
    detail::Pool<T>* pool = FindPool<T>();
    if (pool != nullptr && IsAlive(e) && pool->Has(e.index)) DetachFrom(*pool, e);
  }

  /// Deletes T from every entity that has it, as one batch: queries are updated once at the end.
  template <class T>
  void DelAll() {
    detail::Pool<T>* pool = FindPool<T>();
    if (pool != nullptr && pool->Count() > 0) DetachAll(*pool);
  }

  /// Number of entities carrying T.
  template <class T>
  int Count() const {
    const detail::PoolBase* pool = FindPool<T>();
    return pool == nullptr ? 0 : pool->Count();
  }

  /// The shared query over Ts, made (and filled with the matching entities) on first request. Every
  /// request for the same list gets the same object; lists of the same types in another order get
  /// another view of the same members in the same order. Lives until Destroy().
  template <class... Ts>
  Query<Ts...>& GetQuery() {
    using Q = Query<Ts...>;
    const size_t id = static_cast<size_t>(detail::ViewTypeId<Q>());
    if (id < m_views.size() && m_views[id] != nullptr) return static_cast<Q&>(*m_views[id]);
    detail::QueryCore& core = CoreFor({&EnsurePool<Ts>()...});
    std::unique_ptr<Q> view(new Q(core, &EnsurePool<Ts>()...));
    Q& result = *view;
    if (id >= m_views.size()) m_views.resize(id + 1);
    m_views[id] = std::move(view);
    return result;
  }

 private:
  friend class detail::QueryCore;

  struct Record {
    uint32_t generation = 1;
    uint32_t components = 0;
  };

  /// Holds back every query's membership updates and every component release until it ends.
  class DeferScope {
   public:
    explicit DeferScope(World& world);
    ~DeferScope();
    DeferScope(const DeferScope&) = delete;
    DeferScope& operator=(const DeferScope&) = delete;

   private:
    World& m_world;
  };

  template <class T>
  detail::Pool<T>* FindPool() const {
    const size_t id = static_cast<size_t>(detail::ComponentTypeId<T>());
    return id < m_pools.size() ? static_cast<detail::Pool<T>*>(m_pools[id].get()) : nullptr;
  }

  template <class T>
  detail::Pool<T>& EnsurePool() {
    static_assert(!std::is_const_v<T> && !std::is_volatile_v<T> && !std::is_reference_v<T>,
                  "component types are plain value types");
    const size_t id = static_cast<size_t>(detail::ComponentTypeId<T>());
    if (id >= m_pools.size()) m_pools.resize(std::max(id + 1, m_pools.size() * 2));
    if (m_pools[id] == nullptr) {
      m_pools[id] = std::make_unique<detail::Pool<T>>(
          static_cast<int>(id), static_cast<uint32_t>(m_records.capacity()), m_pageShift);
    }
    return static_cast<detail::Pool<T>&>(*m_pools[id]);
  }

  template <class T, class... Args>
  T& Emplace(Entity e, Args&&... args) {
    if (!IsAlive(e)) ThrowDead(e, detail::TypeName<T>());
    detail::Pool<T>& pool = EnsurePool<T>();
    const uint32_t slot = pool.SlotOf(e.index);
    if (slot != detail::kNoSlot) return pool.At(slot);
    T& component = pool.Emplace(e.index, ++m_stamp, std::forward<Args>(args)...);
    Attached(pool, e);
    return component;
  }

  void Attached(detail::PoolBase& pool, Entity e);
  void DetachFrom(detail::PoolBase& pool, Entity e);
  void DetachAll(detail::PoolBase& pool);
  void Kill(uint32_t index);
  Entity EntityOf(uint32_t index) const {
    return Entity{index, m_records[index].generation, const_cast<World*>(this)};
  }
  detail::QueryCore& CoreFor(std::vector<detail::PoolBase*> pools);

  // Called by QueryCore.
  void BeginIteration() { ++m_iterating; }
  void EndIteration();
  bool DeferringAll() const { return m_deferAll > 0; }
  void ListPending(detail::QueryCore* core);

  [[noreturn]] static void ThrowMissing(Entity e, std::string_view type);
  [[noreturn]] static void ThrowDead(Entity e, std::string_view type);

  uint32_t m_pageShift = 6;
  std::vector<Record> m_records;
  std::deque<uint32_t> m_freeIndices;
  int m_alive = 0;
  uint64_t m_stamp = 0;
  std::vector<std::unique_ptr<detail::PoolBase>> m_pools;
  std::vector<std::unique_ptr<detail::QueryCore>> m_cores;
  std::vector<std::unique_ptr<detail::QueryViewBase>> m_views;
  std::vector<detail::QueryCore*> m_pendingCores;
  std::vector<detail::PoolBase*> m_retiredPools;
  int m_iterating = 0;
  int m_deferAll = 0;
};

}  // namespace ecs
