// Where the programs find their assets: a folder given by option or variable is the only one tried;
// otherwise beside the program, then the installed one; the root is canonical.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AssetRoot.h"
#include "engine/store/StoreTestSupport.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each case rebuilds one folder tree, runs one search over it, and checks the root together with
// the error text. The dev folder is made once and missing is never made, so they stand for a good
// and a bad given folder in every case.
TEST(AssetRoot, GivenThenVariableThenBesideThenInstalled) {
  storetest::TempDir tmp;
  const fs::path prefix = tmp.Path() / "prefix";
  const std::string bin = (prefix / "bin").string();
  const std::string beside = (prefix / "bin" / "assets").string();
  const std::string installed = (prefix / "share" / "brickguard" / "assets").string();
  const std::string dev = tmp.File("dev");
  const std::string missing = tmp.File("missing");
  fs::create_directories(dev);
  fs::create_directory_symlink(dev, tmp.File("link"));

  struct Case {
    const char* name;
    // Filled in the order option, variable, program folder; an empty string means that one was not
    // given.
    AssetRootSearch search;
    bool withBeside, withInstalled;
    std::string root;                 // empty: none found
    std::vector<std::string> saying;  // the error names these
  };
  const Case cases[] = {
      {"the option wins", {dev, missing, bin}, true, true, dev, {}},
      {"a missing option is not passed over", {missing, dev, bin}, true, true, "", {missing + " (--assets)"}},
      {"the variable without the option", {"", dev, bin}, true, true, dev, {}},
      {"a missing variable is not passed over",
       {"", missing, bin},
       true,
       true,
       "",
       {missing + " (BRICKGUARD_ASSETS)"}},
      {"beside the program before installed", {"", "", bin}, true, true, beside, {}},
      {"installed when there is none beside", {"", "", bin}, false, true, installed, {}},
      {"neither: both places and the ways to give one",
       {"", "", bin},
       false,
       false,
       "",
       {beside + " (beside the program)", installed + " (installed)", "--assets DIR", "BRICKGUARD_ASSETS"}},
      {"no program folder", {"", "", ""}, true, true, "", {"--assets DIR"}},
      {"a link is followed", {tmp.File("link"), "", bin}, false, false, dev, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share prefix, so folders left by the previous case would change the result:
    // "installed when there is none beside" follows a case that created beside.
    fs::remove_all(prefix);
    // Made even when neither assets folder is wanted, so the program folder exists and only its
    // assets are absent.
    fs::create_directories(bin);
    if (c.withBeside) fs::create_directories(beside);
    if (c.withInstalled) fs::create_directories(installed);
    const AssetRootResult found = FindAssetRoot(c.search);
    // canonical throws on a path that does not exist, so it runs only when a root is expected. It
    // also resolves links in the temporary path itself, and for the link case the expected root is
    // dev, not link.
    EXPECT_EQ(found.root, c.root.empty() ? "" : fs::canonical(c.root).string());
    // Exactly one of root and error is filled: a found root comes with an empty error, and a
    // failure must explain itself.
    EXPECT_EQ(found.error.empty(), !c.root.empty()) << found.error;
    for (const std::string& part : c.saying)
      EXPECT_NE(found.error.find(part), std::string::npos) << found.error;
  }
}

}  // namespace
