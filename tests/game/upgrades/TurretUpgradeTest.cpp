// The turret window and the two turret upgrades: labels, prices and colours, purchases, the steps
// applied at start and live, and the window's single registration and money listener.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Json.h"
#include "engine/ui/UiElements.h"
#include "game/frame/Require.h"
#include "game/frame/config/WeaponValueConfig.h"
#include "game/turrets/WeaponValuesComponent.h"
#include "game/upgrades/UpgradeFixture.h"
#include "game/upgrades/WeaponUpgradeInstance.h"
#include "support/WatchedStore.h"

using namespace Client;
using namespace upgradetest;

namespace {

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kRed{1, 0, 0, 1};
constexpr const char* kWindow = "Canvas/TurretUpgrade/Window/";

class TurretUpgradeTest : public UpgradeFixture {
 protected:
  static void Open(testsupport::RuleHarness& game) {
    Require(WeaponUpgradeInstance::Instance, "window")
        .ShowWeaponUpgrade(3, game.Object("Records/Damage").GetComponent<EntityBinding>(),
                           game.Object("Records/Speed").GetComponent<EntityBinding>());
  }
  static std::string L(testsupport::RuleHarness& game, const std::string& label) {
    return game.Label(kWindow + label);
  }
  static engine::Color ColorOf(testsupport::RuleHarness& game, const std::string& label) {
    return game.Object(kWindow + label).GetComponent<engine::Text>()->color;
  }
  static WeaponValuesComponent& Turret(testsupport::RuleHarness& game) {
    return Get<WeaponValuesComponent>(game, "Turret");
  }
  /// The shared step table as the game loaded it; tests may rewrite it before a scene loads.
  static WeaponValueConfig& Table() {
    return *engine::Assets::Instance().Get<WeaponValueConfig>("config/WeaponValueConfig");
  }
  /// Listeners registered on the money counter, counted by taking them all off (ends the count).
  static int TakeAllListeners(testsupport::RuleHarness& game) {
    MoneyCounterComponent& money = game.First<MoneyCounterComponent>();
    int n = 0;
    for (int id = 1; id < 1000; ++id)
      n += money.RemoveMoneyListener(id) ? 1 : 0;
    return n;
  }
};

TEST_F(TurretUpgradeTest, TheWindowShowsTheTurretItsLevelsPricesAndNextSteps) {
  SetMoney(100);
  auto game = Start();
  Open(*game);
  EXPECT_TRUE(game->Object("Canvas/TurretUpgrade/Window").ActiveSelf());
  EXPECT_EQ(L(*game, "Title"), "TURRET 3");
  EXPECT_EQ(L(*game, "DamageLevel"), "0/5 lvl");
  EXPECT_EQ(L(*game, "SpeedLevel"), "0/5 lvl");
  EXPECT_EQ(L(*game, "DamageCost"), "40");
  EXPECT_EQ(L(*game, "DamageValue"), "15(+5)");
  EXPECT_EQ(L(*game, "SpeedValue"), "0.80(-0.05)");
  EXPECT_EQ(ColorOf(*game, "DamageCost"), kWhite);
}

TEST_F(TurretUpgradeTest, BuyingDamageTakesTheMoneyAtOnceAndTheStatInTheNextPass) {
  SetMoney(100);
  auto game = Start();
  Open(*game);
  game->Click(std::string(kWindow) + "DamageBuy");
  EXPECT_EQ(Money(), 60);
  EXPECT_EQ(game->Saved("UpgradeValueId_10"), 1);
  EXPECT_EQ(L(*game, "DamageLevel"), "1/5 lvl");
  EXPECT_EQ(L(*game, "DamageCost"), "60");
  EXPECT_EQ(ColorOf(*game, "DamageCost"), kWhite);  // 60 covers 60
  EXPECT_EQ(Turret(*game).Damage, 15);
  game->Step();
  EXPECT_EQ(Turret(*game).Damage, 20);
  EXPECT_EQ(L(*game, "DamageValue"), "20(+5)");

  game->Click(std::string(kWindow) + "DamageBuy");
  EXPECT_EQ(Money(), 0);
  EXPECT_EQ(Record(*game, "Records/Damage").CurrentLevel, 2);
  EXPECT_EQ(L(*game, "DamageCost"), "90");
  EXPECT_EQ(ColorOf(*game, "DamageCost"), kRed);
  EXPECT_EQ(ColorOf(*game, "SpeedCost"), kRed);  // recoloured by the money listener

  // Money comes in while the window is open (a sale): affordable prices turn white at once.
  game->First<MoneyCounterComponent>().SetCurrentMoney(engine::Store(), 50);
  EXPECT_EQ(ColorOf(*game, "SpeedCost"), kWhite);
  EXPECT_EQ(ColorOf(*game, "DamageCost"), kRed);
}

TEST_F(TurretUpgradeTest, APurchaseSavesTheMoneyAndTheLevelInOneUpdate) {
  auto watched = std::make_unique<testsupport::WatchedStore>();
  const testsupport::WatchedStore& store = *watched;
  engine::SetStore(std::move(watched));
  SetMoney(100);
  auto game = Start();
  Open(*game);
  game->Click(std::string(kWindow) + "DamageBuy");
  EXPECT_EQ(Money(), 60);
  const testsupport::WatchedStore::Group purchase = {"CurrentMoney", "UpgradeValueId_10"};
  EXPECT_EQ(store.GroupsWithAny({"UpgradeValueId_10"}), std::vector{purchase});
}

TEST_F(TurretUpgradeTest, TheTopLevelReadsMaxAndFurtherPressesOnlyLog) {
  engine::Store().SetInt("UpgradeValueId_10", 4);
  SetMoney(10000);
  auto game = Start();
  EXPECT_EQ(Turret(*game).Damage, 35);  // four saved steps of 5
  Open(*game);
  game->Click(std::string(kWindow) + "DamageBuy");
  game->Step();
  EXPECT_EQ(L(*game, "DamageLevel"), "5/5 lvl");
  EXPECT_EQ(L(*game, "DamageCost"), "MAX");
  EXPECT_EQ(L(*game, "DamageValue"), "40");  // no next step
  const int money = Money();
  for (int i = 0; i < 3; ++i)
    game->Click(std::string(kWindow) + "DamageBuy");
  EXPECT_EQ(Money(), money);
  EXPECT_EQ(LogCount("Прокачал атаку"), 4);
}

// Two presses in one frame buy one level: the first level's step is not applied yet, and the second
// press is dropped, not kept for later (it costs nothing and buys nothing, then or after the step).
TEST_F(TurretUpgradeTest, ASecondPressInTheSameFrameIsDropped) {
  SetMoney(1000);
  auto game = Start();
  Open(*game);
  game->Click(std::string(kWindow) + "SpeedBuy");
  game->Click(std::string(kWindow) + "SpeedBuy");  // same frame: the first step is not applied yet
  EXPECT_EQ(Record(*game, "Records/Speed").CurrentLevel, 1);
  EXPECT_EQ(Money(), 960);
  game->Step(3);
  EXPECT_EQ(Record(*game, "Records/Speed").CurrentLevel, 1);
  EXPECT_EQ(Money(), 960);
  // A press in a later frame buys the next level.
  game->Click(std::string(kWindow) + "SpeedBuy");
  EXPECT_EQ(Record(*game, "Records/Speed").CurrentLevel, 2);
}

TEST_F(TurretUpgradeTest, AttackSpeedIsTheSameLiveAndAfterAReload) {
  // Steps that differ per level: reaching level L adds entry [L], live and at start.
  Table().WeaponSettings = {{5, -0.1f}, {5, -0.05f}, {5, -0.02f}, {5, -0.02f}, {5, -0.02f}, {5, -0.02f}};
  SetMoney(1000);
  float live = 0.0f;
  {
    auto game = Start();
    Open(*game);
    game->Click(std::string(kWindow) + "SpeedBuy");
    game->Step();
    EXPECT_FLOAT_EQ(Turret(*game).AttackSpeed, 0.75f);
    EXPECT_EQ(L(*game, "SpeedValue"), "0.75(-0.02)");  // the step the next level adds
    game->Click(std::string(kWindow) + "SpeedBuy");
    game->Step();
    live = Turret(*game).AttackSpeed;
    EXPECT_NEAR(live, 0.73f, 1e-6f);
    EXPECT_TRUE(LogHas("Прокачал Скорость атаки"));
  }
  auto reloaded = Start();
  EXPECT_EQ(Record(*reloaded, "Records/Speed").CurrentLevel, 2);
  EXPECT_EQ(Turret(*reloaded).AttackSpeed, live);  // to the bit
}

TEST_F(TurretUpgradeTest, ASpeedTableShorterThanMaxLevelPlusOneIsRefusedAtLoad) {
  Table().WeaponSettings.resize(5);  // records go up to level 5: six entries needed
  try {
    testsupport::RuleHarness::FromJson(Scene().dump(), "upgrades.scene.json");
    FAIL() << "the scene loaded";
  } catch (const engine::LoadError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("upgrades.scene.json: "), std::string::npos) << message;
    EXPECT_NE(message.find("MaxLevel 5 needs 6 entries in config/WeaponValueConfig, which has 5"),
              std::string::npos)
        << message;
  }
  Table().WeaponSettings.resize(6);
  EXPECT_NO_THROW(Start());
}

