// A small map for the upgrade rules: the money counter, the character, one pad of every stat kind,
// two brick fields, a sell point, two walls sharing one wall pad, a turret with its two records and
// pad, and the turret window. Everything the upgrades read or change is there; the rules that own
// those stats elsewhere are not, so the tests read the stats themselves.
#pragma once

#include <string>

#include "engine/assets/Json.h"
#include "engine/math/Types.h"
#include "support/SceneBuilder.h"

namespace upgradetest {

using engine::Json;

using testsupport::scene::Authored;
using testsupport::scene::Label;
using testsupport::scene::Obj;
using testsupport::scene::Rect;
using testsupport::scene::WorldLabel;

// The button calls the named method on the object at Canvas/TurretUpgrade, which carries
// WeaponUpgradeInstance, not on the window the button sits in. The method name must therefore be
// one that component answers to.
inline Json TurretButton(const std::string& name, const std::string& method) {
  return testsupport::scene::Button(name, "Canvas/TurretUpgrade", method);
}

/// Pads stand in a row along x, five units apart, from x = 0; the character waits away from them.
inline engine::Vec3 PadPosition(int index) { return {5.0f * static_cast<float>(index), 0.0f, 0.0f}; }
// Also the character's starting place. At z = -30 it lies far outside the pads' triggers, which
// reach 1.3 units either side of z = 0, so no test begins with the character on a pad.
inline const engine::Vec3 kAway{0.0f, 0.0f, -30.0f};

/// A stat pad: its record (first price 10, factor 1.5, up to level 5), kind tag, mask and price label.
inline Json Pad(const std::string& name, int index, int id, const Json& target, const char* tag) {
  // The absolute paths resolve only when the pad is placed under Pads by the same name. The id
  // picks the saved level, as UpgradeValueId_3 for id 3. The trigger is 2.6 wide on a spacing of
  // 5, so neighbouring pads leave a gap of 2.4 and a pad's centre lies in that pad's trigger
  // alone.
  Json comps = Json::array({
      {{"type", "BoxCollider"}, {"size", {2.6, 2, 2.6}}, {"center", {0, 1, 0}}, {"isTrigger", true}},
      {{"type", "ConvertToEntity"}},
      {{"type", "EntityBinding"}},
      {{"type", "UpgradeComponentProvider"},
       {"UpgradeId", id},
       {"entityToUpgrade", target},
       {"CostText", "Pads/" + name + "/Cost"},
       {"MaxLevel", 5},
       {"CurrentCost", 10},
       {"MultipleCost", 1.5}},
      {{"type", "UpgradeZoneView"},
       {"intervalUpgrade", 2.0},
       {"upgradeMaskZone", "Pads/" + name + "/Mask"},
       {"purchaseIcon", "Pads/" + name + "/Icon"}},
  });
  // A null tag makes a pad with no kind of its own: the wall pad is one, and the walls name it
  // through their UpgradeEntity instead. A null target, as on the kill pad, is written out as JSON
  // null.
  if (tag != nullptr) comps.push_back({{"type", tag}});
  const engine::Vec3 p = PadPosition(index);
  return Obj(
      name, comps,
      Json::array(
          {Obj("Mask", Json::array({{{"type", "Image"}, {"fillMethod", "Horizontal"}, {"fillAmount", 0}}})),
           Obj("Icon"), WorldLabel("Cost", "?")}),
      Json::array({p.x, p.y, p.z}));
}

inline Json Field(const std::string& name, float x) {
  Json bricks = Json::array();
  // Three plain children, fewer than the 3 by 4 the component asks for, are enough to show a
  // rebuild: it clears them, so a test can tell which field was rebuilt by counting what is left,
  // 0 against 3.
  for (int i = 0; i < 3; ++i)
    bricks.push_back(Obj("Brick"));
  return Obj(name,
             Json::array({{{"type", "ConvertToEntity"}},
                          {{"type", "EntityBinding"}},
                          {{"type", "BrickSpawnComponentProvider"},
                           {"Parent", "Fields/" + name + "/Bricks"},
                           {"BrickPrefab", "@FieldBrick"},
                           {"BrickInColumn", 3},
                           {"BricksInRow", 4},
                           {"offsetX", 1.0}}}),
             Json::array({Obj("Bricks", Json::array(), bricks)}), Json::array({x, 0, 20}));
}

// The label is the name of a text under Canvas. Both walls name the same Pads/Wall record, though
// that pad's own target is Walls/Wall0, so one purchase raises both. Health starts at 40 of 100,
// so a step of 10 shows in both numbers as 50/110. Parent is the wall itself, which also holds
// Icon and Body.
inline Json Wall(const std::string& name, const std::string& label) {
  return Obj(
      name,
      Json::array({{{"type", "ConvertToEntity"}},
                   {{"type", "EntityBinding"}},
                   {{"type", "WallHealthComponentProvider"},
                    {"UpgradeEntity", "Pads/Wall"},
                    {"HealthText", "Canvas/" + label},
                    {"IconFixEffect", "Walls/" + name + "/Icon"},
                    {"WallCollider", "Walls/" + name + "/Body"},
                    {"MaxHealth", 100},
                    {"CurrentHealth", 40}},
                   {{"type", "WallGenerationComponentProvider"},
                    {"ColumnCount", 3},
                    {"BricksInRow", 5},
                    {"BrickPrefab", "@WallBrick"},
                    {"FlyBrick", "@WallBrickBurst"},
                    {"Parent", "Walls/" + name},
                    {"offsetVector", {0, 1, 0}}}}),
      Json::array({Obj("Icon"), Obj("Body", Json::array({{{"type", "BoxCollider"}, {"size", {5, 2, 1}}}}))}));
}

// An upgrade record without a trigger or zone view: it is bought from the turret window. Its
// target is the top-level Turret, not the pad of that name under Pads. From 40 with a factor of
// 1.5 the prices run 40, 60, 90. A speed record that goes up to level 5 needs six entries, 0 to 5,
// in the shared step table, or the scene is refused at load.
inline Json Record(const std::string& name, int id, const char* tag, const std::string& valueLabel) {
  return Obj(name, Json::array({{{"type", "ConvertToEntity"}},
                                {{"type", "EntityBinding"}},
                                {{"type", "UpgradeComponentProvider"},
                                 {"UpgradeId", id},
                                 {"entityToUpgrade", "Turret"},
                                 {"UpgradeValueText", "Canvas/TurretUpgrade/Window/" + valueLabel},
                                 {"MaxLevel", 5},
                                 {"CurrentCost", 40},
                                 {"MultipleCost", 1.5}},
                                {{"type", tag}}}));
}

/// Saved ids: backpack 0, mining 1, field 0 → 2, field 1 → 3, money 4, kill 5, wall 6, turret damage
/// 10, turret speed 11. Pads by index: 0 backpack … 6 wall, 7 the turret pad.
inline Json Scene() {
  // The wall labels here are the ones the walls name by path, and the window's labels must
  // likewise match the paths given to WeaponUpgradeInstance and to the two records; renaming one
  // side alone breaks the link.
  Json canvas =
      Obj("Canvas", Json::array({{{"type", "Canvas"}}}),
          Json::array({testsupport::scene::Joystick(), Label("Money"), WorldLabel("Wall0Health"),
                       WorldLabel("Wall1Health"),
                       Obj("TurretUpgrade",
                           Json::array({Rect(),
                                        {{"type", "WeaponUpgradeInstance"},
                                         {"upgradeWindow", "Canvas/TurretUpgrade/Window"},
                                         {"GunIdText", "Canvas/TurretUpgrade/Window/Title"},
                                         {"DamageLevelText", "Canvas/TurretUpgrade/Window/DamageLevel"},
                                         {"SpeedLevelText", "Canvas/TurretUpgrade/Window/SpeedLevel"},
                                         {"DamageCostText", "Canvas/TurretUpgrade/Window/DamageCost"},
                                         {"SpeedCostText", "Canvas/TurretUpgrade/Window/SpeedCost"}}}),
                           Json::array({[] {
                             // Built in a lambda because the active flag is set on the finished
                             // object, while the result is needed in the middle of the list.
                             Json w = Obj(
                                 "Window", Json::array({Rect()}),
                                 Json::array({Label("Title"), Label("DamageLevel"), Label("DamageCost"),
                                              Label("DamageValue"), Label("SpeedLevel"), Label("SpeedCost"),
                                              Label("SpeedValue"), TurretButton("DamageBuy", "UpgradeAttack"),
                                              TurretButton("SpeedBuy", "UpgradeSpeed"),
                                              TurretButton("Close", "CloseWindow")}));
                             // The window stays hidden until ShowWeaponUpgrade opens it. The
                             // component sits on the parent, which is not switched off, so it can
                             // register at start while the window is still hidden.
                             w["active"] = false;
                             return w;
                           }()}))}));
  // This pad is written out rather than made by Pad, since it has no record, price or kind of its
  // own: it names the two records and the weapon number 3, which the window shows as TURRET 3.
  // Index 7 puts it at x = 35, next after the wall pad at 30.
  const engine::Vec3 turretPad = PadPosition(7);
  // The character must stay the fourth entry, as its tag is set by position below. The index given
  // to each pad must also agree with PadIndex in the fixture, or a test would stand the character
  // on a different pad.
  Json objects = Json::array({
      testsupport::scene::Spine(),
      canvas,
      Obj("MoneyCounter", testsupport::scene::MoneyCounterComponents("Canvas/Money")),
      Obj("Player",
          Json::array({{{"type", "RigidBody"}, {"useGravity", false}},
                       testsupport::scene::CharacterCapsule(),
                       {{"type", "Animator"}, {"controller", "anim/Player"}},
                       {{"type", "ConvertToEntity"}},
                       {{"type", "EntityBinding"}},
                       {{"type", "PlayerMoveComponentProvider"},
                        {"Transform", "Player"},
                        {"Rigidbody", "Player"},
                        {"Animator", "Player"},
                        {"JoystickMovement", "Canvas/Joystick"},
                        {"MoveSpeed", 6.0},
                        {"RotateSpeed", 12.0},
                        {"MiningSpeed", 1.0}},
                       {{"type", "PlayerBackpackProvider"}, {"MaxBricks", 10}}}),
          // The parts its animation clips move.
          Json::array({Obj("Body", Json::array(), Json::array({Obj("ArmL"), Obj("ArmR"), Obj("Head")})),
                       Obj("LegL"), Obj("LegR")}),
          Json::array({kAway.x, kAway.y, kAway.z})),
      Obj("Pads", Json::array(),
          Json::array({Pad("Backpack", 0, 0, "Player", "PlayerMaxStackTagProvider"),
                       Pad("Mining", 1, 1, "Player", "MiningSpeedTagProvider"),
                       Pad("Field0", 2, 2, "Fields/Field0", "BrickZoneTagProvider"),
                       Pad("Field1", 3, 3, "Fields/Field1", "BrickZoneTagProvider"),
                       Pad("Money", 4, 4, "SellPoint", "TradeMoneyCountTagProvider"),
                       Pad("Kill", 5, 5, nullptr, "KillMoneyCountTagProvider"),
                       Pad("Wall", 6, 6, "Walls/Wall0", nullptr),
                       Obj("Turret",
                           Json::array({{{"type", "BoxCollider"},
                                         {"size", {2.6, 2, 2.6}},
                                         {"center", {0, 1, 0}},
                                         {"isTrigger", true}},
                                        {{"type", "UpgradeZoneView"},
                                         {"isWeaponUpgrade", true},
                                         {"weaponID", 3},
                                         {"AttackEntity", "Records/Damage"},
                                         {"SpeedEntity", "Records/Speed"},
                                         {"upgradeMaskZone", "Pads/Turret/Mask"}}}),
                           Json::array({Obj("Mask", Json::array({{{"type", "Image"}, {"fillAmount", 0}}}))}),
                           Json::array({turretPad.x, turretPad.y, turretPad.z}))})),
      Obj("Fields", Json::array(), Json::array({Field("Field0", 0), Field("Field1", 10)})),
      Obj("SellPoint",
          Json::array({{{"type", "ConvertToEntity"}},
                       {{"type", "EntityBinding"}},
                       {{"type", "SellPointComponentProvider"},
                        {"MaxBricksForSale", 10},
                        {"MoneyForSale", 5},
                        {"BrickCountText", "SellPoint/Rate"},
                        {"sellPointPosition", "SellPoint"},
                        {"PointMove", testsupport::scene::SellSlotPaths(10)}}}),
          Json::array({WorldLabel("Rate"), testsupport::scene::SellSlots(10)}), Json::array({0, 0, 30})),
      Obj("Walls", Json::array(), Json::array({Wall("Wall0", "Wall0Health"), Wall("Wall1", "Wall1Health")})),
      Obj("Turret", Json::array({{{"type", "ConvertToEntity"}},
                                 {{"type", "EntityBinding"}},
                                 {{"type", "WeaponValueProvider"},
                                  {"Damage", 15},
                                  {"MaxDamage", 40},
                                  {"AttackSpeed", 0.8},
                                  {"MaxAttackSpeed", 0.55},
                                  {"WeaponValueConfig", "config/WeaponValueConfig"}}})),
      Obj("Records", Json::array(),
          Json::array({Record("Damage", 10, "AttackValueTagProvider", "DamageValue"),
                       Record("Speed", 11, "AttackSpeedValueTagProvider", "SpeedValue")})),
  });
  // Counting from 0: spine, canvas, money counter, character. An object put in ahead of the
  // character would move the tag to the wrong one without any error.
  objects[3]["tag"] = "Player";
  // Each call builds a fresh value, so a test can alter its copy, for example by setting an
  // entityToUpgrade to null, without affecting other tests.
  return Json{{"name", "upgrades"}, {"objects", objects}};
}

}  // namespace upgradetest
