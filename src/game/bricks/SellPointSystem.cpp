#include "game/bricks/SellPointSystem.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenFacility.h"
#include "game/frame/FeatureCalls.h"
#include "game/frame/Require.h"
#include "game/frame/Sounds.h"

namespace Client {

namespace {

constexpr float kClearSeconds = 0.2f;
constexpr float kClearStagger = 0.05f;
constexpr float kClearScale = 0.2f;
// Bricks on the table rest on their slot's origin (their hop ends there): they slide from there.
constexpr float kClearSlideX = 3.0f;

}  // namespace

void SellPointSystem::Run() {
  if (filter->empty()) return;
  if (moneyCounterFilter->empty()) throw std::runtime_error("SellPointSystem: no MoneyCounterComponent");

  // Coins fly once the accounting is done, so a missing coin effect cannot leave a sale half counted.
  std::vector<engine::Ref<engine::SceneNode>> coinsFrom;
  for (int k : *filter) {
    const ecs::Entity entity = filter->GetEntity(k);
    SellPointComponent& sellPoint = filter->Get<SellPointComponent>(k);
    const int units = std::max(1, filter->Get<SellEvent>(k).Count);
    world->Del<SellEvent>(entity);

    // The last `units` bricks of the table are the ones delivered since the last pass; those before
    // them were counted already and belong to the batch in progress.
    std::vector<engine::Ref<engine::SceneNode>>& cubes = sellPoint.SellCubes;
    size_t counted =
        cubes.size() > static_cast<size_t>(units) ? cubes.size() - static_cast<size_t>(units) : 0;
    for (int u = 0; u < units; ++u) {
      counted = std::min(counted + 1, cubes.size());
      if (sellPoint.CurrentBrick < std::numeric_limits<int>::max()) ++sellPoint.CurrentBrick;
      if (sellPoint.CurrentBrick < sellPoint.MaxBricksForSale) continue;

      // A full batch.
      sellPoint.CurrentBrick = 0;
      const int counter = k < moneyCounterFilter->size() ? k : 0;
      moneyCounterFilter->Get<MoneyCounterComponent>(counter).AddCurrentMoney(*store, sellPoint.MoneyForSale);
      world->Add<ChangeMoneyCountEvent>(moneyCounterFilter->GetEntity(0));
      Call(&FeatureCalls::NextTutorialStep, 5, -1, "SellBricks", false);
      vibration->Pulse(Sfx::kSalePulseMs);
      const std::vector<engine::Ref<engine::SceneNode>> batch(
          cubes.begin(), cubes.begin() + static_cast<std::ptrdiff_t>(counted));
      cubes.erase(cubes.begin(), cubes.begin() + static_cast<std::ptrdiff_t>(counted));
      counted = 0;
      DeleteBricks(batch);
      coinsFrom.push_back(sellPoint.sellPointPosition);
    }
  }
  for (const engine::Ref<engine::SceneNode>& from : coinsFrom)
    Call(&FeatureCalls::StartAnimation, Require(from, "SellPointComponent.sellPointPosition"));
}

void SellPointSystem::DeleteBricks(const std::vector<engine::Ref<engine::SceneNode>>& bricks) {
  for (size_t a = 0; a < bricks.size(); ++a) {
    engine::SceneNode* brick = bricks[a].Get();
    if (brick == nullptr || brick->Object().IsDestroyed()) continue;
    engine::TweenFacility& tweens = engine::TweensOf(*brick);
    const float delay = kClearStagger * static_cast<float>(a);
    tweens.Scale(*brick, engine::Vec3(kClearScale), kClearSeconds)
        .SetEase(engine::Ease::InQuart)
        .SetDelay(delay)
        .OnComplete([object = engine::Ref<engine::SceneObject>(&brick->Object())] {
          if (engine::SceneObject* o = object.Get())
            if (engine::Scene* scene = o->GetScene()) scene->Destroy(o);
        });
    tweens.LocalMoveX(*brick, kClearSlideX, kClearSeconds).SetEase(engine::Ease::InCubic).SetDelay(delay);
  }
}

}  // namespace Client
