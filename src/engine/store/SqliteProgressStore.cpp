// The desktop backend: one SQLite file holding `progress(key TEXT PRIMARY KEY, value INTEGER)`.
// The journal is WAL with synchronous=NORMAL and no automatic checkpoint: a commit appends to the
// log without waiting for the disk, so the frame (the caller of SetInt) never waits for a sync. A
// thread of the store's own, on a connection of its own, checkpoints the log about a second after
// a change (the checkpoint syncs the log, copies it into the file and syncs that), which keeps the
// log small. A killed program loses nothing that SetInt returned (the log is in the system's
// hands); a power cut may lose the commits since the last checkpoint (about the last second or
// two of play), never half of one. Reads come from the shared in-memory copy, loaded once at open.
//
// Opening reads the file first (integrity check, the table's shape, every row) and only then sets
// it up for writing (WAL, the table, the statements). Damage is proven, never presumed: only "not a
// database", a failed integrity check or a progress table of another shape moves the file aside as
// `<path>.corrupt-<timestamp>` (its -wal, -shm and -journal go with it, so the copy can still be
// examined as a database) for a fresh one. Anything else (a full disk, an I/O error, a read-only
// folder or file, a file that cannot be opened) leaves every byte as found: the values come from a
// read-only connection if the writable one could not read them (from the main file alone when there
// is no log to miss), changes stay in memory, and Flush() tries to open for writing again. A file
// that could not be read at all is never written in that session: its values would be replaced by
// the session's defaults. Until the checks pass, closing does not checkpoint.
// Rows whose value is not an integer in 32-bit range are skipped: they read as the default.
#ifndef __EMSCRIPTEN__

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/store/CachedProgressStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Long enough to ride out another instance's commit, short enough not to stall a frame for long.
constexpr int kBusyTimeoutMs = 100;
// How long the checkpoint thread waits after a change, so a burst of changes costs one sync.
constexpr auto kCheckpointDelay = std::chrono::milliseconds(1000);
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// What an attempt to open the file found out.
enum class Verdict {
  Ok,       // read, and (for a writer) ready to write
  Damaged,  // proven: not a database, a failed integrity check, a progress table of another shape
  Unusable  // anything else; says nothing about the file
};

struct Row {
  std::string key;
  int32_t value;
};

struct Contents {
  bool read = false;  // the rows below are every row of the file
  std::vector<Row> rows;
  int skipped = 0;
};

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

uintmax_t SizeOf(const fs::path& path) {
  std::error_code error;
  const uintmax_t size = fs::file_size(path, error);
  return error ? 0 : size;
}

// Only SQLite's own verdict on the bytes proves damage.
Verdict VerdictOf(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Verdict::Damaged : Verdict::Unusable;
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Renames the file and its side files to a name nothing occupies yet; never replaces anything.
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
  const std::string base = path + ".corrupt-" + Timestamp();
  for (int attempt = 1;; ++attempt) {
    aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    bool taken = Exists(aside);
    for (const char* side : kSideFiles)
      taken = taken || Exists(aside + side);
    if (!taken) break;
  }
  std::error_code code;
  fs::rename(path, aside, code);
  if (code) {
    error = "cannot rename it: " + code.message();
    return false;
  }
  for (const char* side : kSideFiles) {
    if (!Exists(path + side)) continue;
    fs::rename(path + side, aside + side, code);
    if (code) {
      error = "moved to '" + aside + "' but its " + side + " file could not follow: " + code.message();
      return false;
    }
  }
  return true;
}

// A file: URI for `path` (RFC 3986 escapes for what a URI would read as syntax).
std::string FileUri(const std::string& path) {
  const std::string absolute = fs::absolute(path).string();
  std::string uri = "file:";
  for (const unsigned char c : absolute) {
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

// Runs a passive checkpoint (which never blocks the writer) on its own connection and thread, a
// moment after each change: the disk syncs of the store happen here, never in the frame.
class Checkpointer {
 public:
  explicit Checkpointer(std::string path) : m_path(std::move(path)), m_thread([this] { Run(); }) {}
  ~Checkpointer() {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
  }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  void Changed() {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_dirty = true;
    }
    m_wake.notify_one();
  }

 private:
  void Run() {
    sqlite3* db = nullptr;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [this] { return m_dirty || m_stop; });
      if (m_stop) break;
      if (m_wake.wait_for(lock, kCheckpointDelay, [this] { return m_stop; })) break;
      m_dirty = false;
      lock.unlock();
      // A connection learns that the file is in WAL mode from its first read; until then a
      // checkpoint does nothing.
      if (db == nullptr &&
          (sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
           sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)) {
        sqlite3_close(db);
        db = nullptr;
      }
      // A checkpoint that cannot run now (a full disk) runs after the next change.
      if (db != nullptr) sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
    lock.unlock();
    if (db != nullptr) {
      // Closing must not checkpoint here: the store's own connection does that last, at its close.
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      sqlite3_close(db);
    }
  }

  std::string m_path;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_dirty = false;
  bool m_stop = false;
  std::thread m_thread;  // last: starts once everything it uses exists
};

