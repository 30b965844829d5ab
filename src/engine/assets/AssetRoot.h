// Where a program finds its asset folder. A folder given on the command line (--assets DIR) or in
// the environment (BRICKGUARD_ASSETS) is the only one tried; otherwise the folder beside the program
// (<program dir>/assets: the build tree, or an unpacked folder) and then the installed one
// (<prefix>/bin/../share/brickguard/assets). Nothing about the machine that built it is compiled in,
// so a package or a copied build finds its own assets wherever it lands.
#pragma once

#include <string>
#include <vector>

namespace engine {

/// The environment variable that names an asset folder for development.
inline constexpr const char* kAssetsVariable = "BRICKGUARD_ASSETS";

struct AssetRootSearch {
  std::string given;        ///< --assets DIR; empty: not given
  std::string environment;  ///< the variable's value; empty: unset
  std::string programDir;   ///< the running program's folder; empty: unknown
};

struct AssetRootCandidate {
  std::string path;
  std::string from;  ///< "--assets", "BRICKGUARD_ASSETS", "beside the program", "installed"
};

/// The folders tried, in order.
std::vector<AssetRootCandidate> AssetRootCandidates(const AssetRootSearch& search);

struct AssetRootResult {
  std::string root;   ///< the first candidate that is a folder, made canonical; empty: none was
  std::string error;  ///< when none was: what was tried, in one line
};
AssetRootResult FindAssetRoot(const AssetRootSearch& search);

/// The search a program makes: `given`, the environment variable and the program's own folder.
AssetRootSearch ProgramAssetRootSearch(std::string given = {});

}  // namespace engine
