// One writer per store file (the progress and the analytics outbox in it), for both programs.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/store/ProgressStore.h"

namespace app {

/// Locks `store` (nothing for "memory"). Beside another instance: one line on stderr naming
/// `program` and kExitStoreInUse, or, with `memoryWhenInUse`, a warning, `store` set to "memory"
/// and `storeInUse` set. A lock that cannot be taken at all is logged and the store used without.
std::optional<int> LockStore(const char* program, std::string& store, bool memoryWhenInUse,
                             std::unique_ptr<engine::StoreFileLock>& lock, bool& storeInUse);

}  // namespace app
