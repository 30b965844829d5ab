#include "engine/core/Handle.h"

namespace engine {
namespace {

struct Slot {
  Handled* ptr = nullptr;
  uint32_t generation = 0;
};

struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 is reserved for "none"
  std::vector<uint32_t> freeList;
  size_t live = 0;
};

// Never destroyed: objects owned by other process-wide singletons (the asset cache's templates) die
// during exit, and a table that is itself a function-local static may already be gone by then.
Table& GetTable() {
  static Table* table = new Table;
  return *table;
}

}  // namespace

Handled::Handled() {
  Table& t = GetTable();
  if (!t.freeList.empty()) {
    m_index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    m_index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  Slot& s = t.slots[m_index];
  s.ptr = this;
  m_generation = ++s.generation;
  ++t.live;
}

Handled::~Handled() {
  Table& t = GetTable();
  Slot& s = t.slots[m_index];
  s.ptr = nullptr;
  ++s.generation;  // stale refs stop matching at once
  t.freeList.push_back(m_index);
  --t.live;
}

Handled* Handled::Resolve(uint32_t index, uint32_t generation) {
  Table& t = GetTable();
  if (index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[index];
  return s.generation == generation ? s.ptr : nullptr;
}

size_t Handled::LiveCount() { return GetTable().live; }

}  // namespace engine
