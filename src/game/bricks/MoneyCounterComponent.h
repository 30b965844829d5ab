// The single money counter. The money itself lives in the progress store, not here: CurrentMoney
// reads and writes the store the caller passes in (systems declare it as an injected field), so every copy of
// the component sees the same balance at once. The change listeners live in the component, and run after each
// write made through it.
#pragma once

#include <functional>
#include <vector>

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/UiElements.h"
#include "game/frame/ComponentProvider.h"

namespace engine {
class ProgressStore;
}

namespace Client {

class MoneyCounterComponent {
  BG_RECORD(MoneyCounterComponent)
  using MoneyListener = std::function<void()>;

  /// Adds a callback that runs after every later write of CurrentMoney through this component, in
  /// registration order. Returns an id for RemoveMoneyListener.
  int AddMoneyListener(MoneyListener listener);
  /// Removes a callback added earlier; an unknown id does nothing. Returns whether one was removed.
  bool RemoveMoneyListener(int id);

  /// Shows the money.
  engine::Ref<engine::Text> CurrentMoneyText;

  /// The saved money ("CurrentMoney", default 0). A stored value below 0 (a damaged or hand-edited
  /// store) reads as 0: the balance is never negative.
  int GetCurrentMoney(const engine::ProgressStore& store) const;
  /// Stores the money (no clamping: spenders check the balance first), then runs each callback
  /// registered at that moment once, in registration order. A callback added or removed by another
  /// callback takes effect from the next write.
  void SetCurrentMoney(engine::ProgressStore& store, int value);
  /// Earns (delta > 0) or spends (delta < 0) through SetCurrentMoney; the sum saturates at the top
  /// of the integer range and at 0 instead of wrapping. Returns the new balance.
  int AddCurrentMoney(engine::ProgressStore& store, int delta);

  /// money + delta held within 0 .. the largest int.
  static int SaturatedSum(int money, int delta);

 private:
  struct Entry {
    int id = 0;
    MoneyListener callback;
  };
  std::vector<Entry> m_moneyChangeEvent;
  int m_nextListenerId = 1;
};

class MoneyCounterComponentProvider : public Provider<MoneyCounterComponent> {
  BG_COMPONENT(MoneyCounterComponentProvider, Provider<MoneyCounterComponent>)
};

}  // namespace Client
