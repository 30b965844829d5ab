// The replay digest sees what a drifting replay would drift in: a turret's target, a rotation, a
// cooldown. Each is changed for one frame's worth on a running main map and the digest must move; put
// back, it must read as before.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/headless/StateHash.h"
#include "ecs/Ecs.h"
#include "engine/store/ProgressStore.h"
#include "game/frame/CooldownComponent.h"
#include "game/frame/SavedKeys.h"
#include "game/turrets/WeaponRotationComponent.h"
#include "support/GameTest.h"
#include "support/RuleHarness.h"

using namespace Client;
using testsupport::RuleHarness;

namespace {

class StateHashTest : public testsupport::GameTest {};

TEST_F(StateHashTest, ATurretsTargetItsAimAndACooldownEachChangeTheDigest) {
  engine::Store().SetInt(kIsWallTutorialComplieteKey, 1);
  auto game = RuleHarness::FromFile("scenes/main.scene.json");
  game->StepSeconds(0.5f);
  game->Click("Canvas/SkipWaveButton");
  // Wave 1 until a turret has chosen an enemy.
  WeaponRotationComponent* aiming = nullptr;
  for (int frame = 0; frame < 60 * 20 && aiming == nullptr; ++frame) {
    game->Step();
    game->World().GetQuery<WeaponRotationComponent>().Each([&](WeaponRotationComponent& w) {
      if (aiming == nullptr && w.Target.Get() != nullptr) aiming = &w;
    });
  }
  ASSERT_NE(aiming, nullptr);
  engine::SceneNode& tower = *aiming->TowerTransform.Get();
  CooldownComponent& cooldown = game->First<CooldownComponent>();

  struct Change {
    const char* what;
    std::function<void()> apply, undo;
  };
  const engine::Ref<engine::SceneNode> target = aiming->Target;
  const engine::Quat turn = tower.LocalRotation();
  const float left = cooldown.CurrentValue;
  const Change changes[] = {
      {"target", [&] { aiming->Target = nullptr; }, [&] { aiming->Target = target; }},
      // About what a turret turns in one frame.
      {"aim", [&] { tower.SetLocalRotation(turn * engine::Quat(engine::Vec3(0.0f, 0.05f, 0.0f))); },
       [&] { tower.SetLocalRotation(turn); }},
      {"cooldown", [&] { cooldown.CurrentValue = left - 1.0f / 60.0f; },
       [&] { cooldown.CurrentValue = left; }},
  };
  const std::string before = headless::StateHash(game->Scene());
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    EXPECT_NE(headless::StateHash(game->Scene()), before);
    c.undo();
    EXPECT_EQ(headless::StateHash(game->Scene()), before);
  }
}

}  // namespace
