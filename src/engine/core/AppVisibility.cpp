#include "engine/core/AppVisibility.h"

#include <utility>
#include <vector>

namespace engine {
namespace {

struct VisibilityState {
  bool visible = true;
  int nextId = 1;
  std::vector<std::pair<int, std::function<void(bool)>>> listeners;
};

// Never destroyed: SDKs held in other function-local statics unsubscribe from their destructors.
VisibilityState& State() {
  static VisibilityState* state = new VisibilityState();
  return *state;
}

}  // namespace

void SetAppVisible(bool visible) {
  VisibilityState& state = State();
  if (state.visible == visible) return;
  state.visible = visible;
  const auto listeners = state.listeners;  // a listener may change the list
  for (const auto& [id, listener] : listeners)
    listener(visible);
}

bool IsAppVisible() { return State().visible; }

int AddVisibilityListener(std::function<void(bool visible)> listener) {
  VisibilityState& state = State();
  const int id = state.nextId++;
  state.listeners.emplace_back(id, std::move(listener));
  return id;
}

void RemoveVisibilityListener(int id) {
  std::erase_if(State().listeners, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine
