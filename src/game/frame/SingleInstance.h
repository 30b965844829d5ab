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

}  // namespace Client
