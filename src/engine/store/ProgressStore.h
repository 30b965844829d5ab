// Saved progress: a persistent map from text keys to 32-bit signed integers.
// The game reads with a default for absent keys and writes at the moment a value changes; it never
// deletes a key and never asks for a flush. Backends: SQLite file (desktop), the browser's
// localStorage (web), memory (tests and the fallback when a file cannot be used).
// Everything runs on the main thread; no backend is safe to use from several threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class ProgressStore {
 public:
  virtual ~ProgressStore();

  /// The value stored under `key`, or `defaultValue` when the key is absent (a value that cannot be
  /// read as a 32-bit integer counts as absent).
  virtual int32_t GetInt(std::string_view key, int32_t defaultValue) const = 0;
  /// Stores `value` under `key`. File backends have handed the value to durable storage before this
  /// returns. A failed write is logged once and never thrown; the value stays readable for the rest
  /// of the session and the write is retried with the next write or Flush().
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  /// Every readable entry, sorted by key (byte order). Meant for state dumps and tests.
  virtual std::vector<std::pair<std::string, int32_t>> All() const = 0;
  /// Retries writes that failed earlier. The web front end calls it again when the page is hidden.
  virtual void Flush() {}
};

/// A store that lives only as long as the object.
std::unique_ptr<ProgressStore> MakeMemoryStore();

#ifndef __EMSCRIPTEN__
/// Opens (or creates) the SQLite file at `path`. Never fails: a file that is not a readable store is
/// reported once through LogError, moved aside as `<path>.corrupt-<timestamp>` (with its -wal/-shm)
/// and replaced by a fresh one; when no file can be used at all the store keeps values in memory.
std::unique_ptr<ProgressStore> MakeSqliteStore(const std::string& path);

/// `$XDG_DATA_HOME/brickguard/progress.db` when XDG_DATA_HOME is an absolute path, else
/// `~/.local/share/brickguard/progress.db`. Creates the folder (a failure is logged; the path is
/// still returned and opening it then falls back to memory).
std::string DefaultStorePath();
#endif

#ifdef __EMSCRIPTEN__
/// Keeps every entry in the page's localStorage under `prefix + key`, as decimal text.
/// When localStorage is missing or refuses writes (private mode, quota) this is logged once and the
/// values are kept in memory for the session.
std::unique_ptr<ProgressStore> MakeLocalStorageStore(const std::string& prefix);
#endif

/// The process-wide store the game reads and writes; a memory store until SetStore installs another.
/// The reference stays valid until the next SetStore.
ProgressStore& Store();
/// Installs the backend returned by Store() and destroys the previous one; nullptr installs a fresh
/// memory store.
void SetStore(std::unique_ptr<ProgressStore> store);

}  // namespace engine