class SqliteProgressStore final : public CachedProgressStore {
 public:
  explicit SqliteProgressStore(const std::string& path);
  ~SqliteProgressStore() override;

  void Flush() override {
    m_mayReopen = true;
    CachedProgressStore::Flush();
    m_mayReopen = false;
  }

 protected:
  bool Persist(const Entries& entries, std::string& error) override;

 private:
  // Opens the file for reading (`flags`: SQLITE_OPEN_* for sqlite3_open_v2), checks it and reads
  // every row. On Ok the connection stays open in m_db.
  Verdict OpenAndRead(const std::string& name, int flags, Contents& contents, std::string& reason);
  // OpenAndRead for writing, then WAL, the table and the statements.
  Verdict OpenWriter(Contents& contents, std::string& reason);
  // What a read-only connection can read when the writable one could not.
  Verdict ReadOnly(Contents& contents, std::string& reason);
  bool Prepare(const char* sql, Statement& statement);
  // Steps a statement that returns at most one text row; `text` receives its first column.
  int StepOnce(const char* sql, std::string* text = nullptr);
  // Takes the connection's last error as the reason and closes it.
  void Fail(std::string& reason);
  void Close();

  std::string m_path;
  sqlite3* m_db = nullptr;
  Statement m_upsert;
  Statement m_begin;
  Statement m_commit;
  Statement m_rollback;
  bool m_writable = false;
  // The session knows what the file held (or that there was no file), so writing it cannot lose
  // anything; false for a file that could not be read, which this session then never writes.
  bool m_mayWrite = true;
  bool m_mayReopen = false;  // set during Flush(): try to open for writing again
  std::string m_lastReason;
  std::unique_ptr<Checkpointer> m_checkpointer;  // while writable
};

SqliteProgressStore::SqliteProgressStore(const std::string& path)
    : CachedProgressStore("progress store '" + path + "'"), m_path(path) {
  const bool existed = Exists(path);
  Contents contents;
  std::string reason;
  Verdict verdict = OpenWriter(contents, reason);
  std::string writeReason = reason;
  if (verdict == Verdict::Unusable && existed && !contents.read) {
    Contents readable;
    std::string readReason;
    const Verdict read = ReadOnly(readable, readReason);
    if (read == Verdict::Damaged) {
      verdict = Verdict::Damaged;
      reason = readReason;
    } else if (read == Verdict::Ok) {
      contents = std::move(readable);
    }
  }

  if (verdict == Verdict::Damaged) {
    std::string aside;
    std::string moveError;
    if (!MoveAside(path, aside, moveError)) {
      LogError(Description() + ": unreadable (" + reason + ") and not moved aside (" + moveError +
               "); progress is kept in memory for this session");
      m_mayWrite = false;
      MarkFailing();
      return;
    }
    contents = {};
    if (OpenWriter(contents, writeReason) != Verdict::Ok) {
      LogError(Description() + ": unreadable (" + reason + "), moved to '" + aside +
               "'; a fresh file cannot be created either (" + writeReason +
               "); progress is kept in memory and saving is retried");
      MarkFailing();
      return;
    }
    LogError(Description() + ": unreadable (" + reason + "); moved to '" + aside +
             "', starting from defaults");
  } else if (verdict == Verdict::Unusable) {
    m_lastReason = writeReason;
    if (existed && !contents.read) {
      LogError(Description() + ": cannot open (" + writeReason +
               "); the file is left as it is and progress is kept in memory for this session");
      m_mayWrite = false;
    } else if (existed) {
      LogError(Description() + ": cannot save (" + writeReason +
               "); playing on from what it holds, changes are kept in memory and saving is retried");
    } else {
      LogError(Description() + ": cannot create (" + writeReason +
               "); progress is kept in memory and saving is retried");
    }
    MarkFailing();
  }
  for (Row& row : contents.rows)
    Load(std::move(row.key), row.value);
  if (contents.skipped > 0) {
    LogWarning(Description() + ": " + std::to_string(contents.skipped) +
               " entries are not 32-bit integers and read as their defaults");
  }
}

