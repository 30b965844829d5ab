#include "engine/core/Version.h"

// Set on this file alone by the build (root CMakeLists.txt), so a new version recompiles one file.
#ifndef BRICKGUARD_VERSION
#error "BRICKGUARD_VERSION is set by the build"
#endif

namespace engine {

std::string_view BuildVersion() { return BRICKGUARD_VERSION; }

}  // namespace engine
