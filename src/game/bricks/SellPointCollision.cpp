#include "game/bricks/SellPointCollision.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/math/Format.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenFacility.h"
#include "game/bricks/BackpackAccess.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/bricks/SellPointComponent.h"
#include "game/frame/Events.h"
#include "game/frame/Require.h"
#include "game/frame/SceneTags.h"
#include "game/frame/Sounds.h"

namespace Client {

namespace {

constexpr float kHopSeconds = 0.2f;
constexpr float kHopHeight = 2.0f;

struct Roles {
  ecs::World& world;
  ecs::Entity backpack;
  ecs::Entity sellPoint;
};

// The single character and the single sell point, as the views reach them: the character's backpack
// as every brick view finds it, and the first entity of the sell-point query.
Roles FindRoles() {
  const BackpackAccess access = FindBackpack("sell point");
  auto& sellPoints = access.world->GetQuery<SellPointComponent>();
  if (sellPoints.empty()) throw std::runtime_error("sell point: no entity carries SellPointComponent");
  return Roles{*access.world, access.entity, sellPoints.GetEntity(0)};
}

// The first slot no brick of the table lies on. In a batch that starts on an empty table this is
// slot k - 1 for the k-th brick.
engine::SceneNode* FreeSlot(const SellPointComponent& sellPoint) {
  for (size_t i = 0; i < sellPoint.PointMove.size(); ++i) {
    engine::SceneNode& slot = Require(sellPoint.PointMove[i], "SellPointComponent.PointMove slot");
    const bool taken = std::any_of(sellPoint.SellCubes.begin(), sellPoint.SellCubes.end(),
                                   [&](const engine::Ref<engine::SceneNode>& brick) {
                                     const engine::SceneNode* b = brick.Get();
                                     return b != nullptr && b->Parent() == &slot;
                                   });
    if (!taken) return &slot;
  }
  return nullptr;
}

}  // namespace

void SellPointCollision::OnTriggerEnter(const engine::TriggerContact& contact) {
  if (contact.otherTag != kPlayerTag) return;
  isPlayerStay = true;
  // A fresh visit: whatever ticker an earlier visit left is gone, so the rate never doubles.
  m_ticker.Cancel();
  const Roles roles = FindRoles();
  bricksListCount =
      static_cast<int>(roles.world.Get<PlayerBackpackController>(roles.backpack).BricksList.size());
  m_ticker =
      engine::TimersOf(*this)
          .Ticker(
              sellIntervalTime, [this] { return isPlayerStay && bricksListCount > 0; }, [this] { Tick(); })
          .SetOwner(this);
}

void SellPointCollision::OnTriggerLeave(const engine::TriggerContact& contact) {
  if (contact.otherTag != kPlayerTag) return;
  StopVisit();
}

void SellPointCollision::OnDisable() { StopVisit(); }

void SellPointCollision::StopVisit() {
  isPlayerStay = false;
  m_ticker.Cancel();
}

void SellPointCollision::Tick() {
  const Roles roles = FindRoles();
  SellBrick(roles.world, roles.backpack, roles.sellPoint);
}

bool SellPointCollision::SellBrick(ecs::World& world, ecs::Entity backpackEntity,
                                   ecs::Entity sellPointEntity) {
  PlayerBackpackController& backpack = world.Get<PlayerBackpackController>(backpackEntity);
  SellPointComponent& sellPoint = world.Get<SellPointComponent>(sellPointEntity);
  if (backpack.BricksList.empty()) {
    bricksListCount = 0;  // nothing left to carry over: the visit's ticker ends at its next tick
    return false;
  }
  engine::SceneNode* slot = FreeSlot(sellPoint);
  if (slot == nullptr) return false;

  // Bricks leave from the top of the stack; every entry that leaves the list is one brick less.
  const engine::Ref<engine::SceneNode> top = backpack.TakeTop();
  --bricksListCount;
  AddUnit<RemoveBrickEvent>(world, backpackEntity);
  engine::SceneNode* brick = top.Get();
  if (brick == nullptr || brick->Object().IsDestroyed()) return true;  // gone already: nothing to sell

  AddUnit<SellEvent>(world, sellPointEntity);
  engine::Audio().Play(Sfx::kBrickHandOver);
  sellPoint.SellCubes.push_back(brick);
  brick->SetParent(slot, true);

  if (engine::WorldText* label = sellBrickText.Get()) {
    // Progress towards the batch: what is counted plus what waits to be counted in the next pass.
    const int batch = std::max(1, sellPoint.MaxBricksForSale);
    const int pending = world.Get<SellEvent>(sellPointEntity).Count;
    const long long progress = (static_cast<long long>(sellPoint.CurrentBrick) + pending) % batch;
    label->SetText(engine::Format("{0}/{1}", static_cast<int>(progress), batch));
  }
  MoveBrick(*brick, engine::Vec3(0.0f));
  return true;
}

void SellPointCollision::MoveBrick(engine::SceneNode& brick, engine::Vec3 rotationTo) {
  engine::TweenFacility& tweens = engine::TweensOf(brick);
  // Whatever still moved the brick (its flight onto the stack) must not fight the hop.
  tweens.KillAll(brick);
  // From where it is, over the slot's origin and down onto it.
  tweens
      .LocalPathMove(brick, {kHopHeight * engine::kVecUp, engine::Vec3(0.0f)}, kHopSeconds,
                     engine::PathType::Linear, 10)
      .SetEase(engine::Ease::InQuart);
  tweens.LocalRotate(brick, rotationTo, kHopSeconds).SetEase(engine::Ease::Linear);
}

BG_REGISTER(SellPointCollision, t.Field("isPlayerStay", &SellPointCollision::isPlayerStay)
                                    .Field("sellIntervalTime", &SellPointCollision::sellIntervalTime)
                                    .Field("bricksListCount", &SellPointCollision::bricksListCount)
                                    .Field("sellBrickText", &SellPointCollision::sellBrickText));

}  // namespace Client
