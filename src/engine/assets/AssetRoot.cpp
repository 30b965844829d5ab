/*
 * Picks the folder a program loads its assets from. ProgramAssetRootSearch gathers the inputs,
 * AssetRootCandidates turns them into an ordered list, and FindAssetRoot takes the first entry
 * that is a directory or reports what it tried. A folder named explicitly is the sole candidate,
 * so a wrong one ends in an error instead of a fallback.
 */
#include "engine/assets/AssetRoot.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

// The installed asset folder relative to the installed programs' folder, from the install layout
// (root CMakeLists.txt); the default is the usual <prefix>/bin and <prefix>/share.
#ifndef BRICKGUARD_INSTALLED_ASSETS
#define BRICKGUARD_INSTALLED_ASSETS "../share/brickguard/assets"
#endif

namespace engine {

namespace fs = std::filesystem;

std::vector<AssetRootCandidate> AssetRootCandidates(const AssetRootSearch& search) {
  if (!search.given.empty()) return {{search.given, "--assets"}};
  if (!search.environment.empty()) return {{search.environment, kAssetsVariable}};
  if (search.programDir.empty()) return {};
  const fs::path dir(search.programDir);
  // Normalising works on the text alone: with the default layout, /opt/game/bin gives
  // /opt/game/share/brickguard/assets.
  return {{(dir / "assets").lexically_normal().string(), "beside the program"},
          {(dir / BRICKGUARD_INSTALLED_ASSETS).lexically_normal().string(), "installed"}};
}

AssetRootResult FindAssetRoot(const AssetRootSearch& search) {
  const std::vector<AssetRootCandidate> candidates = AssetRootCandidates(search);
  AssetRootResult result;
  for (const AssetRootCandidate& c : candidates) {
    std::error_code ec;
    if (!fs::is_directory(c.path, ec)) continue;
    const fs::path canonical = fs::canonical(c.path, ec);
    // If the path cannot be made canonical, the folder is still used under the path it was found
    // by.
    result.root = ec ? c.path : canonical.string();
    return result;
  }
  if (candidates.empty()) {
    result.error =
        std::string("no asset folder: the program's own folder is unknown; give --assets DIR or set ") +
        kAssetsVariable;
    return result;
  }
  result.error = "no asset folder at ";
  for (size_t i = 0; i < candidates.size(); ++i) {
    // Two candidates read "A or B", three would read "A, B or C".
    if (i > 0) result.error += i + 1 == candidates.size() ? " or " : ", ";
    result.error += candidates[i].path + " (" + candidates[i].from + ")";
  }
  if (search.given.empty() && search.environment.empty())
    result.error += std::string("; give --assets DIR or set ") + kAssetsVariable;
  return result;
}

AssetRootSearch ProgramAssetRootSearch(std::string given) {
  AssetRootSearch search;
  search.given = std::move(given);
  if (const char* env = std::getenv(kAssetsVariable)) search.environment = env;
#ifndef __EMSCRIPTEN__
  std::error_code ec;
  // On Linux this link names the running executable. Where it cannot be read, programDir stays
  // empty and only an explicit folder can be found.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) search.programDir = exe.parent_path().string();
#endif
  return search;
}

}  // namespace engine
