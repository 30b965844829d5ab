// The desktop outbox: two tables in the progress store's SQLite file, through a connection of its own.
//   analytics_outbox(seq INTEGER PRIMARY KEY, event TEXT NOT NULL)   one row per event
//   analytics_meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL)     "next_seq", "dropped",
//                                                                    "install_id" (a text)
// The progress store has already checked the file, moved a damaged one aside and switched it to WAL;
// this connection commits as the store's does (synchronous=NORMAL, no automatic checkpoint), so an
// Append or Remove on the frame never waits for a disk sync: the store's checkpoint thread carries
// the log into the file. A killed program loses no event that Append returned; a power cut may lose
// those of the last second or two. A file that cannot be opened here leaves the outbox in memory,
// logged.
// The table is the one place seqs come from: an append reads "next_seq" (and the highest seq) inside
// its write transaction and raises it there, so another program on the same file cannot hand out the
// same number; removals name their seqs one by one and leave that program's rows alone.
// Rows that are not well-formed events are dropped at open (counted, logged, deleted).
#ifndef __EMSCRIPTEN__

#include <algorithm>

#include <sqlite3.h>

#include "engine/analytics/AnalyticsOutbox.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// As the progress store: ride out another instance's commit without stalling a frame for long.
constexpr int kBusyTimeoutMs = 100;

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

class SqliteAnalyticsOutbox final : public AnalyticsOutbox {
 public:
  explicit SqliteAnalyticsOutbox(const std::string& path);
  ~SqliteAnalyticsOutbox() override { Close(); }

 protected:
  bool WriteChange(Change& change, std::string& error) override;
  bool WriteAll(const std::vector<int64_t>& removed, std::string& error) override;

 private:
  bool Open(const std::string& path, std::string& error);
  bool Prepare(const char* sql, Statement& statement);
  bool Exec(const char* sql, std::string& error);
  bool Step(sqlite3_stmt* statement, std::string& error);
  bool Insert(sqlite3_stmt* statement, const OutboxEntry& entry, std::string& error);
  bool Meta(const char* key, int64_t value, std::string& error);
  bool Delete(const std::vector<int64_t>& seqs, std::string& error);
  // The seq storage hands out next: "next_seq", past every row. 0 when it cannot be read.
  int64_t StoredNextSeq();
  std::string ReadOrMakeInstallId();
  // Runs `body` inside one transaction; rolls back when it fails.
  template <class Body>
  bool Transaction(std::string& error, Body body);
  void Close();

  sqlite3* m_db = nullptr;
  Statement m_insert;
  Statement m_insertKeep;  // leaves a row that is there alone
  Statement m_delete;
  Statement m_meta;
  Statement m_nextSeq;
};

SqliteAnalyticsOutbox::SqliteAnalyticsOutbox(const std::string& path)
    : AnalyticsOutbox("analytics outbox '" + path + "'") {
  std::string error;
  if (!Open(path, error)) {
    Close();
    LogError(Description() + ": cannot open (" + error + "); events are kept in memory for this session");
    MarkFailing();
  }
}

void SqliteAnalyticsOutbox::Close() {
  m_insert.reset();
  m_insertKeep.reset();
  m_delete.reset();
  m_meta.reset();
  m_nextSeq.reset();
  if (m_db != nullptr) sqlite3_close(m_db);
  m_db = nullptr;
}

bool SqliteAnalyticsOutbox::Prepare(const char* sql, Statement& statement) {
  sqlite3_stmt* raw = nullptr;
  const int code = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  statement.reset(raw);
  return code == SQLITE_OK;
}

bool SqliteAnalyticsOutbox::Exec(const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message != nullptr ? message : sqlite3_errmsg(m_db);
  sqlite3_free(message);
  return false;
}

bool SqliteAnalyticsOutbox::Step(sqlite3_stmt* statement, std::string& error) {
  const bool done = sqlite3_step(statement) == SQLITE_DONE;
  if (!done && error.empty()) error = sqlite3_errmsg(m_db);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return done;
}

bool SqliteAnalyticsOutbox::Open(const std::string& path, std::string& error) {
  if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    error = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
    return false;
  }
  sqlite3_extended_result_codes(m_db, 1);
  sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
  if (sqlite3_db_readonly(m_db, "main") == 1) {
    error = "the file is read-only";
    return false;
  }
  if (!Exec(
          "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
          "CREATE TABLE IF NOT EXISTS analytics_outbox(seq INTEGER PRIMARY KEY, event TEXT NOT NULL);"
          "CREATE TABLE IF NOT EXISTS analytics_meta(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);",
          error)) {
    return false;
  }
  if (!Prepare("INSERT INTO analytics_outbox(seq, event) VALUES(?1, ?2)", m_insert) ||
      !Prepare("INSERT OR IGNORE INTO analytics_outbox(seq, event) VALUES(?1, ?2)", m_insertKeep) ||
      !Prepare("DELETE FROM analytics_outbox WHERE seq = ?1", m_delete) ||
      !Prepare("INSERT INTO analytics_meta(key, value) VALUES(?1, ?2) "
               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
               m_meta) ||
      !Prepare("SELECT max(coalesce((SELECT value FROM analytics_meta WHERE key = 'next_seq'), 1),"
               " coalesce((SELECT max(seq) FROM analytics_outbox), 0) + 1)",
               m_nextSeq)) {
    error = sqlite3_errmsg(m_db);
    return false;
  }

  int64_t nextSeq = 1;
  int64_t dropped = 0;
  Statement select;
  if (!Prepare("SELECT key, value FROM analytics_meta", select)) {
    error = sqlite3_errmsg(m_db);
    return false;
  }
  int code = 0;
  while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
    if (sqlite3_column_type(select.get(), 0) != SQLITE_TEXT ||
        sqlite3_column_type(select.get(), 1) != SQLITE_INTEGER)
      continue;
    const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    const int64_t value = sqlite3_column_int64(select.get(), 1);
    if (key == "next_seq") nextSeq = value;
    if (key == "dropped") dropped = value;
  }
  if (code != SQLITE_DONE) {
    error = sqlite3_errmsg(m_db);
    return false;
  }

  std::vector<OutboxEntry> entries;
  if (!Prepare("SELECT seq, event FROM analytics_outbox ORDER BY seq", select)) {
    error = sqlite3_errmsg(m_db);
    return false;
  }
  while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
    // A row whose event is no text (a blob, a number) becomes an empty text, which Load drops.
    std::string text;
    if (sqlite3_column_type(select.get(), 1) == SQLITE_TEXT) {
      const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
      text.assign(chars, static_cast<size_t>(sqlite3_column_bytes(select.get(), 1)));
    }
    entries.push_back({sqlite3_column_int64(select.get(), 0), std::move(text)});
  }
  if (code != SQLITE_DONE) {
    error = sqlite3_errmsg(m_db);
    return false;
  }
  select.reset();
  Load(std::move(entries), nextSeq, dropped);
  SetInstallId(ReadOrMakeInstallId());
  SaveIfBehind();  // deletes the rows Load dropped
  return true;
}

