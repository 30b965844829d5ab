/*
 * Runs the window in which a turret's damage and speed levels are bought. A turret pad opens it
 * through ShowWeaponUpgrade, which stores the entities of the two upgrade records that the later
 * calls work on. Buy pays for a level, then leaves an event on the turret's entity, so the
 * statistic itself changes in a later pass. While the window is shown, one listener on the money
 * component recolours both price labels, and every way of hiding the window ends in StopListening.
 */
#include "game/upgrades/WeaponUpgradeInstance.h"

#include <stdexcept>

#include "engine/audio/Vibration.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Format.h"
#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"
#include "game/bricks/MoneyCounterComponent.h"
#include "game/frame/Events.h"
#include "game/frame/FeatureCalls.h"
#include "game/frame/Require.h"
#include "game/frame/SavedKeys.h"
#include "game/frame/Sounds.h"
#include "game/turrets/WeaponValuesComponent.h"
#include "game/upgrades/UpgradeComponent.h"
#include "game/upgrades/UpgradeRules.h"
#include "game/upgrades/WeaponUpgradeSteps.h"

namespace Client {

// Claimed by the first window to start. Turret pads open the window through it, so a pad can act
// only after that start.
engine::Ref<WeaponUpgradeInstance> WeaponUpgradeInstance::Instance;

namespace {
constexpr engine::Color kAffordable{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kTooDear{1.0f, 0.0f, 0.0f, 1.0f};

ecs::World& World() { return Require(ecs::PublishedWorld(), "the published world"); }

// Takes the first money entity, as UpgradeZoneSystem does, so pads and window charge the same
// balance.
ecs::Entity MoneyEntity(ecs::World& world) {
  auto& money = world.GetQuery<MoneyCounterComponent>();
  if (money.empty()) throw std::runtime_error("WeaponUpgradeInstance: no MoneyCounterComponent");
  return money.GetEntity(0);
}

int Money() { return engine::Store().GetInt(kCurrentMoneyKey, 0); }
}  // namespace

void WeaponUpgradeInstance::OnStart() {
  // A lost run slowed the game down; a new scene starts at normal speed.
  engine::GetTime().timeScale = 1.0f;
  // A second window destroys its own object and returns before the assignment below, so the first
  // keeps the instance.
  if (WeaponUpgradeInstance* other = Instance.Get(); other != nullptr && other != this) {
    if (engine::Scene* scene = Object().GetScene()) scene->Destroy(&Object());
    return;
  }
  Instance = this;
}

void WeaponUpgradeInstance::OnLateUpdate() {
  // Whoever hid the panel (the close button, a shell window), the money is no longer watched.
  if (IsListening() && !IsShown()) StopListening();
}

// Removes the callback from the money component, which can outlive this window.
void WeaponUpgradeInstance::OnDestroy() { StopListening(); }

// A window under an inactive parent counts as hidden too, which is why the hierarchy state is
// asked and not the object's own flag.
bool WeaponUpgradeInstance::IsShown() const {
  const engine::SceneObject* window = upgradeWindow.Get();
  return window != nullptr && window->ActiveInHierarchy();
}

void WeaponUpgradeInstance::ShowWeaponUpgrade(int weaponId, const engine::Ref<EntityBinding>& attackRecord,
                                              const engine::Ref<EntityBinding>& speedRecord) {
  ecs::World& world = World();
  Require(upgradeWindow, "WeaponUpgradeInstance.upgradeWindow").SetActive(true);
  attack = Require(attackRecord, "turret pad AttackEntity").GetEntity();
  speed = Require(speedRecord, "turret pad SpeedEntity").GetEntity();
  // Checked before the listener is added and the rows are written, because WriteRow needs both
  // records.
  if (!world.Has<UpgradeComponent>(attack) || !world.Has<UpgradeComponent>(speed))
    throw std::runtime_error("WeaponUpgradeInstance: a turret pad's records carry no UpgradeComponent");

  // One listener for as long as the window is shown, however often it is opened.
  const ecs::Entity moneyEntity = MoneyEntity(world);
  // The listener id belongs to the component that issued it, so a different money entity needs the
  // old registration dropped first.
  if (IsListening() && m_listenedMoney != moneyEntity) StopListening();
  if (!IsListening()) {
    // The callback holds a reference instead of a bare this, so it can find out that the window is
    // gone before using it.
    const engine::Ref<WeaponUpgradeInstance> self = this;
    m_listenerId = world.Get<MoneyCounterComponent>(moneyEntity).AddMoneyListener([self] {
      if (WeaponUpgradeInstance* window = self.Get(); window != nullptr && window->IsShown())
        window->CheckMoney();
    });
    m_listenedMoney = moneyEntity;
  }

  Require(GunIdText, "WeaponUpgradeInstance.GunIdText").SetText("TURRET " + engine::ToString(weaponId));
  WriteRow(Kind::Damage);
  WriteRow(Kind::Speed);
}

// Level and price are written for every record; the value text needs a turret and a label, and is
// skipped without them. When Buy calls this, the event is still waiting, so the record already has
// the new level while the turret still has its old statistics.
void WeaponUpgradeInstance::WriteRow(Kind kind) {
  ecs::World& world = World();
  const ecs::Entity e = kind == Kind::Damage ? attack : speed;
  UpgradeComponent& record = Require(world.TryGet<UpgradeComponent>(e), "turret upgrade record");
  engine::Text& level = Require(kind == Kind::Damage ? DamageLevelText : SpeedLevelText, "level label");
  engine::Text& cost = Require(kind == Kind::Damage ? DamageCostText : SpeedCostText, "price label");
  level.SetText(engine::Format("{0}/{1} lvl", record.CurrentLevel, record.MaxLevel));
  cost.SetText(CostLabel(record));
  SelectColor(cost, Money(), record.CurrentCost);

  const EntityBinding* turretBinding = record.entityToUpgrade.Get();
  const WeaponValuesComponent* turret =
      turretBinding == nullptr ? nullptr : world.TryGet<WeaponValuesComponent>(turretBinding->GetEntity());
  engine::Text* value = record.UpgradeValueText.Get();
  if (turret == nullptr || value == nullptr) return;
  const WeaponValueConfig& table =
      Require(turret->WeaponValueConfig.Get(), "WeaponValuesComponent.WeaponValueConfig");
  value->SetText(kind == Kind::Damage ? DamageValueText(*turret, record, table)
                                      : SpeedValueText(*turret, record, table));
}

void WeaponUpgradeInstance::UpgradeAttack() {
  engine::LogInfo("Прокачал атаку");
  Buy(Kind::Damage);
}

void WeaponUpgradeInstance::UpgradeSpeed() {
  engine::LogInfo("Прокачал Скорость");
  Buy(Kind::Speed);
}

void WeaponUpgradeInstance::Buy(Kind kind) {
  if (!IsShown()) return;
  ecs::World& world = World();
  const ecs::Entity e = kind == Kind::Damage ? attack : speed;
  UpgradeComponent* record = world.TryGet<UpgradeComponent>(e);
  if (record == nullptr) return;
  const int money = Money();
  if (!CanBuy(*record, money)) return;
  const EntityBinding* turretBinding = record->entityToUpgrade.Get();
  const ecs::Entity turret = turretBinding == nullptr ? ecs::Entity{} : turretBinding->GetEntity();
  // The stat moves in the next pass, one step per event: a second press before then would take a
  // level the turret never receives, so it waits for the first to land.
  if (world.IsAlive(turret) &&
      (kind == Kind::Damage ? world.Has<UpgradeAttackEvent>(turret) : world.Has<UpgradeASEvent>(turret)))
    return;

  // Copied before TakeLevel raises it. With 100 money, a price of 30 and a factor of 1.5, the
  // record's price becomes 45, but the balance must drop to 70, not 55.
  const int price = record->CurrentCost;
  engine::ProgressStore& store = engine::Store();
  const ecs::Entity moneyEntity = MoneyEntity(world);
  {
    // The level and the price are saved together or not at all.
    const engine::ProgressStore::Update update(store);
    TakeLevel(store, *record);
    if (kind == Kind::Damage) engine::LogInfo(engine::ToString(record->CurrentLevel));
    world.Get<MoneyCounterComponent>(moneyEntity).SetCurrentMoney(store, money - price);
  }
  world.Add<ChangeMoneyCountEvent>(moneyEntity);
  engine::Audio().Play(Sfx::kPurchase);
  engine::Vibration().Pulse(Sfx::kPurchasePulseMs);
  if (world.IsAlive(turret)) {
    // Each kind has its own event, so a damage step waiting to land holds back only another damage
    // purchase, not one of speed.
    if (kind == Kind::Damage)
      world.Add<UpgradeAttackEvent>(turret);
    else
      world.Add<UpgradeASEvent>(turret);
  }
  // Only the bought row has a new level and price; the other row's price colour is left to
  // CheckMoney.
  WriteRow(kind);
}

// Also brings back the skip-wave button that the pad hid on opening. Hiding the window by other
// means does not do this.
void WeaponUpgradeInstance::CloseWindow() {
  if (engine::SceneObject* window = upgradeWindow.Get()) window->SetActive(false);
  StopListening();
  Call(&FeatureCalls::UpgradeShow);
}

// Only the colours depend on the balance, so no text is rewritten. A missing world, record or
// label is passed over here, since a money change can arrive when any of them is gone.
void WeaponUpgradeInstance::CheckMoney() {
  ecs::World* world = ecs::PublishedWorld();
  if (world == nullptr) return;
  const int money = Money();
  if (const UpgradeComponent* a = world->TryGet<UpgradeComponent>(attack); a != nullptr && DamageCostText)
    SelectColor(*DamageCostText, money, a->CurrentCost);
  if (const UpgradeComponent* s = world->TryGet<UpgradeComponent>(speed); s != nullptr && SpeedCostText)
    SelectColor(*SpeedCostText, money, s->CurrentCost);
}

// Having exactly the price is enough: 50 money against a price of 50 is white, 49 is red.
void WeaponUpgradeInstance::SelectColor(engine::Text& label, int currentMoney, int cost) {
  label.SetColor(currentMoney >= cost ? kAffordable : kTooDear);
}

// The component is looked up only if its world is still the published one; an entity of an earlier
// world must not be resolved in the current one. The id and entity are cleared in either case, so
// ShowWeaponUpgrade can register afresh. Calling this twice is harmless.
void WeaponUpgradeInstance::StopListening() {
  if (!IsListening()) return;
  ecs::World* world = ecs::PublishedWorld();
  if (world != nullptr && world == m_listenedMoney.world) {
    if (MoneyCounterComponent* money = world->TryGet<MoneyCounterComponent>(m_listenedMoney))
      money->RemoveMoneyListener(m_listenerId);
  }
  m_listenerId = 0;
  m_listenedMoney = {};
}

// The two record entities are not registered, because ShowWeaponUpgrade sets them at each opening.
BG_REGISTER(WeaponUpgradeInstance, t.Field("upgradeWindow", &WeaponUpgradeInstance::upgradeWindow)
                                       .Field("GunIdText", &WeaponUpgradeInstance::GunIdText)
                                       .Field("DamageLevelText", &WeaponUpgradeInstance::DamageLevelText)
                                       .Field("SpeedLevelText", &WeaponUpgradeInstance::SpeedLevelText)
                                       .Field("DamageCostText", &WeaponUpgradeInstance::DamageCostText)
                                       .Field("SpeedCostText", &WeaponUpgradeInstance::SpeedCostText)
                                       .Method("UpgradeAttack", &WeaponUpgradeInstance::UpgradeAttack)
                                       .Method("UpgradeSpeed", &WeaponUpgradeInstance::UpgradeSpeed)
                                       .Method("CloseWindow", &WeaponUpgradeInstance::CloseWindow)
                                       .Method("CheckMoney", &WeaponUpgradeInstance::CheckMoney));

}  // namespace Client
