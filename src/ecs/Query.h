// Typed view of a shared query: Query<A, B> reads the entities that carry A and B and their
// components by position. Views are made by World::GetQuery; Query<A, B> and Query<B, A> are two
// views of one shared membership list.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "ecs/Entity.h"
#include "ecs/Pool.h"
#include "ecs/QueryCore.h"

namespace ecs {

class World;

namespace detail {

class QueryViewBase {
 public:
  virtual ~QueryViewBase() = default;
};

template <class T, class... Ts>
constexpr size_t kIndexOf = [] {
  constexpr bool same[] = {std::is_same_v<T, Ts>...};
  for (size_t i = 0; i < sizeof...(Ts); ++i) {
    if (same[i]) return i;
  }
  return sizeof...(Ts);
}();

template <class... Ts>
constexpr bool kDistinct = [] {
  if constexpr (sizeof...(Ts) == 0) {
    return true;
  } else {
    constexpr size_t firsts[] = {kIndexOf<Ts, Ts...>...};
    for (size_t i = 0; i < sizeof...(Ts); ++i) {
      if (firsts[i] != i) return false;
    }
    return true;
  }
}();

}  // namespace detail

/// Keeps a query's membership fixed while it lives: joins and leaves caused meanwhile (by attaching or
/// deleting components, or destroying entities) apply, in the order they happened, when the last
/// lock on the query goes. Range-for and Each take one; take one by hand around an index loop that
/// changes components.
class QueryLock {
 public:
  QueryLock() = default;
  explicit QueryLock(detail::QueryCore& core) : m_core(&core) { m_core->Lock(); }
  QueryLock(const QueryLock& other) : m_core(other.m_core) {
    if (m_core != nullptr) m_core->Lock();
  }
  QueryLock(QueryLock&& other) noexcept : m_core(std::exchange(other.m_core, nullptr)) {}
  QueryLock& operator=(QueryLock other) noexcept {
    std::swap(m_core, other.m_core);
    return *this;
  }
  ~QueryLock() {
    if (m_core != nullptr) m_core->Unlock();
  }

 private:
  detail::QueryCore* m_core = nullptr;
};

/// End of a query range: the size when the iteration began.
struct QueryEnd {
  int size = 0;
};

/// Yields the positions 0 .. size-1 and holds a QueryLock for as long as it lives.
class QueryIterator {
 public:
  QueryIterator(detail::QueryCore& core, int position) : m_lock(core), m_position(position) {}
  int operator*() const { return m_position; }
  QueryIterator& operator++() {
    ++m_position;
    return *this;
  }
  bool operator!=(QueryEnd end) const { return m_position < end.size; }
  bool operator==(QueryEnd end) const { return m_position >= end.size; }

 private:
  QueryLock m_lock;
  int m_position;
};

/// The world's live list of the entities that carry every type of Ts, in the order they joined.
/// Position k is valid from 0 to size() - 1; the k-th entity of one query pairs with the k-th of
/// another when the entities joined both in the same order. A member that leaves is taken out and
/// the others keep their order. Component references obtained here stay valid until that component
/// is deleted (and, during an iteration, until the iteration ends).
template <class... Ts>
class Query final : public detail::QueryViewBase {
  static_assert(sizeof...(Ts) > 0, "a query needs at least one component type");
  static_assert(detail::kDistinct<Ts...>, "a query names each component type once");

 public:
  // The world owns the one view of each type list; hold it by reference or pointer.
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  int size() const { return m_core->Size(); }
  bool empty() const { return m_core->Size() == 0; }

  Entity GetEntity(int k) const {
    assert(k >= 0 && k < size());
    return m_core->Entities()[k];
  }

  /// Component T of the k-th entity. Tags (empty types) all share one dummy object.
  template <class T>
  T& Get(int k) const {
    constexpr size_t i = detail::kIndexOf<T, Ts...>;
    static_assert(i < sizeof...(Ts), "the query does not include this type");
    assert(k >= 0 && k < size());
    auto* pool = std::get<i>(m_pools);
    if constexpr (detail::Pool<T>::kTag) {
      return pool->At(0);
    } else {
      (void)pool;
      return *static_cast<T*>((*m_items[i])[k]);
    }
  }

  /// Position of `e` in the query, or -1.
  int IndexOf(Entity e) const { return m_core->IndexOf(e); }

  /// `for (int k : query)`: locks the query for the whole loop, so k stays valid whatever the body
  /// attaches, deletes or destroys; the loop sees the members it started with.
  QueryIterator begin() const { return QueryIterator(*m_core, 0); }
  QueryEnd end() const { return QueryEnd{m_core->Size()}; }

  QueryLock Lock() const { return QueryLock(*m_core); }

  /// Calls f(entity, ts...) or f(ts...) for each member in order, under a lock. When every member sits
  /// in its pools at its own position (typical for entities that never left), the pages are walked
  /// directly.
  template <class F>
  void Each(F&& f) const {
    QueryLock lock(*m_core);
    const uint32_t n = static_cast<uint32_t>(m_core->Size());
    const Entity* entities = m_core->Entities();
    if (m_core->IsIdentity()) {
      uint32_t k = 0;
      while (k < n) {
        uint32_t run = n - k;
        std::tuple<Ts*...> base{RunStart<Ts>(k, run)...};
        EachRun(f, entities + k, run, base, std::index_sequence_for<Ts...>());
        k += run;
      }
    } else {
      for (uint32_t k = 0; k < n; ++k)
        Call(f, entities[k], Get<Ts>(static_cast<int>(k))...);
    }
  }

 private:
  friend class World;

  Query(detail::QueryCore& core, detail::Pool<Ts>*... pools) : m_core(&core), m_pools(pools...) {
    m_items = {core.ItemsFor(pools)...};
  }

  template <class T>
  T* RunStart(uint32_t k, uint32_t& run) const {
    uint32_t count = 0;
    T* start = std::get<detail::kIndexOf<T, Ts...>>(m_pools)->Run(k, count);
    if (count < run) run = count;
    return start;
  }

  template <class T>
  static T& Element(T* start, uint32_t j) {
    if constexpr (detail::Pool<T>::kTag) {
      (void)j;
      return *start;
    } else {
      return start[j];
    }
  }

  template <class F, size_t... I>
  static void EachRun(F& f, const Entity* entities, uint32_t run, const std::tuple<Ts*...>& base,
                      std::index_sequence<I...>) {
    for (uint32_t j = 0; j < run; ++j)
      Call(f, entities[j], Element<Ts>(std::get<I>(base), j)...);
  }

  template <class F>
  static void Call(F& f, const Entity& e, Ts&... components) {
    if constexpr (std::is_invocable_v<F&, Entity, Ts&...>) {
      f(e, components...);
    } else {
      static_assert(std::is_invocable_v<F&, Ts&...>, "Each takes f(Entity, Ts&...) or f(Ts&...)");
      f(components...);
    }
  }

  detail::QueryCore* m_core;
  std::tuple<detail::Pool<Ts>*...> m_pools;
  std::array<const std::vector<void*>*, sizeof...(Ts)> m_items{};
};

}  // namespace ecs
