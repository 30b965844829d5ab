// Authored references the rules cannot do without: a missing one raises an error that ends the
// current pass or callback (the next frame runs again).
#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/Handle.h"

namespace Client {

template <class T>
T& Require(const engine::Ref<T>& ref, const char* what) {
  T* p = ref.Get();
  if (p == nullptr) throw std::runtime_error(std::string("missing reference: ") + what);
  return *p;
}

template <class T>
T& Require(T* p, const char* what) {
  if (p == nullptr) throw std::runtime_error(std::string("missing reference: ") + what);
  return *p;
}

}  // namespace Client
