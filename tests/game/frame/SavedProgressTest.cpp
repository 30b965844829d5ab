/*
 * Checks that wave and money progress lives in the shared key-value store and that the components
 * keep no copy of it; MoneyCounterComponent adds only its own list of listeners. The tests write
 * through a component or straight into the store, then read back through a component or through
 * Stored. A direct store write skips the side effects of the component setters, which are the
 * advance count and the listener calls, and the tests pin that difference.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/store/ProgressStore.h"
#include "game/bricks/MoneyCounterComponent.h"
#include "game/enemies/WaveComponent.h"
#include "game/frame/SavedKeys.h"
#include "support/GameTest.h"

using namespace Client;

namespace {

class SavedProgressTest : public testsupport::GameTest {
 protected:
  // No test here writes the fallback -999, so a key that was never stored shows up as a mismatch
  // instead of passing for 0.
  static int Stored(const char* key) { return engine::Store().GetInt(key, -999); }
};

TEST_F(SavedProgressTest, FreshInstallReadsDefaults) {
  EXPECT_EQ(WaveComponent().GetCurrentWave(engine::Store()), 1);
  EXPECT_EQ(MoneyCounterComponent().GetCurrentMoney(engine::Store()), 0);
  EXPECT_TRUE(engine::Store().All().empty());  // reading wrote nothing
}

TEST_F(SavedProgressTest, EveryWaveWriteCountsAnAdvanceButADirectWriteDoesNot) {
  WaveComponent wave;
  for (int i = 0; i < 3; ++i)
    wave.SetCurrentWave(engine::Store(), wave.GetCurrentWave(engine::Store()) + 1);
  EXPECT_EQ(Stored("CurrentWave"), 4);
  EXPECT_EQ(Stored("MaxLevelCompliete"), 3);

  engine::Store().SetInt("CurrentWave", 1);  // a restart writes the key itself
  EXPECT_EQ(wave.GetCurrentWave(engine::Store()), 1);
  EXPECT_EQ(Stored("MaxLevelCompliete"), 3);

  wave.SetCurrentWave(engine::Store(), 1);  // the counter moves whatever the value written
  EXPECT_EQ(Stored("MaxLevelCompliete"), 4);
  EXPECT_EQ(WaveComponent().GetCurrentWave(engine::Store()), 1);  // no copy in the component
}

TEST_F(SavedProgressTest, UpgradeKeysArePlainDecimal) {
  EXPECT_EQ(UpgradeKey(7), "UpgradeValueId_7");
  EXPECT_EQ(UpgradeKey(0), "UpgradeValueId_0");
  EXPECT_EQ(UpgradeKey(16), "UpgradeValueId_16");
  EXPECT_EQ(UpgradeKey(-1), "UpgradeValueId_-1");
}

TEST_F(SavedProgressTest, MoneyListenersRunOncePerWriteInRegistrationOrder) {
  MoneyCounterComponent money;
  std::vector<std::string> calls;
  money.AddMoneyListener(
      [&] { calls.push_back("a" + std::to_string(money.GetCurrentMoney(engine::Store()))); });
  const int b = money.AddMoneyListener([&] { calls.push_back("b"); });

  // The first listener reads the balance while it is being called, so a40 also shows that the
  // value reaches the store before the listeners run.
  money.SetCurrentMoney(engine::Store(), 40);
  money.SetCurrentMoney(engine::Store(), -5);  // stored as written (spenders check first)...
  EXPECT_EQ(calls, (std::vector<std::string>{"a40", "b", "a0", "b"}));  // ...but never read below 0
  EXPECT_EQ(Stored("CurrentMoney"), -5);

  calls.clear();
  engine::Store().SetInt("CurrentMoney", 0);  // a restart's direct write
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(money.GetCurrentMoney(engine::Store()), 0);

  // A handle works once: the second removal finds nothing and returns false, while the other
  // listener stays registered.
  EXPECT_TRUE(money.RemoveMoneyListener(b));
  EXPECT_FALSE(money.RemoveMoneyListener(b));
  money.SetCurrentMoney(engine::Store(), 1);
  EXPECT_EQ(calls, std::vector<std::string>{"a1"});
}

TEST_F(SavedProgressTest, ListenersChangedDuringAWriteApplyFromTheNextWrite) {
  MoneyCounterComponent money;
  std::vector<std::string> calls;
  int self = 0;
  // The handle is known only after AddMoneyListener returns, so self is captured by reference and
  // read later, during the first write. That write yields just "once"; the second yields just
  // "late", because the removal and the addition both hold by then.
  self = money.AddMoneyListener([&] {
    calls.push_back("once");
    money.RemoveMoneyListener(self);
    money.AddMoneyListener([&] { calls.push_back("late"); });
  });
  money.SetCurrentMoney(engine::Store(), 1);
  EXPECT_EQ(calls, std::vector<std::string>{"once"});
  money.SetCurrentMoney(engine::Store(), 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"once", "late"}));
}

TEST_F(SavedProgressTest, ListenersBelongToTheComponentTheyWereAddedTo) {
  MoneyCounterComponent a;
  MoneyCounterComponent b;
  int bCalls = 0;
  b.AddMoneyListener([&] { ++bCalls; });
  a.SetCurrentMoney(engine::Store(), 12);
  EXPECT_EQ(b.GetCurrentMoney(engine::Store()), 12);  // the balance is shared through the store
  EXPECT_EQ(bCalls, 0);
}

}  // namespace