std::string SqliteAnalyticsOutbox::ReadOrMakeInstallId() {
  // The first program to get here writes the id; every later one reads it (also one that started at
  // the same moment: the insert keeps a row that is there already).
  const std::string made = InstallId();
  Statement statement;
  if (Prepare("INSERT OR IGNORE INTO analytics_meta(key, value) VALUES('install_id', ?1)", statement)) {
    sqlite3_bind_text(statement.get(), 1, made.c_str(), static_cast<int>(made.size()), SQLITE_STATIC);
    sqlite3_step(statement.get());
  }
  std::string id;
  if (Prepare("SELECT value FROM analytics_meta WHERE key = 'install_id'", statement) &&
      sqlite3_step(statement.get()) == SQLITE_ROW && sqlite3_column_type(statement.get(), 0) == SQLITE_TEXT) {
    id = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
  }
  // Unwritable file: the id lives for this session.
  return id.empty() ? made : id;
}

int64_t SqliteAnalyticsOutbox::StoredNextSeq() {
  const int64_t next =
      sqlite3_step(m_nextSeq.get()) == SQLITE_ROW ? sqlite3_column_int64(m_nextSeq.get(), 0) : 0;
  sqlite3_reset(m_nextSeq.get());
  return next;
}

template <class Body>
bool SqliteAnalyticsOutbox::Transaction(std::string& error, Body body) {
  if (m_db == nullptr) {
    error = "no usable file";
    return false;
  }
  if (!Exec("BEGIN IMMEDIATE", error)) return false;
  if (body() && Exec("COMMIT", error)) return true;
  if (sqlite3_get_autocommit(m_db) == 0) {
    std::string ignored;
    Exec("ROLLBACK", ignored);
  }
  return false;
}

bool SqliteAnalyticsOutbox::Insert(sqlite3_stmt* statement, const OutboxEntry& entry, std::string& error) {
  sqlite3_bind_int64(statement, 1, entry.seq);
  sqlite3_bind_text(statement, 2, entry.text.c_str(), static_cast<int>(entry.text.size()), SQLITE_STATIC);
  return Step(statement, error);
}

bool SqliteAnalyticsOutbox::Delete(const std::vector<int64_t>& seqs, std::string& error) {
  for (const int64_t seq : seqs) {
    sqlite3_bind_int64(m_delete.get(), 1, seq);
    if (!Step(m_delete.get(), error)) return false;
  }
  return true;
}

bool SqliteAnalyticsOutbox::Meta(const char* key, int64_t value, std::string& error) {
  sqlite3_bind_text(m_meta.get(), 1, key, -1, SQLITE_STATIC);
  sqlite3_bind_int64(m_meta.get(), 2, value);
  return Step(m_meta.get(), error);
}

bool SqliteAnalyticsOutbox::WriteChange(Change& change, std::string& error) {
  const int64_t proposed = change.appended != nullptr ? change.appended->seq : 0;
  const bool ok = Transaction(error, [&] {
    if (change.appended != nullptr) {
      // Inside the write lock: no other program numbers an event between this read and the commit.
      change.appended->seq = std::max(proposed, StoredNextSeq());
      if (!Insert(m_insert.get(), *change.appended, error) ||
          !Meta("next_seq", change.appended->seq + 1, error))
        return false;
    }
    if (!Delete(change.removed, error)) return false;
    // Dropping by the cap is the only thing that moves the count; writing it with every append is
    // one small row in a transaction that is being committed anyway.
    return change.appended == nullptr || Meta("dropped", Dropped(), error);
  });
  // Rolled back: the number was not taken after all.
  if (!ok && change.appended != nullptr) change.appended->seq = proposed;
  return ok;
}

bool SqliteAnalyticsOutbox::WriteAll(const std::vector<int64_t>& removed, std::string& error) {
  return Transaction(error, [&] {
    if (!Delete(removed, error)) return false;
    // A row with the same seq was written by this outbox before the failure, or by another program
    // since: either way it stays as it is.
    for (const OutboxEntry& entry : Entries())
      if (!Insert(m_insertKeep.get(), entry, error)) return false;
    return Meta("next_seq", std::max(NextSeq(), StoredNextSeq()), error) && Meta("dropped", Dropped(), error);
  });
}

}  // namespace

std::unique_ptr<AnalyticsOutbox> MakeSqliteOutbox(const std::string& path) {
  return std::make_unique<SqliteAnalyticsOutbox>(path);
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
