// Firing and bullets in a small scene with the real bullet template, pipeline and physics: one
// turret, a target standing still (an enemy record without walking, so its hits stay pending and
// can be read), and whatever each case adds.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/scene/SceneObject.h"
#include "game/enemies/EnemyComponent.h"
#include "game/enemies/EnemyHits.h"
#include "game/frame/CooldownComponent.h"
#include "game/frame/EntityBinding.h"
#include "game/turrets/BulletMoveComponent.h"
#include "game/turrets/WeaponRotationComponent.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace Client;

namespace {

// Builds a one-turret scene as JSON and follows its shots frame by frame, from the cooldown
// through the homing bullet to the hit count on the target and the tracer that outlives the
// bullet. Each test picks the target distance, which sets the flight time, and the interval in
// seconds, where 10 leaves room for a single shot. The extra text is pasted inside the objects
// array after the target, so it must begin with a comma. The first step already fires, because the
// cooldown starts at 0.
std::string Scene(float targetZ, float attackSpeed, const std::string& prefab = "@Bullet",
                  const std::string& extra = "") {
  return R"({"objects": [
  {"name": "Game", "id": "game", "components": [
    {"type": "EcsStartup", "configuration": "config/StaticData", "sceneData": "game"}, {"type": "SceneData"}]},
  {"name": "Bullets"},
  {"name": "Container", "components": [{"type": "ConvertToEntity"}, {"type": "EnemyContainerComponentProvider"}]},
  {"name": "Turret", "components": [{"type": "ConvertToEntity"}, {"type": "EntityBinding"},
    {"type": "WeaponRotationComponentProvider", "TowerTransform": "Turret/Tower", "WallTransform": "Turret",
     "MaxDistanceToAttack": 500, "AllTargets": ["Target"]},
    {"type": "WeaponAttackComponentProvider", "BulletPrefab": ")" +
         prefab + R"(", "SpawnBulletPoint": "Turret/Tower/Muzzle",
     "BulletsParent": "Bullets", "FireParticle": "Turret/Tower/Muzzle"},
    {"type": "CooldownComponentProvider", "CurrentValue": 0},
    {"type": "WeaponValueProvider", "Damage": 7, "AttackSpeed": )" +
         std::to_string(attackSpeed) + R"(}],
   "children": [{"name": "Tower", "children": [{"name": "Muzzle", "position": [0, 0, 1],
     "components": [{"type": "ParticleEffect"}]}]}]},
  {"name": "Target", "position": [0, 0, )" +
         std::to_string(targetZ) + R"(], "components": [
    {"type": "RigidBody", "useGravity": false},
    {"type": "CapsuleCollider", "radius": 0.4, "height": 1.9, "center": [0, 0, 0], "direction": 1},
    {"type": "ConvertToEntity"}, {"type": "EntityBinding"}, {"type": "EnemyProvider", "MaxHealth": 100}]})" +
         extra + "]}";
}

class FiringTest : public testsupport::GameTest {
 protected:
  ecs::Entity TargetEntity(testsupport::RuleHarness& game) {
    return game.Object("Target").GetComponent<EntityBinding>()->GetEntity();
  }
  // The hits component exists only once something has hit, so its absence counts as zero.
  int Hits(testsupport::RuleHarness& game) {
    const auto* hits = game.World().TryGet<EnemyHitsComponent>(TargetEntity(game));
    return hits != nullptr ? hits->Count : 0;
  }
  // Searches the whole scene because the tracer has no parent to look under. Objects already
  // marked destroyed may still be listed, so they are skipped.
  engine::SceneObject* Tracer(testsupport::RuleHarness& game) {
    for (engine::SceneObject* o : game.Scene().AllObjects())
      if (o->Name() == "Tracer" && !o->IsDestroyed()) return o;
    return nullptr;
  }
};

