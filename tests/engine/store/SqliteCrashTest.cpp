// Kills a writing process at random moments and checks that the file always holds a value that was
// written, never older than the last write whose SetInt had returned; keys written in one Update are
// found all at the new value or all at the old one.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/store/ProgressStore.h"
#include "engine/store/StoreTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxKillDelayUs = 5000;

// What the writer changes each step: one key on its own, or several in one Update (a purchase's
// money and level, a wave's end's wave and count), all to the same value.
struct WriteCase {
  const char* name;
  std::vector<const char*> keys;
  int rounds;
  bool killWhileWriting;  // wait until the store is open, so every kill lands among the writes
};

// Lives in memory shared with the child, so it survives the child's death.
struct ChildReport {
  std::atomic<int32_t> lastReturned;  // the last value whose SetInt had returned
  std::atomic<int32_t> opened;
  std::atomic<int64_t> writes;
  std::atomic<int64_t> setIntNanos;
  std::atomic<int64_t> maxSetIntNanos;
};
// A lock behind an atomic would be private to each process, and a killed child could leave it
// held; lock-free operations avoid both problems.
static_assert(std::atomic<int32_t>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free);

[[noreturn]] void RunWriter(const std::string& path, const WriteCase& writes, int32_t expectedStart,
                            ChildReport& report) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  auto store = engine::MakeSqliteStore(path);
  int32_t value = store->GetInt(writes.keys.front(), 0);
  if (value != expectedStart) _exit(3);
  report.opened.store(1);
  const auto deadline = Clock::now() + std::chrono::seconds(10);  // never outlive a stuck parent
  while (Clock::now() < deadline) {
    ++value;
    const auto start = Clock::now();
    if (writes.keys.size() == 1) {
      store->SetInt(writes.keys.front(), value);
    } else {
      const engine::ProgressStore::Update update(*store);
      for (const char* key : writes.keys)
        store->SetInt(key, value);
    }
    const int64_t nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    report.lastReturned.store(value);
    report.writes.fetch_add(1);
    report.setIntNanos.fetch_add(nanos);
    if (nanos > report.maxSetIntNanos.load()) report.maxSetIntNanos.store(nanos);
  }
  _exit(2);
}

class SqliteCrashTest : public testing::TestWithParam<WriteCase> {};

TEST_P(SqliteCrashTest, KilledWriterLeavesTheLastReturnedValueOrTheOneInFlight) {
  const WriteCase& writeCase = GetParam();
  const int rounds = writeCase.rounds;
  storetest::TempDir dir;
  storetest::LogCapture log;
  const std::string path = dir.File("progress.db");
  void* memory =
      mmap(nullptr, sizeof(ChildReport), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  auto* report = new (memory) ChildReport{};

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> killDelayUs(0, kMaxKillDelayUs);
  int32_t saved = 0;
  int killedWhileOpening = 0;
  int inFlightValueSaved = 0;
  const auto testStart = Clock::now();

  for (int round = 0; round < rounds; ++round) {
    report->lastReturned.store(saved);
    report->opened.store(0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunWriter(path, writeCase, saved, *report);
    const auto openDeadline = Clock::now() + std::chrono::seconds(5);
    while (writeCase.killWhileWriting && report->opened.load() == 0 && Clock::now() < openDeadline)
      std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::microseconds(killDelayUs(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status) << " in round " << round;

    const int32_t lastReturned = report->lastReturned.load();
    if (report->opened.load() == 0) ++killedWhileOpening;
    auto reopened = engine::MakeSqliteStore(path);
    const int32_t found = reopened->GetInt(writeCase.keys.front(), 0);
    for (const char* key : writeCase.keys)
      ASSERT_EQ(reopened->GetInt(key, 0), found)
          << key << " torn from " << writeCase.keys.front() << " in round " << round << ", seed " << seed;
    reopened.reset();
    ASSERT_GE(found, lastReturned) << "round " << round << ", seed " << seed;
    ASSERT_LE(found, lastReturned + 1) << "round " << round << ", seed " << seed;
    if (found == lastReturned + 1) ++inFlightValueSaved;
    saved = found;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - testStart).count();
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
  EXPECT_GT(saved, 0);

  const int64_t writes = report->writes.load();
  std::printf(
      "[crash %s] %d rounds in %.2f s (seed %u, kill after 0-%d us): %d killed while opening, %d with the "
      "value "
      "in "
      "flight already saved; %lld writes returned, SetInt mean %.3f ms, max %.3f ms; final value %d\n",
      writeCase.name, rounds, seconds, seed, kMaxKillDelayUs, killedWhileOpening, inFlightValueSaved,
      static_cast<long long>(writes),
      writes > 0 ? static_cast<double>(report->setIntNanos.load()) / static_cast<double>(writes) / 1e6 : 0.0,
      static_cast<double>(report->maxSetIntNanos.load()) / 1e6, saved);
  report->~ChildReport();
  munmap(memory, sizeof(ChildReport));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, SqliteCrashTest,
    testing::Values(WriteCase{"OneKey", {"CurrentMoney"}, 500, false},
                    WriteCase{"PurchaseInOneUpdate", {"CurrentMoney", "UpgradeValueId_3"}, 300, true},
                    WriteCase{"WaveEndInOneUpdate", {"CurrentWave", "MaxLevelCompliete"}, 300, true}),
    [](const testing::TestParamInfo<WriteCase>& p) { return std::string(p.param.name); });

}  // namespace
