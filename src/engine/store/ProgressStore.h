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
  /// Stores `value` under `key`. File backends have committed the value before this returns (it
  /// survives a killed program; the disk sync follows off the caller's thread). A failed write is
  /// logged once and never thrown; the value stays readable for the rest of the session and the
  /// write is retried with the next write or Flush().
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  /// Every readable entry, sorted by key (byte order). Meant for state dumps and tests.
  virtual std::vector<std::pair<std::string, int32_t>> All() const = 0;
  /// Retries writes that failed earlier (and, for a file that could not be opened for writing, the
  /// opening). Front ends call it every few seconds; the web page again when it is hidden.
  virtual void Flush() {}

  /// Groups the SetInt calls made while it lives into one change: reads see each value at once, and
  /// the backend receives them together when the outermost Update ends, in one transaction, so a
  /// kill or a failed write leaves all of them or none. Updates nest; only the outermost writes.
  class Update {
   public:
    explicit Update(ProgressStore& store) : m_store(store) { m_store.BeginUpdate(); }
    ~Update() { m_store.EndUpdate(); }
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;

   private:
    ProgressStore& m_store;
  };

 protected:
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
};

/// A store that lives only as long as the object.
std::unique_ptr<ProgressStore> MakeMemoryStore();

#ifndef __EMSCRIPTEN__
/// Opens (or creates) the SQLite file at `path`. Never fails. Only a file proven damaged (SQLite
/// says it is not a database, its integrity check fails, or its progress table has another shape)
/// is reported once through LogError, moved aside as `<path>.corrupt-<timestamp>` (with its
/// -wal/-shm) and replaced by a fresh one. Any other trouble (a full disk, an I/O error, a read-only
/// folder, a file that cannot be opened) leaves the file as it is: the store plays on from what it
/// could read, keeps changes in memory, logs the reason once and tries to write again on Flush().
/// A file it could not read at all is never written in that session.
std::unique_ptr<ProgressStore> MakeSqliteStore(const std::string& path);

/// One writer per store file: an advisory lock on `<path>.lock`, held while the object lives (and
/// dropped by the system when the process dies).
class StoreFileLock {
 public:
  enum class Result { Locked, InUse, Unavailable };
  /// Locked: this process owns the store. InUse: another process holds it. Unavailable: the lock
  /// file cannot be made (`error` says why); the caller may go on without it.
  static Result Acquire(const std::string& path, std::unique_ptr<StoreFileLock>& lock, std::string& error);
  ~StoreFileLock();
  StoreFileLock(const StoreFileLock&) = delete;
  StoreFileLock& operator=(const StoreFileLock&) = delete;

 private:
  explicit StoreFileLock(int fd) : m_fd(fd) {}
  int m_fd;
};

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