SqliteProgressStore::~SqliteProgressStore() {
  m_mayReopen = true;
  PersistPendingQuietly();
  Close();
}

void SqliteProgressStore::Close() {
  m_checkpointer.reset();  // its connection goes first, so the store's close checkpoints last
  m_upsert.reset();
  m_begin.reset();
  m_commit.reset();
  m_rollback.reset();
  if (m_db != nullptr) sqlite3_close(m_db);
  m_db = nullptr;
  m_writable = false;
}

bool SqliteProgressStore::Prepare(const char* sql, Statement& statement) {
  sqlite3_stmt* raw = nullptr;
  const int code = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  statement.reset(raw);
  return code == SQLITE_OK;
}

int SqliteProgressStore::StepOnce(const char* sql, std::string* text) {
  Statement statement;
  if (!Prepare(sql, statement)) return sqlite3_extended_errcode(m_db);
  int code = sqlite3_step(statement.get());
  if (code == SQLITE_ROW) {
    if (text != nullptr) {
      const unsigned char* column = sqlite3_column_text(statement.get(), 0);
      *text = column != nullptr ? reinterpret_cast<const char*>(column) : "";
    }
    code = SQLITE_DONE;
  }
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

void SqliteProgressStore::Fail(std::string& reason) {
  reason = m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(SQLITE_CANTOPEN);
  Close();
}

Verdict SqliteProgressStore::OpenAndRead(const std::string& name, int flags, Contents& contents,
                                         std::string& reason) {
  auto fail = [&](int code, std::string message) {
    reason = std::move(message);
    Close();
    return VerdictOf(code);
  };
  int code = sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr);
  if (code != SQLITE_OK) return fail(code, m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(code));
  sqlite3_extended_result_codes(m_db, 1);
  sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
  // Closing the last connection folds the -wal into the main file and deletes it; while the file
  // is not known to be sound that would alter the very bytes that are to be kept aside.
  sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // The first read of the file; a foreign or garbled file fails here with "not a database".
  std::string verdict;
  if ((code = StepOnce("PRAGMA integrity_check", &verdict)) != SQLITE_OK)
    return fail(code, sqlite3_errmsg(m_db));
  if (verdict != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + verdict);

  // A progress table that the store's statements cannot use would open but never save.
  Statement columns;
  if (!Prepare("SELECT name, upper(type), pk FROM pragma_table_info('progress') ORDER BY cid", columns)) {
    code = sqlite3_extended_errcode(m_db);
    return fail(code, sqlite3_errmsg(m_db));
  }
  std::string shape;
  while ((code = sqlite3_step(columns.get())) == SQLITE_ROW) {
    for (int i = 0; i < 3; ++i) {
      const unsigned char* text = sqlite3_column_text(columns.get(), i);
      shape += text != nullptr ? reinterpret_cast<const char*>(text) : "";
      shape += i < 2 ? " " : ", ";
    }
  }
  if (code != SQLITE_DONE) return fail(code, sqlite3_errmsg(m_db));
  columns.reset();
  const bool hasTable = !shape.empty();
  if (hasTable && shape != "key TEXT 1, value INTEGER 0, ") {
    shape.resize(shape.size() - 2);
    return fail(SQLITE_CORRUPT, "the progress table has the columns (" + shape +
                                    "), not (key TEXT PRIMARY KEY, value INTEGER)");
  }

  contents = {};
  if (hasTable) {
    Statement select;
    if (!Prepare("SELECT key, value FROM progress", select)) {
      code = sqlite3_extended_errcode(m_db);
      return fail(code, sqlite3_errmsg(m_db));
    }
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
      const sqlite3_int64 value = sqlite3_column_int64(select.get(), 1);
      if (sqlite3_column_type(select.get(), 0) != SQLITE_TEXT ||
          sqlite3_column_type(select.get(), 1) != SQLITE_INTEGER ||
          value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        ++contents.skipped;
        continue;
      }
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
      contents.rows.push_back({std::string(key, static_cast<size_t>(sqlite3_column_bytes(select.get(), 0))),
                               static_cast<int32_t>(value)});
    }
    if (code != SQLITE_DONE) {
      contents = {};
      return fail(code, sqlite3_errmsg(m_db));
    }
  }
  contents.read = true;
  return Verdict::Ok;
}

