// A SQLite file layer that wraps the system's and fails on demand, for the store's failure tests:
// while installed it is the default layer, so every connection the store opens goes through it.
#pragma once

#include <sqlite3.h>

namespace storetest {

struct Faults {
  int write = SQLITE_OK;    // xWrite and xTruncate answer this (SQLITE_FULL: a full disk)
  int read = SQLITE_OK;     // xRead answers this
  int shmMap = SQLITE_OK;   // xShmMap answers this (the WAL index cannot be made)
  bool createFiles = true;  // false: a file that does not exist yet cannot be made (read-only folder)
  bool readOnlyDb = false;  // the database file opens read-only, as one without write permission
};

/// Installs the layer as the default for its lifetime; `faults` may be changed at any time.
class FaultyVfs {
 public:
  FaultyVfs();
  ~FaultyVfs();
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;

  Faults faults;
  bool Installed() const { return m_installed; }

 private:
  sqlite3_vfs m_vfs{};
  bool m_installed = false;
};

}  // namespace storetest
