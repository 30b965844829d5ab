// The desktop backend: one SQLite file holding `progress(key TEXT PRIMARY KEY, value INTEGER)`.
// The journal is WAL with synchronous=FULL: each SetInt commits one small transaction whose log
// frame is synced before the call returns, so a kill or power cut at any moment leaves either the
// old or the new value. Reads come from the shared in-memory copy, loaded once at open.
// Opening runs an integrity check, switches to WAL, creates the table and reads every row. When any
// of that fails on an existing file for a reason other than another process holding a lock, the
// file is reported once, renamed to `<path>.corrupt-<timestamp>` (its -wal, -shm and -journal go
// with it, so the copy can still be examined as a database) and a fresh file takes its place.
// Until the checks pass, closing does not checkpoint, so a failed open leaves every byte as found.
// Rows whose value is not an integer in 32-bit range are skipped: they read as the default.
#ifndef __EMSCRIPTEN__

#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/store/CachedProgressStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Long enough to ride out another instance's commit, short enough not to stall a frame for long.
constexpr int kBusyTimeoutMs = 100;
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct Failure {
  int code = SQLITE_OK;
  std::string message;
};

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// A lock held by another process or a lack of memory says nothing about the file itself.
bool MeansUnusableFile(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
      return false;
    default:
      return true;
  }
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

class SqliteProgressStore final : public CachedProgressStore {
 public:
  explicit SqliteProgressStore(const std::string& path);
  ~SqliteProgressStore() override;

 protected:
  bool Persist(const Entries& entries, std::string& error) override;

 private:
  struct Row {
    std::string key;
    int32_t value;
  };

  bool Open(std::vector<Row>& rows, int& skipped, Failure& failure);
  bool Prepare(const char* sql, Statement& statement);
  // Steps a statement that returns at most one text row; `text` receives its first column.
  int StepOnce(const char* sql, std::string* text = nullptr);
  void Close();
  std::string ErrorText(int code) const {
    return m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
  }

  std::string m_path;
  sqlite3* m_db = nullptr;
  Statement m_upsert;
  Statement m_begin;
  Statement m_commit;
  Statement m_rollback;
};

SqliteProgressStore::SqliteProgressStore(const std::string& path)
    : CachedProgressStore("progress store '" + path + "'"), m_path(path) {
  const bool existed = Exists(path);
  std::vector<Row> rows;
  int skipped = 0;
  Failure failure;
  bool opened = Open(rows, skipped, failure);
  if (!opened) {
    const std::string reason = failure.message;
    if (!existed || !MeansUnusableFile(failure.code)) {
      LogError(Description() + ": cannot open (" + reason + "); progress is kept in memory for this session");
      MarkFailing();
      return;
    }
    std::string aside;
    std::string moveError;
    if (!MoveAside(path, aside, moveError)) {
      LogError(Description() + ": unreadable (" + reason + ") and not moved aside (" + moveError +
               "); progress is kept in memory for this session");
      MarkFailing();
      return;
    }
    rows.clear();
    skipped = 0;
    if (!Open(rows, skipped, failure)) {
      LogError(Description() + ": unreadable (" + reason + "), moved to '" + aside +
               "'; a fresh file cannot be created either (" + failure.message +
               "); progress is kept in memory for this session");
      MarkFailing();
      return;
    }
    LogError(Description() + ": unreadable (" + reason + "); moved to '" + aside +
             "', starting from defaults");
  }
  for (Row& row : rows)
    Load(std::move(row.key), row.value);
  if (skipped > 0) {
    LogWarning(Description() + ": " + std::to_string(skipped) +
               " entries are not 32-bit integers and read as their defaults");
  }
  if (!m_upsert) {
    LogError(Description() + ": the file is read-only; changes are kept for this session only");
    MarkFailing();
  }
}

SqliteProgressStore::~SqliteProgressStore() {
  PersistPendingQuietly();
  Close();
}

void SqliteProgressStore::Close() {
  m_upsert.reset();
  m_begin.reset();
  m_commit.reset();
  m_rollback.reset();
  if (m_db != nullptr) sqlite3_close(m_db);
  m_db = nullptr;
}

bool SqliteProgressStore::Prepare(const char* sql, Statement& statement) {
  sqlite3_stmt* raw = nullptr;
  const int code = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  statement.reset(raw);
  return code == SQLITE_OK;
}

int SqliteProgressStore::StepOnce(const char* sql, std::string* text) {
  Statement statement;
  if (!Prepare(sql, statement)) return sqlite3_errcode(m_db);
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

bool SqliteProgressStore::Open(std::vector<Row>& rows, int& skipped, Failure& failure) {
  auto fail = [&](int code, std::string message) {
    failure = {code, std::move(message)};
    Close();
    return false;
  };
  int code = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) return fail(code, ErrorText(code));
  sqlite3_extended_result_codes(m_db, 1);
  sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
  // Closing the last connection folds the -wal into the main file and deletes it; while the file
  // is not known to be sound that would alter the very bytes that are to be kept aside.
  sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // The first read of the file; a foreign or garbled file fails here with "not a database".
  std::string verdict;
  if ((code = StepOnce("PRAGMA integrity_check", &verdict)) != SQLITE_OK) return fail(code, ErrorText(code));
  if (verdict != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + verdict);

  const bool readOnly = sqlite3_db_readonly(m_db, "main") == 1;
  if (!readOnly) {
    if ((code = StepOnce("PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(code, ErrorText(code));
    if ((code = StepOnce("PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(code, ErrorText(code));
    if ((code = StepOnce(
             "CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)")) !=
        SQLITE_OK) {
      return fail(code, ErrorText(code));
    }
    if (!Prepare("INSERT INTO progress(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                 "excluded.value",
                 m_upsert) ||
        !Prepare("BEGIN IMMEDIATE", m_begin) || !Prepare("COMMIT", m_commit) ||
        !Prepare("ROLLBACK", m_rollback)) {
      code = sqlite3_errcode(m_db);
      return fail(code, ErrorText(code));
    }
  }

  Statement select;
  if (!Prepare("SELECT key, value FROM progress", select)) {
    code = sqlite3_errcode(m_db);
    return fail(code, ErrorText(code));
  }
  while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
    const sqlite3_int64 value = sqlite3_column_int64(select.get(), 1);
    if (sqlite3_column_type(select.get(), 0) != SQLITE_TEXT ||
        sqlite3_column_type(select.get(), 1) != SQLITE_INTEGER ||
        value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
      ++skipped;
      continue;
    }
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    rows.push_back({std::string(key, static_cast<size_t>(sqlite3_column_bytes(select.get(), 0))),
                    static_cast<int32_t>(value)});
  }
  if (code != SQLITE_DONE) return fail(code, ErrorText(code));
  sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return true;
}

bool SqliteProgressStore::Persist(const Entries& entries, std::string& error) {
  if (!m_upsert) {
    error = "no writable file";
    return false;
  }
  auto run = [&](sqlite3_stmt* statement) {
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    if (!done && error.empty()) error = sqlite3_errmsg(m_db);
    sqlite3_reset(statement);
    return done;
  };
  // A single write commits on its own; several (a retry of pending ones) go in one transaction.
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
  if (ok) return true;
  if (sqlite3_get_autocommit(m_db) == 0) run(m_rollback.get());
  return false;
}

}  // namespace

std::unique_ptr<ProgressStore> MakeSqliteStore(const std::string& path) {
  return std::make_unique<SqliteProgressStore>(path);
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