Verdict SqliteProgressStore::OpenWriter(Contents& contents, std::string& reason) {
  Close();
  const Verdict read = OpenAndRead(m_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, contents, reason);
  if (read != Verdict::Ok) return read;
  if (sqlite3_db_readonly(m_db, "main") == 1) {
    reason = "the file is read-only";
    Close();
    return Verdict::Unusable;
  }
  if (StepOnce("PRAGMA journal_mode=WAL") != SQLITE_OK ||
      StepOnce("PRAGMA synchronous=NORMAL") != SQLITE_OK ||
      StepOnce("PRAGMA wal_autocheckpoint=0") != SQLITE_OK ||
      StepOnce(
          "CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)") !=
          SQLITE_OK) {
    Fail(reason);
    return Verdict::Unusable;
  }
  if (!Prepare("INSERT INTO progress(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
               "excluded.value",
               m_upsert) ||
      !Prepare("BEGIN IMMEDIATE", m_begin) || !Prepare("COMMIT", m_commit) ||
      !Prepare("ROLLBACK", m_rollback)) {
    Fail(reason);
    return Verdict::Unusable;
  }
  sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  m_writable = true;
  m_checkpointer = std::make_unique<Checkpointer>(m_path);
  return Verdict::Ok;
}

Verdict SqliteProgressStore::ReadOnly(Contents& contents, std::string& reason) {
  Close();
  Verdict verdict = OpenAndRead(m_path, SQLITE_OPEN_READONLY, contents, reason);
  // The main file alone holds everything when no log or journal lies beside it (one could hold
  // newer values or the way back from a torn write, so it is never left out). What this read finds
  // wrong proves nothing: the file stays as it is.
  if (verdict == Verdict::Unusable && SizeOf(m_path + "-wal") == 0 && SizeOf(m_path + "-journal") == 0) {
    std::string immutableReason;
    verdict = OpenAndRead(FileUri(m_path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, contents,
                          immutableReason);
    if (verdict != Verdict::Ok) {
      reason = immutableReason;
      verdict = Verdict::Unusable;
    }
  }
  Close();
  return verdict;
}

bool SqliteProgressStore::Persist(const Entries& entries, std::string& error) {
  if (!m_writable) {
    if (!m_mayWrite) {
      error = "the file could not be read, so it is not written";
      return false;
    }
    if (!m_mayReopen) {
      error = m_lastReason.empty() ? "not open for writing" : m_lastReason;
      return false;
    }
    Contents ignored;
    if (OpenWriter(ignored, m_lastReason) != Verdict::Ok) {
      error = m_lastReason;
      return false;
    }
  }
  auto run = [&](sqlite3_stmt* statement) {
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    if (!done && error.empty()) error = sqlite3_errmsg(m_db);
    sqlite3_reset(statement);
    return done;
  };
  // A single write commits on its own; several (an Update, a retry) go in one transaction.
  const bool batch = entries.size() > 1;
  bool ok = !batch || run(m_begin.get());
  for (size_t i = 0; ok && i < entries.size(); ++i) {
    const std::string_view key = entries[i].first;
    // A null pointer would bind SQL NULL; the empty key is a real key.
    sqlite3_bind_text(m_upsert.get(), 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int(m_upsert.get(), 2, entries[i].second);
    ok = run(m_upsert.get());
    sqlite3_clear_bindings(m_upsert.get());
  }
  if (ok && batch) ok = run(m_commit.get());
  if (ok) {
    m_checkpointer->Changed();
    return true;
  }
  if (sqlite3_get_autocommit(m_db) == 0) run(m_rollback.get());
  return false;
}

}  // namespace

std::unique_ptr<ProgressStore> MakeSqliteStore(const std::string& path) {
  return std::make_unique<SqliteProgressStore>(path);
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
