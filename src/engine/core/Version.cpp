#include "engine/core/Version.h"

// Only this file is compiled with the number (CMakeLists.txt), so a new version rebuilds one file.
#ifndef BRICKGUARD_VERSION
#error "BRICKGUARD_VERSION is set by the build (the project version)"
#endif

namespace engine {

const char* Version() { return BRICKGUARD_VERSION; }

}  // namespace engine
