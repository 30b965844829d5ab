// The process-wide store slot and the desktop's default store location.
// The location follows the XDG base directory rules: XDG_DATA_HOME only counts when absolute;
// without HOME the password database names the home folder.
#include "engine/store/ProgressStore.h"

#ifndef __EMSCRIPTEN__
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/core/Log.h"
#endif

namespace engine {

ProgressStore::~ProgressStore() = default;

namespace {

std::unique_ptr<ProgressStore>& StoreSlot() {
  static std::unique_ptr<ProgressStore> store;
  return store;
}

}  // namespace

ProgressStore& Store() {
  std::unique_ptr<ProgressStore>& slot = StoreSlot();
  if (!slot) slot = MakeMemoryStore();
  return *slot;
}

void SetStore(std::unique_ptr<ProgressStore> store) {
  StoreSlot() = store ? std::move(store) : MakeMemoryStore();
}

#ifndef __EMSCRIPTEN__
std::string DefaultStorePath() {
  namespace fs = std::filesystem;
  fs::path dataHome;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && fs::path(xdg).is_absolute()) {
    dataHome = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
      // Start-up, before any other thread of the program.
      const passwd* entry = getpwuid(getuid());  // NOLINT(concurrency-mt-unsafe)
      home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    // With no home at all the store lands in the working folder rather than nowhere.
    dataHome = fs::path(home != nullptr ? home : ".") / ".local" / "share";
  }
  const fs::path folder = dataHome / "brickguard";
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) LogError("cannot create the progress folder '" + folder.string() + "': " + error.message());
  return (folder / "progress.db").string();
}

// flock, not fcntl: SQLite's own locks on the store are fcntl locks, which every close of any
// descriptor of the file would drop. The lock file is never removed (removing it would let two
// processes hold locks on two different files of that name).
StoreFileLock::Result StoreFileLock::Acquire(const std::string& path, std::unique_ptr<StoreFileLock>& lock,
                                             std::string& error) {
  lock.reset();
  const std::string lockPath = path + ".lock";
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A lock file left by another user or in a read-only folder still takes a lock.
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error =
        "cannot open '" + lockPath + "': " + std::strerror(errno);  // NOLINT(concurrency-mt-unsafe): start-up
    return Result::Unavailable;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    close(fd);
    if (code == EWOULDBLOCK) return Result::InUse;
    error =
        "cannot lock '" + lockPath + "': " + std::strerror(code);  // NOLINT(concurrency-mt-unsafe): start-up
    return Result::Unavailable;
  }
  lock.reset(new StoreFileLock(fd));
  return Result::Locked;
}

StoreFileLock::~StoreFileLock() { close(m_fd); }
#endif

}  // namespace engine
