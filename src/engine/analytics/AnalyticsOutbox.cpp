// The outbox's state and its write rule, shared by the backends: the state lives in memory and each
// change is written through at once. After a failed write the backend is asked for the whole state
// with the next change, so storage never misses an entry or keeps one that is gone.
#include "engine/analytics/AnalyticsOutbox.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

AnalyticsOutbox::AnalyticsOutbox(std::string description) : m_description(std::move(description)) {}

AnalyticsOutbox::~AnalyticsOutbox() = default;

void AnalyticsOutbox::Load(std::vector<OutboxEntry> entries, int64_t nextSeq, int64_t dropped) {
  m_entries = std::move(entries);
  const int64_t afterLast = m_entries.empty() ? 1 : m_entries.back().seq + 1;
  m_nextSeq = std::max(nextSeq, afterLast);
  m_dropped = std::max<int64_t>(0, dropped);
}

void AnalyticsOutbox::Append(std::string text, size_t capacity) {
  capacity = std::max<size_t>(1, capacity);
  m_entries.push_back({m_nextSeq++, std::move(text)});
  Change change;
  if (m_entries.size() > capacity) {
    // At most a thousand short entries: moving them down is cheaper than a deque's code on the web.
    const size_t excess = m_entries.size() - capacity;
    change.removeFirst = m_entries.front().seq;
    change.removeLast = m_entries[excess - 1].seq;
    m_entries.erase(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(excess));
    m_dropped += static_cast<int64_t>(excess);
  }
  change.appended = &m_entries.back();
  Persist(change);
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
  m_entries.erase(begin, end);
  Change change;
  change.removeFirst = first;
  change.removeLast = last;
  Persist(change);
}

void AnalyticsOutbox::Persist(const Change& change) {
  std::string error;
  const bool ok = m_needsFullWrite ? WriteAll(error) : WriteChange(change, error);
  if (ok) {
    m_needsFullWrite = false;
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
  bool WriteChange(const Change&, std::string&) override { return true; }
  bool WriteAll(std::string&) override { return true; }
};

}  // namespace

std::unique_ptr<AnalyticsOutbox> MakeMemoryOutbox() { return std::make_unique<MemoryOutbox>(); }

}  // namespace engine
