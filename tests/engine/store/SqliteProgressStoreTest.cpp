// The SQLite file backend: durability of each write, damaged files, odd rows and failing writes.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <thread>

#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include "engine/store/FaultyVfs.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/StoreTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using Entries = std::vector<std::pair<std::string, int32_t>>;

// A second connection to the same file, as another process would see it.
class RawDb {
 public:
  // Creates the file if it is missing, which the damage cases rely on. It uses the default VFS, so
  // an installed FaultyVfs and its faults apply to this connection too.
  explicit RawDb(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK); }
  ~RawDb() { sqlite3_close(m_db); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  int Exec(const std::string& sql) { return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr); }
  // Sorted by key, so expected lists must be written in key order: CurrentMoney before
  // CurrentWave. Values are cut to 32 bits, so use it only where the rows fit.
  Entries Rows() {
    Entries rows;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(
        sqlite3_prepare_v2(m_db, "SELECT key, value FROM progress ORDER BY key", -1, &statement, nullptr),
        SQLITE_OK);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                        sqlite3_column_int(statement, 1));
    }
    sqlite3_finalize(statement);
    return rows;
  }

 private:
  sqlite3* m_db = nullptr;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // the caller opens the file.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string RandomBytes(size_t count, unsigned seed) {
  // The same seed gives the same bytes on each run, so a failure with damaged data can be
  // repeated.
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes)
    byte = static_cast<char>(random());
  return bytes;
}

std::vector<fs::path> AsideFiles(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // Matches by prefix, so side files such as those ending in -wal are listed too.
    if (entry.path().filename().string().rfind("progress.db.corrupt-", 0) == 0) found.push_back(entry.path());
  }
  // A name sorts before the same name with a suffix, so the main copy comes ahead of its own -wal
  // and the caller can take the first entry as the base name.
  std::sort(found.begin(), found.end());
  return found;
}

// Gives each test a folder and a log capture of its own. Stores are locals of the test body, so
// they close before these members go.
class SqliteProgressStoreTest : public testing::Test {
 protected:
  std::string Path() const { return m_dir.File("progress.db"); }

  storetest::TempDir m_dir;
  storetest::LogCapture m_log;
};

TEST_F(SqliteProgressStoreTest, EachWriteIsInTheFileBeforeSetIntReturnsAndSurvivesReopening) {
  // In key order, as Rows returns it. CurrentWave is written twice and only the later 5 may
  // remain; INT32_MIN checks the lowest value that fits.
  const Entries expected = {{"CurrentMoney", 1200}, {"CurrentWave", 5}, {"UpgradeValueId_16", INT32_MIN}};
  {
    auto store = engine::MakeSqliteStore(Path());
    store->SetInt("CurrentWave", 4);
    store->SetInt("CurrentMoney", 1200);
    store->SetInt("UpgradeValueId_16", INT32_MIN);
    store->SetInt("CurrentWave", 5);
    // Visible to another connection while the store is still open: nothing waits for a flush or close.
    RawDb other(Path());
    EXPECT_EQ(other.Rows(), expected);
  }
  auto reopened = engine::MakeSqliteStore(Path());
  EXPECT_EQ(reopened->All(), expected);
  EXPECT_EQ(reopened->GetInt("CurrentWave", 1), 5);
  EXPECT_TRUE(m_log.Lines(LogLevel::Error).empty());
  EXPECT_TRUE(m_log.Lines(LogLevel::Warning).empty());
}

