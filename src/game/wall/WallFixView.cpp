#include "game/wall/WallFixView.h"

#include "engine/scene/Scene.h"
#include "engine/tween/TweenFacility.h"
#include "game/frame/Events.h"
#include "game/frame/Require.h"
#include "game/frame/SceneTags.h"
#include "game/frame/Sounds.h"
#include "game/wall/WallHealthComponent.h"

namespace Client {

namespace {

ecs::World& RequireWorld() { return Require(ecs::PublishedWorld(), "the published world"); }

WallHealthComponent& WallOf(const engine::Ref<EntityBinding>& binding) {
  const EntityBinding& wall = Require(binding, "WallFixView.wallBinding");
  return RequireWorld().Get<WallHealthComponent>(wall.GetEntity());
}

}  // namespace

void WallFixView::OnTriggerEnter(const engine::TriggerContact& contact) {
  if (contact.otherTag != kPlayerTag) return;
  m_isPlayerStay = true;
  ecs::World& world = RequireWorld();
  auto& backpacks = world.GetQuery<PlayerBackpackController>();
  if (backpacks.empty()) throw std::runtime_error("WallFixView: no PlayerBackpackController");
  m_backpack = backpacks.GetEntity(0);
  // The visit is measured at entry: the bricks carried then, the wall's maximum then.
  m_bricksListCount = backpacks.Get<PlayerBackpackController>(0).GetCurrentBricks();
  m_maxHealthAtEntry = WallOf(wallBinding).MaxHealth;
  m_ticker.Cancel();
  m_ticker = engine::TimersOf(*this)
                 .Ticker(
                     sellIntervalTime, [this] { return CanRepair(); }, [this] { RepairTick(); })
                 .SetOwner(this);
}

void WallFixView::OnTriggerLeave(const engine::TriggerContact& contact) {
  if (contact.otherTag == kPlayerTag) m_isPlayerStay = false;
}

void WallFixView::OnDisable() {
  m_isPlayerStay = false;
  m_ticker.Cancel();
}

bool WallFixView::CanRepair() {
  if (!m_isPlayerStay || m_bricksListCount < 1) return false;
  if (WallOf(wallBinding).CurrentHealth >= m_maxHealthAtEntry) return false;
  // The stack may have shrunk since entry (another zone took bricks): nothing left is nothing to give.
  const PlayerBackpackController* backpack = RequireWorld().TryGet<PlayerBackpackController>(m_backpack);
  return backpack != nullptr && !backpack->BricksList.empty();
}

void WallFixView::RepairTick() {
  ecs::World& world = RequireWorld();
  PlayerBackpackController& backpack = world.Get<PlayerBackpackController>(m_backpack);
  // The count is the stack itself (TakeTop below); the marker tells the backpack something left.
  world.Add<RemoveBrickEvent>(m_backpack);
  const EntityBinding& wallObject = Require(wallBinding, "WallFixView.wallBinding");
  WallHealthComponent& wall = world.Get<WallHealthComponent>(wallObject.GetEntity());
  const bool wasDamaged = wall.CurrentHealth < wall.MaxHealth;
  wall.CurrentHealth += kHealthPerBrick;
  engine::Audio().Play(wasDamaged && wall.CurrentHealth >= wall.MaxHealth ? Sfx::kWallRepaired
                                                                          : Sfx::kBrickHandOver);
  world.Add<WallChangeHealthEvent>(wallObject.GetEntity());
  SellBrick(backpack);
}

void WallFixView::SellBrick(PlayerBackpackController& backpack) {
  if (backpack.BricksList.empty()) return;
  // The top of the stack is the last entry; taking the live list's end (rather than the index counted
  // at entry) cannot reach past a list that got shorter meanwhile.
  const engine::Ref<engine::SceneNode> top = backpack.TakeTop();
  --m_bricksListCount;
  engine::SceneNode* brick = top.Get();
  if (brick == nullptr) return;  // gone already: it still counted, there is nothing to fly
  brick->SetParent(&Object().Node(), true);
  MoveBrick(*brick);
}

void WallFixView::MoveBrick(engine::SceneNode& brick) {
  const WallHealthComponent& wall = WallOf(wallBinding);
  const engine::BoxCollider& collider = Require(wall.WallCollider, "WallHealthComponent.WallCollider");
  engine::TweenFacility& tweens = engine::TweensOf(brick);
  tweens.KillAll(brick);  // whatever carried it on the stack (a bob, a settle) lets go
  tweens.Move(brick, collider.Object().Node().Position(), kFlightDuration);
  const engine::Ref<engine::SceneObject> object(&brick.Object());
  tweens.Scale(brick, engine::Vec3(0.0f), kFlightDuration)
      .SetEase(engine::Ease::InQuart)
      .OnComplete([object] {
        if (engine::SceneObject* o = object.Get()) o->GetScene()->Destroy(o);
      });
}

BG_REGISTER(WallFixView, t.Field("sellIntervalTime", &WallFixView::sellIntervalTime)
                             .Field("wallBinding", &WallFixView::wallBinding));

}  // namespace Client
