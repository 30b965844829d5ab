// Shared core of the store backends: every readable entry is held in memory, reads never touch the
// backend, and each SetInt writes through at once. Writes that fail stay pending and are sent again,
// together with the next write or on Flush(), so a passing failure (a locked file, a full quota)
// loses nothing that the session still holds. Failures are logged once per run of failures.
#pragma once

#include <map>
#include <optional>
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
  using Entries = std::vector<std::pair<std::string_view, int32_t>>;

  /// `description` names the backend in log lines, e.g. "progress store '/path/progress.db'".
  explicit CachedProgressStore(std::string description);

  /// Writes every entry to the backend. Returns false (and a reason in `error`) when any entry may
  /// not have been stored; all of them are sent again later, so writing some twice must be harmless.
  virtual bool Persist(const Entries& entries, std::string& error) = 0;

  /// Fills the cache while opening; writes nothing.
  void Load(std::string key, int32_t value);
  /// For a backend that already reported why it cannot save: later failures are not logged again.
  void MarkFailing() { m_failing = true; }
  /// One last silent attempt for pending writes; derived destructors call it while Persist still works.
  void PersistPendingQuietly();
  const std::string& Description() const { return m_description; }

 private:
  /// Sends `key` (already in the cache) and everything pending; nullopt sends only the pending ones.
  void WriteThrough(std::optional<std::string_view> key);

  std::string m_description;
  std::map<std::string, int32_t, std::less<>> m_values;
  std::set<std::string, std::less<>> m_pending;
  bool m_failing = false;
};

}  // namespace engine
