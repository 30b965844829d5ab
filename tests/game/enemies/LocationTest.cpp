// The scenery's three looks: which look a stored wave gets at start on the main map, and what a
// change does to the ground's material list and the decoration sets.
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"
#include "game/enemies/SelectLocationSystem.h"
#include "game/frame/SavedKeys.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace Client;
using testsupport::RuleHarness;

namespace {

// Checks the rule that turns a wave number into one of three looks, at two levels. The first test
// loads the main scene with a wave already in the store and reads the result off the ground and
// the decoration objects. The others call SelectLocationSystem directly, on bare wave numbers or
// on a small component built by hand. Materials are compared by name throughout, slot by slot.
class LocationTest : public testsupport::GameTest {};

engine::AssetRef<engine::Material> Named(const std::string& name) {
  return engine::AssetRef<engine::Material>(std::make_shared<engine::Material>(), name);
}

// An empty slot becomes "-" instead of being skipped, so an index in the result is still the
// renderer's slot number.
std::vector<std::string> SlotNames(const engine::MeshRenderer& renderer) {
  std::vector<std::string> names;
  for (const auto& m : renderer.Materials())
    names.push_back(m ? m.Name() : "-");
  return names;
}

TEST_F(LocationTest, TheStoredWaveChoosesTheLookAtStart) {
  const std::string grass = "materials/Grass", desert = "materials/GrassDesert", snow = "materials/GrassSnow";
  struct Case {
    int stored;
    int look;
    // Refers to one of the three strings above, which outlive the array.
    const std::string& ground;
  };
  // The cases sit on both sides of each change: 9 and 10, 19 and 20, 29 and 30. At 30 the looks
  // start over with the first.
  const Case cases[] = {{1, 0, grass},
                        {9, 0, grass},
                        {10, 1, desert},
                        {19, 1, desert},
                        {20, 2, snow},
                        {29, 2, snow},
                        {30, 0, grass},
                        {25, 2, snow},
                        {0, 0, grass},
                        {-15, 0, grass},
                        {std::numeric_limits<int>::min(), 0, grass}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // A new store for each case keeps values saved by the previous run out of this one. The wave
    // must be written before the first step, since the look is chosen at start.
    engine::SetStore(engine::MakeMemoryStore());
    engine::Store().SetInt(kCurrentWaveKey, c.stored);
    auto game = RuleHarness::FromFile("scenes/main.scene.json");
    game->Step();
    const auto& ground = *game->Object("Ground").GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(SlotNames(ground), (std::vector<std::string>{"materials/Outside", "materials/Path", c.ground}));
    for (int j = 0; j < 3; ++j)
      EXPECT_EQ(game->Object("Decorations/Location" + std::to_string(j)).ActiveSelf(), j == c.look) << j;
    // The start's event is gone after the first pass; nothing changes the look again by itself.
    game->Step(5);
    EXPECT_EQ(SlotNames(ground)[2], c.ground);
  }
}

TEST_F(LocationTest, TheLookIndexStaysInsideTheLooksForEveryWave) {
  for (int wave :
       {std::numeric_limits<int>::min(), -31, -1, 0, 1, 39, 40, 99, std::numeric_limits<int>::max()}) {
    const int look = SelectLocationSystem::LookIndex(wave);
    EXPECT_GE(look, 0) << wave;
    EXPECT_LT(look, SelectLocationSystem::kLookCount) << wave;
  }
  // A wave below 1 is wave 1, the first look, also where a plain remainder would be another one.
  for (int wave : {0, -1, -10, -25, -31})
    EXPECT_EQ(SelectLocationSystem::LookIndex(wave), 0) << wave;
  // Looks last ten waves and repeat after thirty: 31 / 10 = 3 and 3 % 3 = 0, while 40 / 10 = 4 and
  // 4 % 3 = 1.
  EXPECT_EQ(SelectLocationSystem::LookIndex(31), 0);
  EXPECT_EQ(SelectLocationSystem::LookIndex(40), 1);
}

class LocationChangeTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ground = &scene.CreateObject("Ground").AddComponent<engine::MeshRenderer>();
    // Four sets against three materials, so one set is left without a look.
    for (int j = 0; j < 4; ++j) {
      sets.push_back(&scene.CreateObject("Set" + std::to_string(j)));
      location.DecoretionsObjects.push_back(sets.back());
    }
    location.Materials = {Named("L0"), Named("L1"), Named("L2")};
    location.LocationMeshRenderer = ground;
  }
  // Declared first and so destroyed last: the members below hold pointers into it.
  engine::Scene scene;
  engine::MeshRenderer* ground = nullptr;
  std::vector<engine::SceneObject*> sets;
  SelectLocationComponent location;
};

TEST_F(LocationChangeTest, OnlySlotTwoChangesAndOnlyTheLooksSetIsShown) {
  // Five materials put neighbours on both sides of slot 2, so a write to a wrong slot would show.
  ground->SetMaterials({Named("a"), Named("b"), Named("c"), Named("d"), Named("e")});
  SelectLocationSystem::ChangeLocation(location, 30);
  EXPECT_EQ(SlotNames(*ground), (std::vector<std::string>{"a", "b", "L0", "d", "e"}));
  SelectLocationSystem::ChangeLocation(location, 12);
  EXPECT_EQ(SlotNames(*ground), (std::vector<std::string>{"a", "b", "L1", "d", "e"}));
  // A fourth set has no look of its own: always hidden.
  const bool expected[] = {false, true, false, false};
  for (int j = 0; j < 4; ++j)
    EXPECT_EQ(sets[j]->ActiveSelf(), expected[j]) << j;
}

TEST_F(LocationChangeTest, AShortMaterialListIsPaddedAndMissingPartsAreErrors) {
  // Wave 25 writes slot 2 of a one-entry list, so the list grows to three and the skipped slot 1
  // stays empty.
  ground->SetMaterials({Named("a")});
  SelectLocationSystem::ChangeLocation(location, 25);
  EXPECT_EQ(SlotNames(*ground), (std::vector<std::string>{"a", "-", "L2"}));

  location.Materials.resize(2);  // no material for the third look
  EXPECT_THROW(SelectLocationSystem::ChangeLocation(location, 25), std::runtime_error);
  // Wave 15 needs index 1, which the shortened list still has: just the look being applied must
  // have its material.
  EXPECT_NO_THROW(SelectLocationSystem::ChangeLocation(location, 15));
  // The material for wave 15 was found a line earlier, so this error comes from the missing
  // renderer.
  location.LocationMeshRenderer = {};
  EXPECT_THROW(SelectLocationSystem::ChangeLocation(location, 15), std::runtime_error);
}

}  // namespace
