// The process-wide store slot and the desktop's default store location.
// The location follows the XDG base directory rules: XDG_DATA_HOME only counts when absolute;
// without HOME the password database names the home folder.
#include "engine/store/ProgressStore.h"

#ifndef __EMSCRIPTEN__
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <pwd.h>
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
      const passwd* entry = getpwuid(getuid());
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
#endif

}  // namespace engine
