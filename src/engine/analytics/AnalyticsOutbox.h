// The outbox: analytics events that were reported and not yet delivered, kept next to the saved
// progress so that a crash, a kill or a closed tab loses nothing already reported. Each entry is the
// event's JSON text in its envelope (EnvelopedEventJson) with a sequence number that grows over the
// life of the install and is never reused (storage holds the counter, not this object), so a
// receiver can drop the copies a lost answer makes us send twice. The outbox holds the newest
// `capacity` entries; older ones are dropped and counted. What storage hands back is checked: an
// entry that is not one well-formed event is dropped at open, counted and logged.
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
  std::string text;  ///< EnvelopedEventJson of the event
};

class AnalyticsOutbox {
 public:
  virtual ~AnalyticsOutbox();

  /// Adds an event after the others and drops the oldest beyond `capacity` (at least one is kept).
  /// Its seq is the one storage holds as the next (file backends read and raise it in the same
  /// write), so two programs on one store never number two events alike. File backends have handed
  /// the change to durable storage before this returns; a write that fails is logged once, the entry
  /// stays for this session and storage is brought up to date by the next change or SaveIfBehind.
  void Append(std::string text, size_t capacity);
  /// The oldest entries, at most `maxCount`, oldest first.
  std::vector<OutboxEntry> Oldest(size_t maxCount) const;
  /// Removes this outbox's entries whose seq lies in [first, last] (the ones still there). Entries
  /// another program added to the same storage meanwhile are left alone.
  void Remove(int64_t first, int64_t last);
  /// True while storage misses a change because a write failed.
  bool Behind() const { return m_needsFullWrite; }
  /// Tries again to bring storage up to date after a failed write (nothing to do otherwise); true
  /// when storage holds everything now.
  bool SaveIfBehind();

  size_t Count() const { return m_entries.size(); }
  /// Entries dropped by the cap over the life of the install.
  int64_t Dropped() const { return m_dropped; }
  /// Entries found in storage at open that were not well-formed events, dropped then.
  int64_t Discarded() const { return m_discarded; }
  /// The seq the next entry gets at least (storage may hold a higher one).
  int64_t NextSeq() const { return m_nextSeq; }
  /// The install's random id: made with the storage and kept there (memory: made per object).
  const std::string& InstallId() const { return m_installId; }

 protected:
  explicit AnalyticsOutbox(std::string description);

  /// What a backend writes: one Append or Remove, or everything a failed write left behind. Every
  /// write says whether it reached storage.
  struct Change {
    /// The new entry (Append). The backend raises its seq to the next one storage holds, in the same
    /// write; the base class numbers on from there.
    OutboxEntry* appended = nullptr;
    std::vector<int64_t> removed;  ///< seqs of this outbox's entries that go (sorted)
  };
  virtual bool WriteChange(Change& change, std::string& error) = 0;
  /// After a failure: every entry of Entries() is to be in storage (entries another writer added
  /// stay), the seqs in `removed` are to be gone, and the counters are to be written.
  virtual bool WriteAll(const std::vector<int64_t>& removed, std::string& error) = 0;

  /// Fills the state while opening; writes nothing itself. Entries come in ascending seq; one that
  /// is not a well-formed event is dropped with a count and a log line, and leaves storage with the
  /// next write (the backend calls SaveIfBehind at the end of opening). An empty `installId` makes a
  /// new one, which the backend then keeps.
  void Load(std::vector<OutboxEntry> entries, int64_t nextSeq, int64_t dropped);
  void SetInstallId(std::string id) { m_installId = std::move(id); }
  const std::vector<OutboxEntry>& Entries() const { return m_entries; }
  const std::string& Description() const { return m_description; }
  /// For a backend that already reported why it cannot save: it stays quiet until a write works.
  void MarkFailing() {
    m_failing = true;
    m_needsFullWrite = true;
  }

 private:
  void Persist(Change& change);

  std::string m_description;
  std::string m_installId;
  std::vector<OutboxEntry> m_entries;
  std::vector<int64_t> m_removedUnsaved;  // removals storage has not seen yet (after a failure)
  int64_t m_nextSeq = 1;
  int64_t m_dropped = 0;
  int64_t m_discarded = 0;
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
/// One localStorage entry under `key`, rewritten at every change, and the install id under
/// `key + ".install"`. Text that cannot be read is kept under `key + ".unreadable"` and the outbox
/// starts empty.
std::unique_ptr<AnalyticsOutbox> MakeLocalStorageOutbox(const std::string& key);
#endif

}  // namespace engine
