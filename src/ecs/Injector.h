// Fills the declared fields of one system at Systems::Init, by the field's type:
//   World*          the group's world;
//   Query<Ts...>*   the world's shared query over Ts (made if needed);
//   any other T*    the first object registered with Systems::Inject whose type is T or derives
//                   from T. Without reflection the base test is done by the language's own
//                   exception matching: each registered object carries a function that throws
//                   its pointer, and a catch clause for T* accepts it exactly when the object's
//                   type converts to T. This runs once per field at start, never per frame.
// A pointer field that nothing fits is a wiring error and throws: the scene must not start with
// a system that would dereference null later.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ecs/Query.h"
#include "ecs/TypeInfo.h"
#include "ecs/World.h"

namespace ecs {

namespace detail {

struct InjectedObject {
  int typeId;
  void* object;
  void (*raise)(void* object);  // throws the object's pointer with its own static type
  std::string_view typeName;
};

}  // namespace detail

class Injector {
 public:
  Injector(World& world, const std::vector<detail::InjectedObject>& objects, std::string_view systemName)
      : m_world(world), m_objects(objects), m_systemName(systemName) {}

  void Field(World*& field, std::string_view name = {}) {
    (void)name;
    field = &m_world;
  }

  template <class... Ts>
  void Field(Query<Ts...>*& field, std::string_view name = {}) {
    (void)name;
    field = &m_world.GetQuery<Ts...>();
  }

  template <class T>
  void Field(T*& field, std::string_view name = {}) {
    using Plain = std::remove_cv_t<T>;
    for (const detail::InjectedObject& entry : m_objects) {
      if (entry.typeId == detail::ObjectTypeId<Plain>()) {
        field = static_cast<Plain*>(entry.object);
        return;
      }
      try {
        entry.raise(entry.object);
      } catch (T* fit) {
        field = fit;
        return;
      } catch (...) {
      }
    }
    Unfit(detail::TypeName<T>(), name);
  }

  template <class T>
  void Field(T& field, std::string_view name = {}) {
    static_assert(std::is_pointer_v<T>,
                  "only pointer fields are injected (the world, queries, registered objects)");
    (void)field;
    (void)name;
  }

 private:
  [[noreturn]] void Unfit(std::string_view type, std::string_view name) const {
    std::string message = "ecs: nothing registered for injection fits ";
    message.append(m_systemName).append("::").append(name.empty() ? std::string_view("<field>") : name);
    message.append(" (").append(type).append("*)");
    throw std::logic_error(message);
  }

  World& m_world;
  const std::vector<detail::InjectedObject>& m_objects;
  std::string_view m_systemName;
};

}  // namespace ecs
