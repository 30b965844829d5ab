// Small per-type facts the framework needs without RTTI: a dense id per component type (the index of
// its pool in every world), a separate dense id per query view type, and a readable type name for
// error messages (taken from the compiler's pretty function name; gcc and clang spell it alike).
#pragma once

#include <string_view>
#include <type_traits>

namespace ecs::detail {

int NextComponentTypeId();
int NextViewTypeId();
int NextObjectTypeId();

/// Dense id of a component type, shared by every world of the process.
template <class T>
int ComponentTypeId() {
  static const int id = NextComponentTypeId();
  return id;
}

/// Dense id of a typed query view (Query<A, B> and Query<B, A> differ; they share one core).
template <class T>
int ViewTypeId() {
  static const int id = NextViewTypeId();
  return id;
}

/// Id of a type registered for injection.
template <class T>
int ObjectTypeId() {
  static const int id = NextObjectTypeId();
  return id;
}

/// "Client::PlayerMoveComponent" for Client::PlayerMoveComponent.
template <class T>
constexpr std::string_view TypeName() {
  std::string_view s = __PRETTY_FUNCTION__;
  const std::string_view key = "T = ";
  const size_t start = s.find(key);
  if (start == std::string_view::npos) return s;
  s.remove_prefix(start + key.size());
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '<' || c == '(' || c == '[') {
      ++depth;
    } else if ((c == '>' || c == ')' || c == ']') && depth > 0) {
      --depth;
    } else if ((c == ']' || c == ';') && depth == 0) {
      return s.substr(0, i);
    }
  }
  return s;
}

}  // namespace ecs::detail
