/*
 * Hands out and takes back the slots of one component type, keeping the entity-to-slot map, slot
 * table, free list and live count in step. The typed pool calls TakeSlot before constructing an
 * object and UndoTake if that throws. Detach either destroys the object at once or parks it until
 * ReleaseRetired.
 */
#include "ecs/Pool.h"

#include "engine/core/Assert.h"

namespace ecs::detail {

PoolBase::PoolBase(int typeId, std::string_view typeName, bool isTag, uint32_t entityCapacity)
    : m_typeId(typeId), m_typeName(typeName), m_isTag(isTag) {
  m_sparse.assign(entityCapacity, kNoSlot);
}

uint32_t PoolBase::TakeSlot(uint32_t index, uint64_t stamp) {
  BG_ASSERT(!Has(index), "ecs: an entity takes a second slot in one pool");
  if (Has(index)) return m_sparse[index];
  if (index >= m_sparse.size()) {
    size_t size = m_sparse.size() < 16 ? 16 : m_sparse.size();
    // Doubles until the index fits: index 40 with a map of 16 gives 64.
    while (size <= index)
      size *= 2;
    m_sparse.resize(size, kNoSlot);
  }
  uint32_t slot;
  if (!m_free.empty()) {
    slot = m_free.back();
    m_free.pop_back();
  } else {
    slot = static_cast<uint32_t>(m_owners.size());
    m_owners.emplace_back();
  }
  m_owners[slot] = Owner{index, SlotState::Live, stamp};
  m_sparse[index] = slot;
  ++m_count;
  return slot;
}

void PoolBase::UndoTake(uint32_t index, uint32_t slot) {
  m_sparse[index] = kNoSlot;
  m_owners[slot] = Owner{};
  m_free.push_back(slot);
  --m_count;
  ResetIfEmpty();
}

void PoolBase::Detach(uint32_t index, bool retire) {
  BG_ASSERT(Has(index), "ecs: detaching a component the entity does not have");
  if (!Has(index)) return;
  const uint32_t slot = m_sparse[index];
  // Cleared even when retiring, so the entity can take a fresh slot while the old object still
  // exists.
  m_sparse[index] = kNoSlot;
  --m_count;
  Owner& owner = m_owners[slot];
  owner.index = kNoSlot;
  if (retire) {
    owner.state = SlotState::Retired;
    m_retired.push_back(slot);
    return;
  }
  owner.state = SlotState::Free;
  DestroyAt(slot);
  m_free.push_back(slot);
  ResetIfEmpty();
}

void PoolBase::ReleaseRetired() {
  for (uint32_t slot : m_retired) {
    m_owners[slot].state = SlotState::Free;
    DestroyAt(slot);
    m_free.push_back(slot);
  }
  m_retired.clear();
  ResetIfEmpty();
}

void PoolBase::ResetIfEmpty() {
  // Every slot is free: start again from slot 0 so that a type that comes and goes (events) stays
  // in order and compact.
  if (m_count == 0 && m_retired.empty()) {
    m_owners.clear();
    m_free.clear();
  }
}

// Called from the derived destructor, because DestroyAt is virtual and the typed override is gone
// once the base destructor runs.
void PoolBase::DestroyAll() {
  for (uint32_t slot = 0; slot < m_owners.size(); ++slot) {
    // Retired slots still hold constructed objects, so they are destroyed too.
    if (m_owners[slot].state != SlotState::Free) DestroyAt(slot);
  }
  m_owners.clear();
  m_free.clear();
  m_retired.clear();
  m_sparse.assign(m_sparse.size(), kNoSlot);
  m_count = 0;
}

}  // namespace ecs::detail
