// The memory backend: the shared cache with nothing behind it, so every write "succeeds".
#include "engine/store/CachedProgressStore.h"

namespace engine {
namespace {

class MemoryProgressStore final : public CachedProgressStore {
 public:
  MemoryProgressStore() : CachedProgressStore("memory progress store") {}

 protected:
  bool Persist(const Entries&, std::string&) override { return true; }
};

}  // namespace

std::unique_ptr<ProgressStore> MakeMemoryStore() { return std::make_unique<MemoryProgressStore>(); }

}  // namespace engine