TEST_F(FiringTest, ShotsComeOnTheIntervalAndEachHitCarriesItsTurretsDamage) {
  auto game = testsupport::RuleHarness::FromJson(Scene(12.0f, 0.5f));
  game->Step();  // the first shot, at once
  // -1 means no hit seen yet, so the first one sets the starting point without being measured as a
  // gap.
  int last = -1, shots = 0;
  for (int frame = 1; frame < 300; ++frame) {
    const int before = Hits(*game);
    game->Step();
    if (Hits(*game) == before) continue;
    // Two hits in one frame would mean bunched shots, and the gaps measured below would then mean
    // nothing.
    ASSERT_EQ(Hits(*game), before + 1) << "frame " << frame;
    if (last >= 0) {
      // Half a second is 30 frames at 60 a second; one more is allowed for rounding in the
      // countdown.
      EXPECT_GE(frame - last, 30) << "frame " << frame;
      EXPECT_LE(frame - last, 31) << "frame " << frame;
    }
    last = frame;
    ++shots;
  }
  // 300 frames at 30 or 31 apart give nine or ten hits, so a turret that stops early fails here.
  EXPECT_GE(shots, 9);
  const ecs::Entity turret = game->Object("Turret").GetComponent<EntityBinding>()->GetEntity();
  // Pending damage adds up hit by hit: nine hits of 7 make 63.
  EXPECT_EQ(game->World().Get<EnemyHitsComponent>(TargetEntity(*game)).Damage, 7 * shots);
  EXPECT_EQ(game->World().Get<EnemyComponent>(TargetEntity(*game)).Weapon, turret);
  EXPECT_EQ(game->Count<BulletMoveComponent>(), 0);
  EXPECT_EQ(engine::RuntimeErrorCount(), 0);
}

TEST_F(FiringTest, ALongFrameDoesNotBunchShots) {
  // 0.5 s at 0.2 s frames: 0.3, 0.1, -0.1 and fire. Carrying the -0.1 over would fire every other
  // frame after the first gap.
  auto game = testsupport::RuleHarness::FromJson(Scene(12.0f, 0.5f));
  game->SetDt(0.2f);
  game->Step();
  // Held by reference across the steps, so the loop reads the live value.
  auto& cooldown =
      game->World().GetQuery<CooldownComponent, WeaponRotationComponent>().Get<CooldownComponent>(0);
  std::vector<int> fired;
  for (int frame = 1; frame < 20; ++frame) {
    const float before = cooldown.CurrentValue;
    game->Step();
    // The countdown only falls between shots, so a rise means it was refilled by firing.
    if (cooldown.CurrentValue > before) fired.push_back(frame);
  }
  // Shots are due at frames 3, 6, 9 and so on up to 18. Without a minimum, an empty list would
  // pass the loop below.
  ASSERT_GE(fired.size(), 4u);
  for (size_t k = 1; k < fired.size(); ++k)
    EXPECT_EQ(fired[k] - fired[k - 1], 3) << k;
}

TEST_F(FiringTest, TheBulletHomesThirtyUnitsAFrameAndTheTracerReachesTheTargetAFrameLater) {
  auto game = testsupport::RuleHarness::FromJson(Scene(101.0f, 10.0f));
  game->Step();  // fires: the muzzle is at z 1, the target 100 further
  ASSERT_EQ(game->Count<BulletMoveComponent>(), 1);
  const BulletMoveComponent& move = game->First<BulletMoveComponent>();
  engine::SceneNode* bullet = move.Transform.Get();
  ASSERT_NE(bullet, nullptr);
  // The bullet moves in the frame that fires it: 1 + 30 = 31.
  EXPECT_NEAR(bullet->Position().z, 31.0f, 1e-3f);
  ASSERT_NE(Tracer(*game), nullptr);
  EXPECT_NEAR(Tracer(*game)->Node().Position().z, 1.0f, 1e-3f);  // at the muzzle
  EXPECT_EQ(Tracer(*game)->Node().Parent(), nullptr);
  game->Step();
  // The tracer covers the whole 100 in one step while the bullet is only at 61, so the two are
  // checked separately.
  EXPECT_NEAR(Tracer(*game)->Node().Position().z, 101.0f, 1e-3f);
  EXPECT_NEAR(bullet->Position().z, 61.0f, 1e-3f);
  game->Step();
  EXPECT_NEAR(bullet->Position().z, 91.0f, 1e-3f);
  game->Step();
  // A full step from 91 would end at 121; the bullet stops at the target instead of overshooting.
  EXPECT_NEAR(bullet->Position().z, 101.0f, 1e-3f);  // the last 10 in one step
  game->Step();
  // The hit is read one frame after the bullet arrives.
  EXPECT_EQ(Hits(*game), 1);
  EXPECT_EQ(game->CountOf("Bullet"), 0);
  EXPECT_NE(Tracer(*game), nullptr);  // fading out
  game->StepSeconds(0.6f);
  EXPECT_EQ(Tracer(*game), nullptr);
}