// The frame never syncs; the store's own thread folds the log into the file soon after a change, so
// a power cut costs at most the last moments. The main file alone (read as immutable, which ignores
// the log) shows the value once that has happened.
TEST_F(SqliteProgressStoreTest, AChangeReachesTheMainFileSoonWithoutAClose) {
  auto store = engine::MakeSqliteStore(Path());
  store->SetInt("CurrentWave", 7);
  const std::string uri = "file:" + Path() + "?immutable=1";
  int found = 0;
  // Polls for at most about 5 seconds: 100 tries, 50 ms apart. The loop ends early once 7 is seen.
  for (int attempt = 0; attempt < 100 && found != 7; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sqlite3* db = nullptr;
    // Opened anew on each try, because an immutable connection assumes that the file does not
    // change and could go on showing old pages.
    ASSERT_EQ(sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // A failed prepare is no test failure: the table itself may not have reached the main file
    // yet. The statement is then null, which sqlite3_finalize accepts.
    if (sqlite3_prepare_v2(db, "SELECT value FROM progress WHERE key = 'CurrentWave'", -1, &statement,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      found = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
  }
  EXPECT_EQ(found, 7);
}

// One way to spoil the store's file. The returned suffixes are appended to the path, "" for the
// main file and "-wal" for its log.
struct DamageCase {
  const char* name;
  // Puts something unusable at `path`; returns the side files it created (kept to compare later).
  std::function<std::vector<std::string>(const std::string& path)> damage;
};

const DamageCase kDamageCases[] = {
    {"GarbageBytes",
     [](const std::string& path) {
       // Random bytes lack the header of an SQLite file, so it is not a database at all. The log
       // gets another seed so that the two contents can be told apart.
       WriteFile(path, RandomBytes(4096, 1));
       WriteFile(path + "-wal", RandomBytes(512, 2));
       return std::vector<std::string>{"", "-wal"};
     }},
    {"DamagedTablePage",
     [](const std::string& path) {
       {
         // The inner scope closes the store before the file is read back, so that the rows are in
         // the main file and not just in the log.
         auto store = engine::MakeSqliteStore(path);
         // The long keys make the table span several pages: 400 keys of 56 to 58 characters come
         // to 23090 bytes, more than the 16384 checked below.
         for (int i = 0; i < 400; ++i)
           store->SetInt("UpgradeValueId_" + std::to_string(i) + std::string(40, 'x'), i);
       }
       // Keep the header and schema page intact; overwrite the middle of the table's pages.
       std::string bytes = ReadFile(path);
       EXPECT_GT(bytes.size(), 4u * 4096u);
       // Replaces 12288 bytes from offset 4296 on, without changing the file's length. The start
       // of the file stays readable, so the damage shows only when the table's rows are read.
       bytes.replace(4096 + 200, 3 * 4096, RandomBytes(3 * 4096, 3));
       WriteFile(path, bytes);
       return std::vector<std::string>{""};
     }},
    {"ProgressTableOfAnotherShape",
     [](const std::string& path) {
       RawDb raw(path);
       // A sound SQLite file whose table has the right name but other columns, so an integrity
       // check alone would not find it unusable.
       EXPECT_EQ(raw.Exec("CREATE TABLE progress(name TEXT, amount REAL)"), SQLITE_OK);
       EXPECT_EQ(raw.Exec("INSERT INTO progress VALUES('CurrentWave', 7)"), SQLITE_OK);
       return std::vector<std::string>{""};
     }},
    {"ProgressTableWithoutItsKey",
     [](const std::string& path) {
       RawDb raw(path);
       // The column names are right, but nothing makes key unique, so the table could hold several
       // rows for one key.
       EXPECT_EQ(raw.Exec("CREATE TABLE progress(key TEXT, value INTEGER)"), SQLITE_OK);
       return std::vector<std::string>{""};
     }},
};

class SqliteDamagedFileTest : public SqliteProgressStoreTest,
                              public testing::WithParamInterface<DamageCase> {};

TEST_P(SqliteDamagedFileTest, IsReportedOnceKeptAsideAndReadAsDefaults) {
  // Runs before the log is cleared, because a damage case may open a store of its own.
  const std::vector<std::string> sideFiles = GetParam().damage(Path());
  std::map<std::string, std::string> originals;
  // Taken before the store opens the path, since opening is what moves the damaged files away.
  for (const std::string& side : sideFiles)
    originals[side] = ReadFile(Path() + side);
  m_log.Clear();

  {
    auto store = engine::MakeSqliteStore(Path());
    const auto errors = m_log.Lines(LogLevel::Error);
    // Stops the test here if there is no error, as errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(Path()), std::string::npos) << errors[0];
    // The table of another shape holds CurrentWave 7, so getting the default 1 shows that nothing
    // is taken over from it.
    EXPECT_EQ(store->GetInt("CurrentWave", 1), 1);
    // The damaged table was given this key with the value 3; the default 0 shows that rows are not
    // partly rescued.
    EXPECT_EQ(store->GetInt("UpgradeValueId_3" + std::string(40, 'x'), 0), 0);
    EXPECT_TRUE(store->All().empty());
    store->SetInt("CurrentWave", 2);
  }

  // The damaged data sits untouched next to the fresh store, side files under the matching name.
  const auto aside = AsideFiles(m_dir.Path());
  ASSERT_FALSE(aside.empty());
  const std::string asidePath = aside.front().string();
  // Each suffix must follow the same base name, because SQLite finds a log by adding -wal to the
  // database's name. A log kept under another name would be lost to anyone trying to recover the
  // data.
  for (const auto& [side, bytes] : originals) {
    EXPECT_EQ(ReadFile(asidePath + side), bytes) << "side file '" << side << "'";
  }

  // The fresh file works and opens cleanly.
  m_log.Clear();
  auto reopened = engine::MakeSqliteStore(Path());
  // Only the value written after the damage is there, so the fresh file was really saved and not
  // just held in memory.
  EXPECT_EQ(reopened->All(), (Entries{{"CurrentWave", 2}}));
  EXPECT_TRUE(m_log.Lines(LogLevel::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(Damage, SqliteDamagedFileTest, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& p) {
                           // Becomes the last part of the test's name, so it must be unique and
                           // made of letters, digits and underscores.
                           return std::string(p.param.name);
                         });

TEST_F(SqliteProgressStoreTest, SecondDamageInTheSameSecondDoesNotReplaceTheFirstCopy) {
  WriteFile(Path(), "first damaged copy");
  // Opening is enough to set the damaged file aside; reset closes the store at once, so the path
  // can be overwritten for the second round.
  engine::MakeSqliteStore(Path()).reset();
  WriteFile(Path(), "second damaged copy");
  engine::MakeSqliteStore(Path()).reset();

  std::vector<std::string> contents;
  for (const auto& path : AsideFiles(m_dir.Path())) {
    // Side files of the fresh or damaged stores may be kept too; only the main copies are
    // compared.
    if (path.string().find("-wal") == std::string::npos && path.string().find("-shm") == std::string::npos) {
      contents.push_back(ReadFile(path));
    }
  }
  // Sorted by content, so the test does not depend on how the copies are named or ordered.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first damaged copy", "second damaged copy"}));
}

TEST_F(SqliteProgressStoreTest, EmptyFileIsAFreshStoreNotDamage) {
  // SQLite takes a file of zero bytes as a new, empty database, so there is nothing to report or
  // keep aside.
  WriteFile(Path(), "");
  auto store = engine::MakeSqliteStore(Path());
  store->SetInt("TutorialCompliete", 1);
  EXPECT_TRUE(m_log.Lines(LogLevel::Error).empty());
  EXPECT_TRUE(AsideFiles(m_dir.Path()).empty());
  EXPECT_EQ(RawDb(Path()).Rows(), (Entries{{"TutorialCompliete", 1}}));
}

TEST_F(SqliteProgressStoreTest, RowsThatAreNotInt32ReadAsTheDefaultAndCanBeOverwritten) {
  // The temporary store creates the table and closes at the end of the statement, before the raw
  // connection adds rows.
  engine::MakeSqliteStore(Path())->SetInt("ok", 5);
  {
    RawDb raw(Path());
    // The integers are 2^40, 2^31 (one above INT32_MAX) and -2^33; the rest are of other types.
    ASSERT_EQ(raw.Exec("INSERT INTO progress(key, value) VALUES"
                       "('big', 1099511627776), ('justOver', 2147483648), ('small', -8589934592),"
                       "('real', 1.5), ('text', 'abc'), ('blob', x'0102')"),
              SQLITE_OK);
  }
  auto store = engine::MakeSqliteStore(Path());
  for (const char* key : {"big", "justOver", "small", "real", "text", "blob"}) {
    // Cutting 2^40 or -2^33 to 32 bits would give 0, and SQLite would convert 'abc' to 0 and 1.5
    // to 1. A default of -7 tells a rejected row from a converted one.
    EXPECT_EQ(store->GetInt(key, -7), -7) << key;
    EXPECT_FALSE(store->HasKey(key)) << key;
  }
  EXPECT_EQ(store->All(), (Entries{{"ok", 5}}));
  // Six bad rows, but a single warning for the whole load.
  EXPECT_EQ(m_log.Lines(LogLevel::Warning).size(), 1u);
  EXPECT_TRUE(m_log.Lines(LogLevel::Error).empty());

  // A rejected row must not block its key: the new value replaces it and is still there after
  // reopening.
  store->SetInt("big", 3);
  store.reset();
  EXPECT_EQ(engine::MakeSqliteStore(Path())->GetInt("big", 0), 3);
}

TEST_F(SqliteProgressStoreTest, WritesBlockedByAnotherProcessAreLoggedOnceKeptAndSavedLater) {
  auto store = engine::MakeSqliteStore(Path());
  store->SetInt("CurrentMoney", 10);
  RawDb other(Path());
  // Holds the write lock until the COMMIT below, so the store's writes in between cannot get
  // through.
  ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);

  store->SetInt("CurrentMoney", 20);
  store->SetInt("CurrentWave", 3);
  store->SetInt("CurrentMoney", 30);
  // Three writes fail but one error is logged, so a long blockage does not flood the log.
  EXPECT_EQ(m_log.Lines(LogLevel::Error).size(), 1u);
  // The newest values are readable although the file does not have them yet.
  EXPECT_EQ(store->GetInt("CurrentMoney", 0), 30);
  EXPECT_EQ(store->GetInt("CurrentWave", 1), 3);

  ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
  store->Flush();
  // Only the last value of each key has to arrive: 30 for CurrentMoney, with the 20 in between
  // gone.
  EXPECT_EQ(other.Rows(), (Entries{{"CurrentMoney", 30}, {"CurrentWave", 3}}));
  EXPECT_EQ(m_log.Lines(LogLevel::Info).size(), 1u);  // "saving works again"
  EXPECT_EQ(m_log.Lines(LogLevel::Error).size(), 1u);
}

// A healthy store, written and closed cleanly, as the player left it.
void WriteHealthyStore(const std::string& path) {
  // Closed on return, so a test can read the file's bytes next. The values 10 and 56 differ from
  // the defaults 1 and 0 that the tests pass, so a lost value shows.
  auto store = engine::MakeSqliteStore(path);
  store->SetInt("CurrentWave", 10);
  store->SetInt("CurrentMoney", 56);
}

struct TroubleCase {
  const char* name;
  storetest::Faults faults;
};

// Trouble that says nothing about the file: the store must keep it as it is, play on from it, and
// save once the trouble is over.
const TroubleCase kTroubleCases[] = {
    {"FullDisk", {.write = SQLITE_FULL, .shmMap = SQLITE_FULL}},
    {"WriteIoError", {.write = SQLITE_IOERR_WRITE, .shmMap = SQLITE_IOERR_SHMSIZE}},
    {"ReadOnlyFolder", {.shmMap = SQLITE_CANTOPEN, .createFiles = false}},
    {"ReadOnlyFile", {.readOnlyDb = true}},
    {"WritesRefused", {.write = SQLITE_READONLY}},
};

class SqliteTroubleTest : public SqliteProgressStoreTest, public testing::WithParamInterface<TroubleCase> {};

TEST_P(SqliteTroubleTest, AtLaunchKeepsTheFilePlaysOnFromItAndSavesWhenItPasses) {
  WriteHealthyStore(Path());
  // Read after the store has closed and before trouble starts; the comparison below shows that not
  // one byte of the main file was changed.
  const std::string before = ReadFile(Path());
  m_log.Clear();
  // Declared before the store, so the store closes first and the layer is unregistered only when
  // nothing uses it.
  storetest::FaultyVfs vfs;
  ASSERT_TRUE(vfs.Installed());
  // Set before the store opens, so that opening the file is itself hit by the trouble.
  vfs.faults = GetParam().faults;

  auto store = engine::MakeSqliteStore(Path());
  EXPECT_EQ(store->GetInt("CurrentWave", 1), 10);
  EXPECT_EQ(store->GetInt("CurrentMoney", 0), 56);
  store->SetInt("CurrentMoney", 60);
  store->Flush();
  EXPECT_EQ(store->GetInt("CurrentMoney", 0), 60);
  // Opening, SetInt and Flush all meet the same trouble, yet it is reported once.
  EXPECT_EQ(m_log.Lines(LogLevel::Error).size(), 1u);
  EXPECT_TRUE(AsideFiles(m_dir.Path()).empty());
  EXPECT_EQ(ReadFile(Path()), before);

  vfs.faults = {};
  // The same store object must recover, without being reopened, even if its file was opened
  // read-only.
  store->Flush();
  EXPECT_EQ(m_log.Lines(LogLevel::Info).size(), 1u);  // "saving works again"
  // The new 60 is saved, and CurrentWave keeps the 10 from before the trouble.
  EXPECT_EQ(RawDb(Path()).Rows(), (Entries{{"CurrentMoney", 60}, {"CurrentWave", 10}}));
  EXPECT_EQ(m_log.Lines(LogLevel::Error).size(), 1u);
}

TEST_P(SqliteTroubleTest, MidSessionLosesNeitherHalfOfAnUpdate) {
  // Skips ReadOnlyFolder and ReadOnlyFile, whose faults act when files are opened or mapped.
  // FullDisk, WriteIoError and WritesRefused remain.
  if (GetParam().faults.write == SQLITE_OK)
    GTEST_SKIP() << "files already open stay writable in a read-only folder";
  WriteHealthyStore(Path());
  storetest::FaultyVfs vfs;
  ASSERT_TRUE(vfs.Installed());
  // Opened while there is no fault yet, so the file and its log are already in use when writing
  // starts to fail.
  auto store = engine::MakeSqliteStore(Path());
  m_log.Clear();

  vfs.faults = GetParam().faults;
  {
    // The update ends with this scope, while the fault is still set, so its commit cannot succeed.
    engine::ProgressStore::Update update(*store);
    store->SetInt("CurrentMoney", 6);
    store->SetInt("UpgradeValueId_2", 1);
  }
  EXPECT_EQ(store->GetInt("CurrentMoney", 0), 6);
  EXPECT_EQ(store->GetInt("UpgradeValueId_2", 0), 1);
  EXPECT_EQ(m_log.Lines(LogLevel::Error).size(), 1u);
  // Needed before the check, because the raw connection runs through the same layer and would meet
  // the fault itself.
  vfs.faults = {};
  EXPECT_EQ(RawDb(Path()).Rows(), (Entries{{"CurrentMoney", 56}, {"CurrentWave", 10}}));  // neither half

  store->Flush();
  // Both halves arrive together after the retry: the money goes from 56 to 6 and the upgrade row
  // appears.
  EXPECT_EQ(RawDb(Path()).Rows(),
            (Entries{{"CurrentMoney", 6}, {"CurrentWave", 10}, {"UpgradeValueId_2", 1}}));
}

INSTANTIATE_TEST_SUITE_P(Trouble, SqliteTroubleTest, testing::ValuesIn(kTroubleCases),
                         [](const testing::TestParamInfo<TroubleCase>& p) {
                           return std::string(p.param.name);
                         });

// A real full disk: a small file system of its own, filled up. Needs the right to mount (root, or a
// user namespace); skipped where that is refused.
TEST_F(SqliteProgressStoreTest, OnAFullFileSystemTheStoreIsKeptAndSavesOnceThereIsRoom) {
  // A private mount namespace keeps the small disk out of the rest of the system. Making "/"
  // private as well is needed, since mounts could otherwise spread back to the parent namespace.
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "cannot make a mount namespace: " << std::strerror(errno);
  const fs::path disk = m_dir.Path() / "disk";
  fs::create_directory(disk);
  // 256 KiB is 64 blocks of 4096 bytes: enough for the healthy store, and quickly filled.
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "cannot mount a small file system: " << std::strerror(errno);
  const std::string path = (disk / "progress.db").string();
  // Must come before the filler, while there is still room to create the file.
  WriteHealthyStore(path);
  const std::string before = ReadFile(path);
  {
    std::ofstream filler(disk / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    // Each block is flushed at once, so the full disk shows up as a failed stream and ends the
    // loop instead of staying hidden in the buffer.
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  m_log.Clear();

  auto store = engine::MakeSqliteStore(path);
  EXPECT_EQ(store->GetInt("CurrentWave", 1), 10);
  EXPECT_EQ(store->GetInt("CurrentMoney", 0), 56);
  store->SetInt("CurrentWave", 11);
  // The disk is still full, so this attempt fails too and must not add a second error.
  store->Flush();
  EXPECT_EQ(m_log.Lines(LogLevel::Error).size(), 1u);
  EXPECT_EQ(ReadFile(path), before);
  for (const auto& entry : fs::directory_iterator(disk))
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();

  // Gives the space back, so the next Flush can save the waiting value.
  fs::remove(disk / "filler");
  store->Flush();
  // Closes the store before its file is checked and its disk is unmounted.
  store.reset();
  EXPECT_EQ(RawDb(path).Rows(), (Entries{{"CurrentMoney", 56}, {"CurrentWave", 11}}));
  // MNT_DETACH takes the disk out of the folder even if something still holds it, so the temporary
  // folder no longer contains a mount.
  umount2(disk.c_str(), MNT_DETACH);
}

TEST_F(SqliteProgressStoreTest, FileThatCannotBeReadIsLeftAloneAndNeverOverwritten) {
  WriteHealthyStore(Path());
  const std::string before = ReadFile(Path());
  m_log.Clear();
  storetest::FaultyVfs vfs;
  ASSERT_TRUE(vfs.Installed());
  // Every xRead fails from here on, so the store cannot learn what the file holds, nor whether it
  // is damaged.
  vfs.faults.read = SQLITE_IOERR_READ;
  {
    auto store = engine::MakeSqliteStore(Path());
    EXPECT_EQ(store->GetInt("CurrentWave", 1), 1);  // nothing could be read: the defaults, in memory
    store->SetInt("CurrentWave", 2);
    vfs.faults = {};
    store->Flush();  // the file is readable now, but this session's values are not the player's
    EXPECT_EQ(m_log.Lines(LogLevel::Error).size(), 1u);
  }
  EXPECT_TRUE(AsideFiles(m_dir.Path()).empty());
  // Checked after the store has closed, so neither the Flush nor the close may have written the
  // session's 2 over the player's 10.
  EXPECT_EQ(ReadFile(Path()), before);
  // The layer is still installed, but its faults are cleared, so this new store reads the file
  // normally.
  EXPECT_EQ(engine::MakeSqliteStore(Path())->GetInt("CurrentWave", 1), 10);
}

TEST_F(SqliteProgressStoreTest, DirectoryInItsPlaceIsLeftAloneAndProgressKeptInMemory) {
  // A directory at this path can be neither opened as a database nor replaced, so the store has to
  // do without a file.
  fs::create_directory(Path());
  auto store = engine::MakeSqliteStore(Path());
  store->SetInt("CurrentWave", 2);
  EXPECT_EQ(store->GetInt("CurrentWave", 1), 2);
  EXPECT_EQ(m_log.Lines(LogLevel::Error).size(), 1u);
  EXPECT_TRUE(fs::is_directory(Path()));
  EXPECT_TRUE(AsideFiles(m_dir.Path()).empty());
}

TEST_F(SqliteProgressStoreTest, MissingFolderKeepsProgressInMemoryWithOneReport) {
  // SQLite creates a missing file but not a missing folder, so the open fails.
  auto store = engine::MakeSqliteStore(m_dir.File("missing/progress.db"));
  store->SetInt("CurrentWave", 2);
  store->SetInt("CurrentWave", 3);
  EXPECT_EQ(store->GetInt("CurrentWave", 1), 3);
  // The failed open and the two writes after it share a single report.
  EXPECT_EQ(m_log.Lines(LogLevel::Error).size(), 1u);
  // The store must not make the folder itself to get its file saved.
  EXPECT_FALSE(fs::exists(m_dir.File("missing")));
}

}  // namespace
