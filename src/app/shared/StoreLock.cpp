/*
 * Turns the outcome of locking a store file into an exit code to stop with, or nullopt to carry
 * on, switching the caller's store to memory if allowed.
 */
#include "app/shared/StoreLock.h"

#include <cstdio>

#include "app/shared/CommandLine.h"
#include "engine/core/Log.h"

namespace app {

std::optional<int> LockStore(const char* program, std::string& store, bool memoryWhenInUse,
                             std::unique_ptr<engine::StoreFileLock>& lock, bool& storeInUse) {
  // A memory store has no file to lock, so `lock` and `storeInUse` stay as passed in.
  if (store == "memory") return std::nullopt;
  std::string why;
  switch (engine::StoreFileLock::Acquire(store, lock, why)) {
    case engine::StoreFileLock::Result::Locked:
      break;
    case engine::StoreFileLock::Result::InUse:
      if (!memoryWhenInUse) {
        std::fprintf(stderr, "%s: %s: in use by another instance of the game\n", program, store.c_str());
        return kExitStoreInUse;
      }
      // Logged before `store` is overwritten, so the warning names the file.
      engine::LogWarning(store + ": in use by another instance of the game; playing on a memory store");
      store = "memory";
      storeInUse = true;
      break;
    case engine::StoreFileLock::Result::Unavailable:
      engine::LogWarning(why + "; the store is used without a lock");
      break;
  }
  return std::nullopt;
}

}  // namespace app