TEST_F(TurretUpgradeTest, OneListenerWhileShownNoneOnceHidden) {
  SetMoney(100);
  auto game = Start();
  for (int i = 0; i < 3; ++i)
    Open(*game);
  EXPECT_TRUE(WeaponUpgradeInstance::Instance->IsListening());

  // Hidden by someone else (a shell window's close): nothing recolours, and it stops listening.
  game->Object("Canvas/TurretUpgrade/Window").SetActive(false);
  engine::Text& cost = *game->Object(std::string(kWindow) + "DamageCost").GetComponent<engine::Text>();
  game->First<MoneyCounterComponent>().SetCurrentMoney(engine::Store(), 0);
  EXPECT_EQ(cost.color, kWhite);
  game->Step();
  EXPECT_FALSE(WeaponUpgradeInstance::Instance->IsListening());
  EXPECT_EQ(TakeAllListeners(*game), 0);

  Open(*game);
  Open(*game);
  EXPECT_EQ(TakeAllListeners(*game), 1);
}

TEST_F(TurretUpgradeTest, TheWindowRegistersOncePerSceneAndForgetsAGoneScene) {
  {
    auto first = Start();
    WeaponUpgradeInstance* registered = WeaponUpgradeInstance::Instance.Get();
    ASSERT_NE(registered, nullptr);
    // A second window in the same scene removes itself.
    first->Scene().Clone(first->Object("Canvas/TurretUpgrade"), &first->Object("Canvas").Node());
    first->Step(2);
    EXPECT_EQ(WeaponUpgradeInstance::Instance.Get(), registered);
    EXPECT_EQ(first->Scene().FindAll<WeaponUpgradeInstance>().size(), 1u);
  }
  EXPECT_EQ(WeaponUpgradeInstance::Instance.Get(), nullptr);  // gone with its scene
  auto second = Start();
  ASSERT_NE(WeaponUpgradeInstance::Instance.Get(), nullptr);
  EXPECT_EQ(&WeaponUpgradeInstance::Instance->Object(), &second->Object("Canvas/TurretUpgrade"));
}

}  // namespace
