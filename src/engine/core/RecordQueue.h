// The bookkeeping that tweens and timers share: records with ascending ids, those made since the
// last update waiting in `pending` (so an update's walk over `live` never sees its list move), a
// lookup by id, the join at the start of an update, a count of what is still alive and the sweep at
// its end. `Record` has a `uint64_t id`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

template <typename Record>
struct RecordQueue {
  std::vector<Record> live;     // joined, ascending ids
  std::vector<Record> pending;  // made since the last update, ascending ids
  uint64_t nextId = 1;
  bool updating = false;  // held by the owner's update (BG_NO_REENTRY)

  /// Gives the record the next id and queues it; it joins `live` at the next `Join`.
  uint64_t Add(Record&& record) {
    record.id = nextId++;
    pending.push_back(std::move(record));
    return pending.back().id;
  }

  Record* Find(uint64_t id) {
    for (auto* list : {&live, &pending}) {
      auto it = std::lower_bound(list->begin(), list->end(), id,
                                 [](const Record& r, uint64_t v) { return r.id < v; });
      if (it != list->end() && it->id == id) return &*it;
    }
    return nullptr;
  }

  /// Moves the pending records that `keep` accepts to the end of `live`: their ids are all higher.
  template <typename Keep>
  void Join(Keep keep) {
    for (Record& r : pending)
      if (keep(r)) live.push_back(std::move(r));
    pending.clear();
  }

  /// Calls `visit` on every record, live ones first.
  template <typename Visit>
  void ForEach(Visit visit) {
    for (auto* list : {&live, &pending})
      for (Record& r : *list)
        visit(r);
  }

  template <typename Alive>
  size_t Count(Alive alive) const {
    size_t n = 0;
    for (const auto* list : {&live, &pending})
      for (const Record& r : *list)
        if (alive(r)) ++n;
    return n;
  }

  /// Drops the live records that `gone` picks, keeping the order of the rest.
  template <typename Gone>
  void Sweep(Gone gone) {
    std::erase_if(live, gone);
  }
};

}  // namespace engine
