// One writer per store file: a second instance of the game on the same store exits with its own code
// (or, when asked, plays on a memory store) and leaves the file to the first.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/assets/Json.h"
#include "engine/store/ProgressStore.h"
#include "support/HeadlessProgram.h"

using testsupport::RunHeadless;
using testsupport::TempFile;

namespace {

#ifdef BRICKGUARD_HEADLESS_BIN
// Starts the headless program on its own; the caller ends it with Stop.
pid_t StartHeadless(const std::vector<std::string>& args) {
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(BRICKGUARD_HEADLESS_BIN));
    for (const std::string& arg : args)
      argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::freopen("/dev/null", "w", stderr);
    execv(BRICKGUARD_HEADLESS_BIN, argv.data());
    _exit(127);
  }
  return child;
}

// Whether a process holds the store's lock now.
bool Held(const std::string& store) {
  std::unique_ptr<engine::StoreFileLock> lock;
  std::string error;
  return engine::StoreFileLock::Acquire(store, lock, error) == engine::StoreFileLock::Result::InUse;
}

TEST(StoreLock, ASecondInstanceExitsWithItsCodeOrPlaysOnMemoryWhenAsked) {
  const std::string store = TempFile("progress.db");
  const std::string dump = TempFile("dump.json");
  std::filesystem::remove(store);
  const pid_t first = StartHeadless({"--store", store, "--seconds", "3600", "--set-key", "CurrentMoney=5"});
  ASSERT_GT(first, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!Held(store) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(Held(store)) << "the first instance never took the lock";

  std::string err;
  EXPECT_EQ(RunHeadless("--frames 3 --store " + store + " --set-key CurrentMoney=99", &err), 4);
  EXPECT_EQ(err, "brickguard-headless: " + store + ": in use by another instance of the game\n");

  EXPECT_EQ(RunHeadless("--frames 3 --store " + store + " --store-in-use memory --set-key CurrentMoney=99 " +
                            "--dump-state " + dump,
                        &err),
            0)
      << err;
  EXPECT_EQ(engine::ReadJsonFile(dump)["store"]["CurrentMoney"].get<int>(), 99);

  kill(first, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, 0), first);
  // The system drops the lock of a killed holder; the file holds only the first instance's writes.
  EXPECT_FALSE(Held(store));
  EXPECT_EQ(engine::MakeSqliteStore(store)->GetInt("CurrentMoney", 0), 5);
  std::filesystem::remove(store);
  for (const char* side : {".lock", "-wal", "-shm"})
    std::filesystem::remove(store + side);
}
#endif

}  // namespace
