// The main map has no traps: no two places that act on the character (the sell zone, the repair
// zones, the pads, the mining zone, the rock's pickup zone, the brick fields at their top level)
// overlap or touch. Standing on one must never act on another; half a unit at least lies between any
// two of them on the ground.
#include <algorithm>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/ProgressStore.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using engine::Vec3;

namespace {

struct Area {
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  void Add(Vec3 p) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
  }
  // The distance between two areas on the ground (negative when they overlap).
  float Gap(const Area& o) const {
    return std::max(std::max(minX - o.maxX, o.minX - maxX), std::max(minZ - o.maxZ, o.minZ - maxZ));
  }
};

// The box's eight corners (local centre ± half size) in world space, onto the ground.
void AddBox(Area& area, const engine::SceneObject& object, Vec3 centre, Vec3 size) {
  const engine::Mat4& m = object.Node().LocalToWorld();
  for (int k = 0; k < 8; ++k) {
    const Vec3 corner = centre + 0.5f * size * Vec3((k & 1) ? 1 : -1, (k & 2) ? 1 : -1, (k & 4) ? 1 : -1);
    area.Add(Vec3(m * engine::Vec4(corner, 1.0f)));
  }
}

class MapZonesTest : public testsupport::GameTest {};

TEST_F(MapZonesTest, AnyTwoTriggerZonesLieHalfAUnitApart) {
  // Both brick fields at their top level (the biggest they grow).
  engine::Store().SetInt("UpgradeValueId_5", 3);
  engine::Store().SetInt("UpgradeValueId_6", 3);
  auto game = testsupport::RuleHarness::FromFile("scenes/main.scene.json");
  game->Step(2);

  std::map<std::string, Area> zones;
  for (const engine::BoxCollider* box : game->Scene().FindAll<engine::BoxCollider>()) {
    const engine::SceneObject& object = box->Object();
    if (!box->isTrigger || !object.ActiveInHierarchy() || object.Tag() == "SetAgroEnemy") continue;
    // A field's bricks are one zone with their field.
    std::string name = object.Path();
    if (object.TemplateName() == "FieldBrick") name = name.substr(0, name.find("/Bricks"));
    AddBox(zones[name], object, box->center, box->size);
  }
  for (const char* field : {"BrickFields/BrickField[0]", "BrickFields/BrickField[1]"}) {
    ASSERT_TRUE(zones.count(field)) << field << " has no bricks";
    AddBox(zones[field], game->Object(std::string(field) + "/Soil"), Vec3(0.0f), Vec3(1.0f));
  }
  ASSERT_GE(zones.size(), 20u) << "the sell zone, 4 repair zones, 11 pads, the ore, the rock and 2 fields";

  for (auto a = zones.begin(); a != zones.end(); ++a)
    for (auto b = std::next(a); b != zones.end(); ++b)
      EXPECT_GE(a->second.Gap(b->second), 0.5f) << a->first << " and " << b->first;
}

}  // namespace
