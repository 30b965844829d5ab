// Shared core of the store backends: every readable entry is held in memory, reads never touch the
// backend, and each SetInt writes through at once (inside an Update: when the outermost one ends,
// every key it touched in one Persist call). Writes that fail stay pending and are sent again,
// together with the next write or on Flush(), so a passing failure (a locked file, a full quota)
// loses nothing that the session still holds; keys that failed together are always retried
// together. Failures are logged once per run of failures.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/store/ProgressStore.h"

namespace engine {

class CachedProgressStore : public ProgressStore {
 public:
  int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
  void SetInt(std::string_view key, int32_t value) override;
  bool HasKey(std::string_view key) const override;
  std::vector<std::pair<std::string, int32_t>> All() const override;
  void Flush() override;

 protected:
  void BeginUpdate() override { ++m_updateDepth; }
  void EndUpdate() override;

  using Entries = std::vector<std::pair<std::string_view, int32_t>>;

  /// `description` names the backend in log lines, e.g. "progress store '/path/progress.db'".
  explicit CachedProgressStore(std::string description);

  /// Writes every entry to the backend as one change (all or none where the backend can promise
  /// it). Returns false (and a reason in `error`) when any entry may not have been stored; all of
  /// them are sent again later, so writing some twice must be harmless.
  virtual bool Persist(const Entries& entries, std::string& error) = 0;

  /// Fills the cache while opening; writes nothing.
  void Load(std::string key, int32_t value);
  /// For a backend that already reported why it cannot save: later failures are not logged again.
  void MarkFailing() { m_failing = true; }
  /// One last silent attempt for pending writes; derived destructors call it while Persist still works.
  void PersistPendingQuietly();
  const std::string& Description() const { return m_description; }

 private:
  /// Sends the keys in m_pending (their values are in the cache).
  void WriteThrough();

  std::string m_description;
  std::map<std::string, int32_t, std::less<>> m_values;
  /// Keys whose cached value the backend may not hold yet: failed writes and an open Update's keys.
  std::set<std::string, std::less<>> m_pending;
  int m_updateDepth = 0;
  bool m_failing = false;
};

}  // namespace engine
