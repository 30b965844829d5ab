// The example test of docs/architecture.md ("Where a new rule goes"), kept here so it compiles and
// runs; the second test keeps the page's copy the same as this one.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/math/Types.h"
#include "game/bricks/PlayerBackpackController.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

namespace {

// example begin
class MiningExampleTest : public testsupport::GameTest {};
TEST_F(MiningExampleTest, MiningFillsTheStack) {
  auto game = testsupport::RuleHarness::FromFile("scenes/main.scene.json");
  game->Step();
  // The deposit's near side, inside its mining zone.
  game->Place("Player", game->Object("OreDeposit").Node().Position() + engine::Vec3(0.0f, 0.0f, -2.2f));
  game->StepSeconds(12.0f);
  EXPECT_EQ(game->First<Client::PlayerBackpackController>().GetCurrentBricks(), 10);
  EXPECT_EQ(game->CountOf("Brick"), 10);
}
// example end

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines between the markers, without their indentation.
std::string Unindented(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    const size_t first = line.find_first_not_of(' ');
    out += first == std::string::npos ? "" : line.substr(first);
    out += '\n';
  }
  return out;
}

TEST(MiningExampleDoc, TheArchitecturePageShowsThisExample) {
  const std::string tests = BRICKGUARD_TEST_DATA_DIR "/..";
  const std::string source = Read(tests + "/game/bricks/MiningExampleTest.cpp");
  const std::string page = Read(tests + "/../docs/architecture.md");
  ASSERT_FALSE(source.empty());
  ASSERT_FALSE(page.empty());
  const std::string begin = "// example begin\n", end = "// example end";
  const size_t from = source.find(begin);
  const size_t to = source.find(end, from == std::string::npos ? 0 : from);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string example = Unindented(source.substr(from + begin.size(), to - from - begin.size()));
  EXPECT_NE(Unindented(page).find(example), std::string::npos)
      << "docs/architecture.md no longer shows the example as it stands in this file:\n"
      << example;
}

}  // namespace
