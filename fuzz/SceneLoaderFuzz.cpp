// libFuzzer target: arbitrary bytes as a scene document. The loader must either load the scene or
// raise LoadError; anything else (a crash, a leak, another exception) is a bug.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/Json.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::SetLogToStderr(false);
    return true;
  }();
  (void)quiet;
  const engine::Json doc = engine::Json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return 0;
  try {
    auto scene = engine::LoadSceneJson(doc, "fuzz.json");
  } catch (const engine::LoadError&) {
  }
  return 0;
}
