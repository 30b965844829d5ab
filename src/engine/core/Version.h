// The game's version: CMake's project version, the one number the programs' --version, the settings
// window and the packages show.
#pragma once

#include <string_view>

namespace engine {

/// "MAJOR.MINOR.PATCH".
std::string_view BuildVersion();

}  // namespace engine
