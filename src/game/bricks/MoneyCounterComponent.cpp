/*
 * Reads and writes the balance in the caller's store and tells this component's listeners about
 * each write. AddCurrentMoney chains the rest: a floored read, a saturated sum, then
 * SetCurrentMoney, which stores first so that callbacks already read the new balance.
 */
#include "game/bricks/MoneyCounterComponent.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/store/ProgressStore.h"
#include "game/frame/SavedKeys.h"

namespace Client {

int MoneyCounterComponent::AddMoneyListener(MoneyListener listener) {
  // Ids only count up, so an id whose listener was removed is not handed to the next one.
  const int id = m_nextListenerId++;
  m_moneyChangeEvent.push_back(Entry{id, std::move(listener)});
  return id;
}

bool MoneyCounterComponent::RemoveMoneyListener(int id) {
  auto it = std::find_if(m_moneyChangeEvent.begin(), m_moneyChangeEvent.end(),
                         [id](const Entry& e) { return e.id == id; });
  if (it == m_moneyChangeEvent.end()) return false;
  m_moneyChangeEvent.erase(it);
  return true;
}

int MoneyCounterComponent::GetCurrentMoney(const engine::ProgressStore& store) const {
  return std::max(0, store.GetInt(kCurrentMoneyKey, 0));
}

void MoneyCounterComponent::SetCurrentMoney(engine::ProgressStore& store, int value) {
  store.SetInt(kCurrentMoneyKey, value);
  // Run from a copy: a callback may add or remove listeners, or even delete this component.
  const std::vector<Entry> listeners = m_moneyChangeEvent;
  for (const Entry& e : listeners)
    if (e.callback) e.callback();
}

int MoneyCounterComponent::SaturatedSum(int money, int delta) {
  // Summed in 64 bits, because the int sum could overflow before the clamp: 2147483647 + 1 stays
  // 2147483647, and 30 - 50 gives 0.
  const int64_t sum = static_cast<int64_t>(money) + delta;
  return static_cast<int>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

int MoneyCounterComponent::AddCurrentMoney(engine::ProgressStore& store, int delta) {
  // The read floors a negative stored balance first, so a stored -50 plus 20 gives 20.
  const int money = SaturatedSum(GetCurrentMoney(store), delta);
  SetCurrentMoney(store, money);
  return money;
}

BG_REGISTER_RECORD(MoneyCounterComponent,
                   t.Field("CurrentMoneyText", &MoneyCounterComponent::CurrentMoneyText));
BG_REGISTER_PROVIDER(MoneyCounterComponentProvider);

}  // namespace Client
