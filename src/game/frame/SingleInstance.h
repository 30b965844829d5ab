// The single-instance scripts the rules call through a class-wide Instance (the guide, analytics, the
// coin effect, the START button, the lose screen): an instance destroyed with an earlier scene, or
// during this frame, counts as absent.
#pragma once

#include "engine/core/Handle.h"

namespace Client {

/// The script `ref` names while it and its object live; null otherwise.
template <class T>
T* LiveInstance(const engine::Ref<T>& ref) {
  T* instance = ref.Get();
  return instance != nullptr && !instance->IsDestroyed() && !instance->Object().IsDestroyed() ? instance
                                                                                              : nullptr;
}

/// The one way to reach a single-instance script: its class-wide `T::Instance` while it lives.
///
///   if (auto* guide = Live<TutorialSingleton>()) guide->NextTutorialStep(...);
template <class T>
T* Live() {
  return LiveInstance(T::Instance);
}

}  // namespace Client
