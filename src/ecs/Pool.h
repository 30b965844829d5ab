// Storage of one component type in one world.
//
// A sparse map (entity index -> slot) and a slot table (slot -> owning entity index, state, and the
// attach stamp). Components live in pages that never move: page 0 holds the first 2^shift slots and
// every further page doubles the capacity, so a reference to a component stays valid until that
// component is deleted, whatever is attached meanwhile. A deleted component leaves a hole that a later
// attach reuses; queries keep each member's slot, so holes cost nothing when iterating.
//
// While any iteration is open in the world, deleted components are only "retired": the object stays
// constructed and its slot is not reused until every iteration has ended, so an iteration that still
// lists the entity reads its last value and never another entity's data.
//
// Empty types (tags, events without fields) keep the slot table but no storage at all.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ecs/TypeInfo.h"

namespace ecs::detail {

inline constexpr uint32_t kNoSlot = 0xffffffffu;

class QueryCore;

class PoolBase {
 public:
  enum class SlotState : uint8_t { Free, Live, Retired };
  struct Owner {
    uint32_t index = kNoSlot;  // entity index while Live
    SlotState state = SlotState::Free;
    uint64_t stamp = 0;  // world-wide attach counter: orders the joins of late-filled queries
  };

  PoolBase(int typeId, std::string_view typeName, bool isTag, uint32_t entityCapacity);
  virtual ~PoolBase() = default;
  PoolBase(const PoolBase&) = delete;
  PoolBase& operator=(const PoolBase&) = delete;

  int TypeId() const { return m_typeId; }
  std::string_view TypeName() const { return m_typeName; }
  int Count() const { return m_count; }
  /// Empty types keep no storage.
  bool IsTag() const { return m_isTag; }
  bool Has(uint32_t index) const { return index < m_sparse.size() && m_sparse[index] != kNoSlot; }
  uint32_t SlotOf(uint32_t index) const { return index < m_sparse.size() ? m_sparse[index] : kNoSlot; }
  const std::vector<Owner>& Owners() const { return m_owners; }
  uint64_t StampOf(uint32_t index) const { return m_owners[m_sparse[index]].stamp; }

  /// Detaches the component of entity `index` (which must have one). With `retire` the object stays
  /// constructed and its slot reserved until ReleaseRetired.
  void Detach(uint32_t index, bool retire);
  bool HasRetired() const { return !m_retired.empty(); }
  /// Destroys the retired objects and makes their slots reusable.
  void ReleaseRetired();

  /// Address of the component in a Live or Retired slot (null for tags).
  virtual void* AddressAt(uint32_t slot) = 0;

  /// Queries that include this type; told about every attach and delete.
  std::vector<QueryCore*>& Queries() { return m_queries; }

 protected:
  /// Reserves a slot for entity `index` (which must not have one yet); storage is the caller's job.
  uint32_t TakeSlot(uint32_t index, uint64_t stamp);
  /// Gives back a slot whose component could not be constructed.
  void UndoTake(uint32_t index, uint32_t slot);
  /// Destroys every constructed object; leaves the pool empty.
  void DestroyAll();
  virtual void DestroyAt(uint32_t slot) = 0;

 private:
  void ResetIfEmpty();

  int m_typeId;
  std::string_view m_typeName;
  bool m_isTag;
  int m_count = 0;
  std::vector<uint32_t> m_sparse;
  std::vector<Owner> m_owners;
  std::vector<uint32_t> m_free;
  std::vector<uint32_t> m_retired;
  std::vector<QueryCore*> m_queries;
};

template <class T>
class Pool final : public PoolBase {
 public:
  static constexpr bool kTag = std::is_empty_v<T>;
  static_assert(std::is_move_constructible_v<T>, "components must be movable");
  static_assert(!std::is_const_v<T> && !std::is_reference_v<T>, "components are plain value types");

  /// `pageShift`: page 0 holds 2^pageShift components.
  Pool(int typeId, uint32_t entityCapacity, uint32_t pageShift)
      : PoolBase(typeId, detail::TypeName<T>(), kTag, entityCapacity), m_shift(pageShift) {}
  ~Pool() override {
    DestroyAll();
    if constexpr (!kTag) {
      std::allocator<T> alloc;
      for (uint32_t p = 0; p < m_pages.size(); ++p) {
        if (m_pages[p] != nullptr) alloc.deallocate(m_pages[p], PageSize(p));
      }
    }
  }

  /// The component in `slot` (any Live or Retired slot). Tags share one dummy object.
  T& At(uint32_t slot) {
    if constexpr (kTag) {
      (void)slot;
      return s_tag;
    } else {
      const uint32_t p = PageOf(slot);
      return m_pages[p][slot - PageStart(p)];
    }
  }

  /// Attaches a new component for entity `index` (which must not have one).
  template <class... Args>
  T& Emplace(uint32_t index, uint64_t stamp, Args&&... args) {
    const uint32_t slot = TakeSlot(index, stamp);
    if constexpr (kTag) {
      (void)slot;
      return s_tag;
    } else {
      try {
        T* p = EnsureStorage(slot);
        ::new (static_cast<void*>(p)) T(std::forward<Args>(args)...);
        return *p;
      } catch (...) {
        UndoTake(index, slot);
        throw;
      }
    }
  }

  /// Start of the contiguous storage holding `slot`; `count` receives how many slots from `slot` on
  /// lie in the same page.
  T* Run(uint32_t slot, uint32_t& count) {
    if constexpr (kTag) {
      count = 0xffffffffu;
      (void)slot;
      return &s_tag;
    } else {
      const uint32_t p = PageOf(slot);
      const uint32_t start = PageStart(p);
      count = start + PageSize(p) - slot;
      return m_pages[p] + (slot - start);
    }
  }

 private:
  // Page p >= 1 covers [2^(shift+p-1), 2^(shift+p)), so the page is the bit width of slot >> shift.
  uint32_t PageOf(uint32_t slot) const { return static_cast<uint32_t>(std::bit_width(slot >> m_shift)); }
  uint32_t PageStart(uint32_t p) const { return p == 0 ? 0 : (1u << (m_shift + p - 1)); }
  uint32_t PageSize(uint32_t p) const { return p == 0 ? (1u << m_shift) : (1u << (m_shift + p - 1)); }

  T* EnsureStorage(uint32_t slot) {
    const uint32_t p = PageOf(slot);
    if (m_pages[p] == nullptr) m_pages[p] = std::allocator<T>().allocate(PageSize(p));
    return m_pages[p] + (slot - PageStart(p));
  }

  void* AddressAt(uint32_t slot) override {
    if constexpr (kTag) {
      (void)slot;
      return nullptr;
    } else {
      return &At(slot);
    }
  }

  void DestroyAt(uint32_t slot) override {
    if constexpr (!kTag) At(slot).~T();
    (void)slot;
  }

  // Only tags use it; other types get a placeholder so that no stray instance is ever built.
  static inline std::conditional_t<kTag, T, char> s_tag{};
  uint32_t m_shift;
  std::array<T*, 33> m_pages{};
};

}  // namespace ecs::detail
