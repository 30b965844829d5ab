// The program's version: CMake's project version, the one number every front end reports.
#pragma once

namespace engine {

/// "0.1.0": the project version the build was made from.
const char* Version();

}  // namespace engine
