// The outbox: analytics events that were reported and not yet delivered, kept next to the saved
// progress so that a crash, a kill or a closed tab loses nothing already reported. Each entry is the
// event's JSON text (EventJson) with a sequence number that grows over the life of the install and is
// never reused, so a receiver can drop the copies a lost answer makes us send twice. The outbox holds
// the newest `capacity` entries; older ones are dropped and counted.
//
// Backends: a table in the progress store's SQLite file (desktop), one localStorage entry (web),
// memory (tests, screenshot runs, and the fallback when neither can be used). All on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct OutboxEntry {
  int64_t seq = 0;
  std::string text;  ///< EventJson of the event
};

class AnalyticsOutbox {
 public:
  virtual ~AnalyticsOutbox();

  /// Adds an event after the others and drops the oldest beyond `capacity` (at least one is kept).
  /// File backends have handed the change to durable storage before this returns; a write that fails
  /// is logged once, the entry stays for this session and the whole outbox is written again with the
  /// next change.
  void Append(std::string text, size_t capacity);
  /// The oldest entries, at most `maxCount`, oldest first.
  std::vector<OutboxEntry> Oldest(size_t maxCount) const;
  /// Removes the entries whose seq lies in [first, last] (the ones still there).
  void Remove(int64_t first, int64_t last);

  size_t Count() const { return m_entries.size(); }
  /// Entries dropped by the cap over the life of the install.
  int64_t Dropped() const { return m_dropped; }
  /// The seq the next entry gets.
  int64_t NextSeq() const { return m_nextSeq; }

 protected:
  explicit AnalyticsOutbox(std::string description);

  /// What a backend writes: the whole state, or the change of one Append / Remove. Every write says
  /// whether it reached storage; the whole state is asked for after a failure.
  struct Change {
    const OutboxEntry* appended = nullptr;  ///< the new entry (Append)
    int64_t removeFirst = 0;                ///< entries with seq in [removeFirst, removeLast] go
    int64_t removeLast = -1;
  };
  virtual bool WriteChange(const Change& change, std::string& error) = 0;
  virtual bool WriteAll(std::string& error) = 0;

  /// Fills the state while opening; writes nothing. Entries must come in ascending seq.
  void Load(std::vector<OutboxEntry> entries, int64_t nextSeq, int64_t dropped);
  const std::vector<OutboxEntry>& Entries() const { return m_entries; }
  const std::string& Description() const { return m_description; }
  /// For a backend that already reported why it cannot save: it stays quiet until a write works.
  void MarkFailing() {
    m_failing = true;
    m_needsFullWrite = true;
  }

 private:
  void Persist(const Change& change);

  std::string m_description;
  std::vector<OutboxEntry> m_entries;
  int64_t m_nextSeq = 1;
  int64_t m_dropped = 0;
  bool m_needsFullWrite = false;
  bool m_failing = false;
};

/// Lives only as long as the object.
std::unique_ptr<AnalyticsOutbox> MakeMemoryOutbox();

#ifndef __EMSCRIPTEN__
/// The table `analytics_outbox` (and `analytics_meta`) in the SQLite file at `path`, the progress
/// store's file; open the progress store first, it is the one that checks and repairs the file.
/// Never fails: when the file cannot be used this is logged and the outbox lives in memory.
std::unique_ptr<AnalyticsOutbox> MakeSqliteOutbox(const std::string& path);
#endif

#ifdef __EMSCRIPTEN__
/// One localStorage entry under `key`, rewritten at every change. Text that cannot be read is kept
/// under `key + ".unreadable"` and the outbox starts empty.
std::unique_ptr<AnalyticsOutbox> MakeLocalStorageOutbox(const std::string& key);
#endif

}  // namespace engine
