// The outbox's state and its write rule, shared by the backends: the state lives in memory and each
// change is written through at once. After a failed write the backend is asked for everything it
// missed (the entries, and the removals it did not see) with the next change or SaveIfBehind, so
// storage never misses an entry or keeps one that is gone, and never loses what another writer put
// there meanwhile.
#include "engine/analytics/AnalyticsOutbox.h"

#include <algorithm>

#include "engine/analytics/AnalyticsEvent.h"
#include "engine/core/Log.h"

namespace engine {

AnalyticsOutbox::AnalyticsOutbox(std::string description)
    : m_description(std::move(description)), m_installId(RandomId()) {}

AnalyticsOutbox::~AnalyticsOutbox() = default;

void AnalyticsOutbox::Load(std::vector<OutboxEntry> entries, int64_t nextSeq, int64_t dropped) {
  std::vector<OutboxEntry> kept;
  kept.reserve(entries.size());
  int64_t last = 0;
  int64_t discarded = 0;
  for (OutboxEntry& entry : entries) {
    if (entry.seq <= last || !IsWellFormedEventJson(entry.text)) {
      ++discarded;
      if (entry.seq > last) m_removedUnsaved.push_back(entry.seq);
      continue;
    }
    last = entry.seq;
    kept.push_back(std::move(entry));
  }
  m_entries = std::move(kept);
  m_nextSeq = std::max(nextSeq, last + 1);
  m_dropped = std::max<int64_t>(0, dropped);
  m_discarded = discarded;
  if (discarded > 0) {
    m_needsFullWrite = true;
    LogWarning(m_description + ": " + std::to_string(discarded) +
               (discarded == 1 ? " entry is" : " entries are") + " not a well-formed event; dropped");
  }
}

void AnalyticsOutbox::Append(std::string text, size_t capacity) {
  capacity = std::max<size_t>(1, capacity);
  m_entries.push_back({m_nextSeq, std::move(text)});
  Change change;
  if (m_entries.size() > capacity) {
    // At most a thousand short entries: moving them down is cheaper than a deque's code on the web.
    const size_t excess = m_entries.size() - capacity;
    for (size_t i = 0; i < excess; ++i)
      change.removed.push_back(m_entries[i].seq);
    m_entries.erase(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(excess));
    m_dropped += static_cast<int64_t>(excess);
  }
  change.appended = &m_entries.back();
  Persist(change);
  // The backend may have raised the seq to the one storage holds; the next one follows it.
  m_nextSeq = std::max(m_nextSeq, m_entries.back().seq + 1);
}

std::vector<OutboxEntry> AnalyticsOutbox::Oldest(size_t maxCount) const {
  const size_t count = std::min(maxCount, m_entries.size());
  return {m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(count)};
}

void AnalyticsOutbox::Remove(int64_t first, int64_t last) {
  const auto begin = std::lower_bound(m_entries.begin(), m_entries.end(), first,
                                      [](const OutboxEntry& e, int64_t seq) { return e.seq < seq; });
  const auto end = std::upper_bound(begin, m_entries.end(), last,
                                    [](int64_t seq, const OutboxEntry& e) { return seq < e.seq; });
  if (begin == end) return;
  Change change;
  for (auto it = begin; it != end; ++it)
    change.removed.push_back(it->seq);
  m_entries.erase(begin, end);
  Persist(change);
}

bool AnalyticsOutbox::SaveIfBehind() {
  if (!m_needsFullWrite) return true;
  Change nothing;
  Persist(nothing);
  return !m_needsFullWrite;
}

void AnalyticsOutbox::Persist(Change& change) {
  std::string error;
  bool ok = false;
  if (m_needsFullWrite) {
    m_removedUnsaved.insert(m_removedUnsaved.end(), change.removed.begin(), change.removed.end());
    ok = WriteAll(m_removedUnsaved, error);
  } else {
    ok = WriteChange(change, error);
    if (!ok) m_removedUnsaved.insert(m_removedUnsaved.end(), change.removed.begin(), change.removed.end());
  }
  if (ok) {
    m_needsFullWrite = false;
    m_removedUnsaved.clear();
    if (m_failing) {
      m_failing = false;
      LogInfo(m_description + ": saving works again");
    }
    return;
  }
  m_needsFullWrite = true;
  if (!m_failing) {
    m_failing = true;
    LogError(m_description + ": cannot save (" + error +
             "); events are kept for this session and saved again");
  }
}

namespace {

class MemoryOutbox final : public AnalyticsOutbox {
 public:
  MemoryOutbox() : AnalyticsOutbox("memory analytics outbox") {}

 protected:
  bool WriteChange(Change&, std::string&) override { return true; }
  bool WriteAll(const std::vector<int64_t>&, std::string&) override { return true; }
};

}  // namespace

std::unique_ptr<AnalyticsOutbox> MakeMemoryOutbox() { return std::make_unique<MemoryOutbox>(); }

}  // namespace engine