TEST_F(FiringTest, ABulletPassesThroughOtherEnemies) {
  // The other enemy stands at z 31, exactly where the first step of 30 from the muzzle puts the
  // bullet, so the two really overlap and are not merely jumped past.
  auto game = testsupport::RuleHarness::FromJson(Scene(40.0f, 10.0f, "@Bullet", R"(,
  {"name": "Other", "position": [0, 0, 31], "components": [
    {"type": "RigidBody", "useGravity": false},
    {"type": "CapsuleCollider", "radius": 0.4, "height": 1.9, "center": [0, 0, 0], "direction": 1},
    {"type": "ConvertToEntity"}, {"type": "EntityBinding"}, {"type": "EnemyProvider", "MaxHealth": 100}]})"));
  game->Step(4);
  EXPECT_EQ(Hits(*game), 1);
  const ecs::Entity other = game->Object("Other").GetComponent<EntityBinding>()->GetEntity();
  // No component at all, which is stricter than a count of zero.
  EXPECT_FALSE(game->World().Has<EnemyHitsComponent>(other));
}

// Mends of the bullet's end: nothing of a bullet may stay behind for good.
TEST_F(FiringTest, ATargetWithoutAnEntityEndsTheBulletWithItsEntity) {
  auto game = testsupport::RuleHarness::FromJson(Scene(12.0f, 10.0f, "@Bullet", R"(,
  {"name": "Post", "position": [0, 0, 6], "components": [
    {"type": "RigidBody", "useGravity": false},
    {"type": "BoxCollider", "size": [1, 2, 1]}]})"));
  // The first shot goes to the normal target, 11 units from the muzzle and so within one step. It
  // is gone by the time the bullets are counted below.
  game->Step();
  // Aim at the post, which no entity stands for.
  game->First<WeaponRotationComponent>().AllTargets = {&game->Object("Post").Node()};
  game->First<WeaponRotationComponent>().Target = &game->Object("Post").Node();
  // The interval is 10 s, so without this the next step would not fire.
  game->World().GetQuery<CooldownComponent>().Get<CooldownComponent>(0).CurrentValue = 0.0f;
  game->Step();  // fires at the post
  ASSERT_EQ(game->Count<BulletMoveComponent>(), 1);
  game->Step(3);
  EXPECT_EQ(game->Count<BulletMoveComponent>(), 0);
  EXPECT_EQ(game->CountOf("Bullet"), 0);
  EXPECT_FALSE(LogHas("2222"));
  game->StepSeconds(0.6f);
  EXPECT_EQ(Tracer(*game), nullptr);
}

TEST_F(FiringTest, ATargetThatVanishesInFlightTakesTheBulletAndLaterItsTracer) {
  auto game = testsupport::RuleHarness::FromJson(Scene(101.0f, 10.0f));
  game->Step();  // fired, 70 to go
  engine::SceneObject& target = game->Object("Target");
  // Destroyed through its scene while the bullet is still flying, so the bullet must notice by
  // itself that its target is gone.
  target.GetScene()->Destroy(&target);
  game->Step(2);
  EXPECT_EQ(game->Count<BulletMoveComponent>(), 0);
  EXPECT_EQ(game->CountOf("Bullet"), 0);
  // The tracer is not tied to the bullet's life: it is still there now and goes within the next
  // 0.6 s.
  ASSERT_NE(Tracer(*game), nullptr);
  game->StepSeconds(0.6f);
  EXPECT_EQ(Tracer(*game), nullptr);
  EXPECT_EQ(engine::RuntimeErrorCount(), 0);
}

TEST_F(FiringTest, ABulletTemplateWithoutATrailIsRefusedAtLoad) {
  try {
    testsupport::RuleHarness::FromJson(Scene(12.0f, 0.5f, "@WallBrick"), "trailless.scene.json");
    // Reached only if loading did not throw, so a silent success fails the test.
    FAIL() << "loaded";
  } catch (const std::exception& e) {
    const std::string message = e.what();
    // The message must name the scene file, the field and the missing part, so that whoever edits
    // the scene can find the mistake from the text alone.
    EXPECT_NE(message.find("trailless.scene.json"), std::string::npos) << message;
    EXPECT_NE(message.find("BulletPrefab"), std::string::npos) << message;
    EXPECT_NE(message.find("Trail"), std::string::npos) << message;
  }
}

}  // namespace
