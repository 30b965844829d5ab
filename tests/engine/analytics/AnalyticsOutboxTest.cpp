// The outbox keeps what was reported: across a reopen of the SQLite file, past a crash, beside the
// saved progress, under the cap (newest kept, dropped counted), and through a write that fails.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/AnalyticsOutbox.h"
#include "engine/store/ProgressStore.h"
#include "engine/store/StoreTestSupport.h"

namespace {

using engine::AnalyticsOutbox;
using engine::LogLevel;

std::vector<int64_t> Seqs(const AnalyticsOutbox& outbox) {
  std::vector<int64_t> seqs;
  for (const engine::OutboxEntry& entry : outbox.Oldest(100000))
    seqs.push_back(entry.seq);
  return seqs;
}

std::string Event(int i) { return R"({"event": "e", "params": {"i": )" + std::to_string(i) + "}}"; }

class SqliteOutboxTest : public ::testing::Test {
 protected:
  storetest::TempDir dir;
  storetest::LogCapture log;
  std::string path = dir.File("progress.db");
};

TEST_F(SqliteOutboxTest, EntriesSeqsAndTheDroppedCountSurviveReopening) {
  {
    auto outbox = engine::MakeSqliteOutbox(path);
    for (int i = 1; i <= 5; ++i)
      outbox->Append(Event(i), 4);  // the first one is dropped by the cap
    outbox->Remove(2, 3);           // delivered
  }
  auto reopened = engine::MakeSqliteOutbox(path);
  EXPECT_EQ(Seqs(*reopened), (std::vector<int64_t>{4, 5}));
  EXPECT_EQ(reopened->Oldest(1)[0].text, Event(4));
  EXPECT_EQ(reopened->Dropped(), 1);

  // Emptied and reopened, numbering goes on: a receiver never sees a seq twice for two events.
  reopened->Remove(4, 5);
  reopened.reset();
  auto again = engine::MakeSqliteOutbox(path);
  EXPECT_EQ(again->Count(), 0u);
  again->Append(Event(6), 4);
  EXPECT_EQ(Seqs(*again), std::vector<int64_t>{6});
  EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
}

TEST_F(SqliteOutboxTest, AnEventIsInTheFileWhenAppendReturnsEvenIfTheProcessDiesAtOnce) {
  { engine::MakeSqliteStore(path)->SetInt("CurrentWave", 3); }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = engine::MakeSqliteStore(path);
    auto outbox = engine::MakeSqliteOutbox(path);
    outbox->Append(Event(1), 1000);
    outbox->Append(Event(2), 1000);
    _exit(0);  // no destructor, no checkpoint, no close
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  auto store = engine::MakeSqliteStore(path);
  auto outbox = engine::MakeSqliteOutbox(path);
  EXPECT_EQ(Seqs(*outbox), (std::vector<int64_t>{1, 2}));
  // The two share the file and leave each other alone.
  EXPECT_EQ(store->All(), (std::vector<std::pair<std::string, int32_t>>{{"CurrentWave", 3}}));
  EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
}

TEST_F(SqliteOutboxTest, AFailedWriteIsLoggedOnceKeptAndSavedWithTheNextOne) {
  auto outbox = engine::MakeSqliteOutbox(path);
  outbox->Append(Event(1), 1000);

  // Another process holds the write lock for a while.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  outbox->Append(Event(2), 1000);
  outbox->Remove(1, 1);
  outbox->Append(Event(3), 1000);
  EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
  EXPECT_EQ(Seqs(*outbox), (std::vector<int64_t>{2, 3}));  // the session still has them
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  outbox->Append(Event(4), 1000);  // writes the whole outbox
  outbox.reset();
  EXPECT_EQ(Seqs(*engine::MakeSqliteOutbox(path)), (std::vector<int64_t>{2, 3, 4}));
}

TEST_F(SqliteOutboxTest, StorageCatchesUpWithoutAnotherEventOnceItTakesWritesAgain) {
  auto outbox = engine::MakeSqliteOutbox(path);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  outbox->Append(Event(1), 1000);
  EXPECT_TRUE(outbox->Behind());
  EXPECT_FALSE(outbox->SaveIfBehind());
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(outbox->SaveIfBehind());
  EXPECT_FALSE(outbox->Behind());
  EXPECT_EQ(Seqs(*engine::MakeSqliteOutbox(path)), std::vector<int64_t>{1});
}

TEST_F(SqliteOutboxTest, RowsThatAreNotOneWellFormedEventAreDroppedAtOpenCountedAndLogged) {
  { engine::MakeSqliteOutbox(path)->Append(Event(1), 1000); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO analytics_outbox VALUES(2, ''), (3, 'x'), (4, x'00ff'), "
                         "(5, '{\"event\": \"e\", \"params\": {\"i\": 5}}')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  auto outbox = engine::MakeSqliteOutbox(path);
  EXPECT_EQ(Seqs(*outbox), (std::vector<int64_t>{1, 5}));
  EXPECT_EQ(outbox->Discarded(), 3);
  EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
  outbox->Append(Event(6), 1000);  // numbering goes on past the dropped rows
  EXPECT_EQ(Seqs(*outbox), (std::vector<int64_t>{1, 5, 6}));
  outbox.reset();
  auto reopened = engine::MakeSqliteOutbox(path);  // the file lost them too
  EXPECT_EQ(reopened->Discarded(), 0);
  EXPECT_EQ(Seqs(*reopened), (std::vector<int64_t>{1, 5, 6}));

  // And a client sends what is left instead of stopping on what was there.
  engine::AnalyticsClient client(std::move(reopened), nullptr);
  EXPECT_EQ(client.Outbox().Count(), 3u);
}

TEST_F(SqliteOutboxTest, TwoProgramsOnOneFileNeverShareASeqNorRemoveTheOthersEvents) {
  auto a = engine::MakeSqliteOutbox(path);
  auto b = engine::MakeSqliteOutbox(path);
  EXPECT_EQ(a->InstallId(), b->InstallId());
  a->Append(Event(1), 1000);
  b->Append(Event(2), 1000);
  a->Append(Event(3), 1000);
  b->Append(Event(4), 1000);
  EXPECT_EQ(Seqs(*a), (std::vector<int64_t>{1, 3}));
  EXPECT_EQ(Seqs(*b), (std::vector<int64_t>{2, 4}));
  a->Remove(1, 3);  // a delivered its batch
  a.reset();
  b.reset();
  auto reopened = engine::MakeSqliteOutbox(path);
  EXPECT_EQ(Seqs(*reopened), (std::vector<int64_t>{2, 4}));
  EXPECT_EQ(reopened->Oldest(1)[0].text, Event(2));
  EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
}

TEST_F(SqliteOutboxTest, TheInstallIdIsMadeOnceAndKept) {
  std::string id;
  { id = engine::MakeSqliteOutbox(path)->InstallId(); }
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(engine::MakeSqliteOutbox(path)->InstallId(), id);
  EXPECT_NE(engine::MakeMemoryOutbox()->InstallId(), id);
}

TEST_F(SqliteOutboxTest, AFolderThatDoesNotExistKeepsEventsInMemoryWithOneReport) {
  auto outbox = engine::MakeSqliteOutbox(dir.File("missing/progress.db"));
  outbox->Append(Event(1), 1000);
  outbox->Append(Event(2), 1000);
  EXPECT_EQ(outbox->Count(), 2u);
  EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
}

TEST(MemoryOutboxTest, TheClientKeepsTheNewestThousandAndCountsTheRest) {
  engine::AnalyticsClient client(engine::MakeMemoryOutbox(), nullptr);
  for (int i = 1; i <= 1003; ++i)
    client.Report({"e", {{"i", i}}});
  EXPECT_EQ(client.Outbox().Count(), 1000u);
  EXPECT_EQ(client.Outbox().Dropped(), 3);
  EXPECT_EQ(client.Outbox().Oldest(1)[0].seq, 4);
  const std::string text = client.Outbox().Oldest(1)[0].text;
  EXPECT_EQ(text.substr(text.find("\"event\"")), Event(4).substr(1));
}

TEST(MemoryOutboxTest, RemoveTakesOnlyTheRangeStillThere) {
  auto outbox = engine::MakeMemoryOutbox();
  for (int i = 1; i <= 6; ++i)
    outbox->Append(Event(i), 3);  // 4, 5, 6 are left
  outbox->Remove(2, 4);           // a batch of 2..4 was sent before 2 and 3 were dropped
  EXPECT_EQ(Seqs(*outbox), (std::vector<int64_t>{5, 6}));
  outbox->Remove(7, 9);
  EXPECT_EQ(Seqs(*outbox), (std::vector<int64_t>{5, 6}));
  EXPECT_EQ(outbox->Dropped(), 3);
  EXPECT_EQ(outbox->NextSeq(), 7);
}

}  // namespace
