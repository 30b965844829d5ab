// The type registry: every component, script, provider and plain record registers its type name and
// its authored fields once, as a list of member pointers. That one list loads the type from JSON,
// copies it when a template is cloned (remapping references into the clone) and prints it.
//
//   // Brick.h
//   class Brick : public engine::Script { BG_COMPONENT(Brick, engine::Script) public: float speed = 1; };
//   // Brick.cpp
//   BG_REGISTER(Brick, t.Field("speed", &Brick::speed).Method("OnHit", &Brick::OnHit));
//
// Field kinds are handled by FieldTraits<M> (FieldTraits.h): numbers, flags, strings, vectors,
// enums, nested records, Ref<T> to objects/nodes/components, templates, assets, and lists of those.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/Json.h"

namespace engine {

class Component;
class SceneObject;
class Handled;
struct LoadContext;

/// Old → new instance map built while a hierarchy is cloned; references into the copied hierarchy
/// are redirected through it, references outside it are kept.
struct CloneMap {
  std::map<const Handled*, Handled*> map;
  Handled* Find(const Handled* old) const {
    auto it = map.find(old);
    return it == map.end() ? nullptr : it->second;
  }
};

/// One authored field: where it sits in its object and how a field of its C++ type is read, copied
/// and written. The three functions belong to the field's type alone (one set per type, however many
/// classes have such a field), so a class's field list costs a few words per field, not three
/// type-erased closures each (which the web page paid for in code and in type names).
struct FieldInfo {
  std::string name;
  std::ptrdiff_t offset = 0;  ///< bytes from the start of the object
  void (*loadField)(void* field, const Json& value, LoadContext& ctx) = nullptr;
  void (*copyField)(void* dst, const void* src, const CloneMap& map) = nullptr;
  Json (*saveField)(const void* field) = nullptr;

  void Load(void* obj, const Json& value, LoadContext& ctx) const { loadField(At(obj), value, ctx); }
  void Copy(void* dst, const void* src, const CloneMap& map) const { copyField(At(dst), At(src), map); }
  Json Save(const void* obj) const { return saveField(At(obj)); }

 private:
  void* At(void* obj) const { return static_cast<char*>(obj) + offset; }
  const void* At(const void* obj) const { return static_cast<const char*>(obj) + offset; }
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::type_index cppType = typeid(void);
  /// Makes a default instance (components only; null for plain records).
  Component* (*createComponent)() = nullptr;
  /// Makes a default plain record (records only), owned by the caller.
  std::shared_ptr<void> (*createRecord)() = nullptr;
  std::vector<FieldInfo> fields;  // own fields; FieldsWithBases() walks the bases too
  std::map<std::string, std::function<void(void*)>, std::less<>> methods;
  /// Scripts with a lower order start and update first (EcsStartup runs before the views).
  int executionOrder = 0;
  /// The type or a base overrides a trigger callback (OnTriggerEnter/Stay/Leave): physics delivers
  /// them to its instances (Script::HandlesTriggers). Derived at registration, never authored.
  bool overridesTriggerCallbacks = false;
  /// Which of the frame callbacks the type or a base overrides, as FrameCallback bits: the scene
  /// calls only those on its instances (a loose brick has none, a pile of them costs no calls).
  /// Derived at registration, never authored.
  enum FrameCallback : uint8_t { FixedStepCallback = 1, UpdateCallback = 2, LateUpdateCallback = 4 };
  uint8_t frameCallbacks = 0;
  /// Optional check run after a record or component was loaded; throws LoadError via ctx.
  std::function<void(const void* obj, LoadContext& ctx)> validate;

  bool IsA(const TypeInfo& other) const;
  const FieldInfo* FindField(std::string_view fieldName) const;
  /// Finds a method on this type or a base; null when none.
  const std::function<void(void*)>* FindMethod(std::string_view method) const;
  /// Own and inherited fields, bases first.
  std::vector<const FieldInfo*> FieldsWithBases() const;
};

/// Name → type, filled at static initialisation by BG_REGISTER.
class TypeRegistry {
 public:
  static TypeRegistry& Instance();
  void Add(const TypeInfo& info);
  const TypeInfo* Find(std::string_view name) const;
  std::vector<const TypeInfo*> All() const;

 private:
  std::map<std::string, const TypeInfo*, std::less<>> m_byName;
};

/// Enumerations register their value names once; fields accept the name or the integer.
struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> values;
};
const EnumInfo* FindEnum(std::type_index type);
void RegisterEnumInfo(std::type_index type, EnumInfo info);

template <class T>
class TypeBuilder;

namespace detail {
template <class T, class Base>
TypeInfo MakeTypeInfo(const char* name, void (*describe)(TypeBuilder<T>&));
}

}  // namespace engine

#include "engine/assets/FieldTraits.h"

namespace engine {

namespace detail {

/// Reads, copies and writes one field of type M, given its address.
template <class M>
struct FieldCodec {
  static void Load(void* field, const Json& value, LoadContext& ctx) {
    FieldTraits<M>::Load(*static_cast<M*>(field), value, ctx);
  }
  static void Copy(void* dst, const void* src, const CloneMap& map) {
    FieldTraits<M>::Copy(*static_cast<M*>(dst), *static_cast<const M*>(src), map);
  }
  static Json Save(const void* field) { return FieldTraits<M>::Save(*static_cast<const M*>(field)); }
};

/// The offset a pointer to a data member stands for. Under the Itanium C++ ABI (g++, clang, and
/// clang for wasm) such a pointer is exactly that offset; registered types have no virtual bases.
template <class T, class M>
std::ptrdiff_t MemberOffset(M T::*member) {
  static_assert(sizeof(member) == sizeof(std::ptrdiff_t), "a data member pointer is not a plain offset here");
  std::ptrdiff_t offset = 0;
  std::memcpy(&offset, &member, sizeof offset);
  return offset;
}

}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

  template <class M>
  TypeBuilder& Field(const char* name, M T::*member) {
    FieldInfo f;
    f.name = name;
    f.offset = detail::MemberOffset(member);
    f.loadField = &detail::FieldCodec<M>::Load;
    f.copyField = &detail::FieldCodec<M>::Copy;
    f.saveField = &detail::FieldCodec<M>::Save;
    m_info.fields.push_back(std::move(f));
    return *this;
  }

  /// Lists every field of a registered record member as a field of this type, under the record's
  /// own field names (providers expose the component they carry this way: flat in the JSON).
  template <class M>
  TypeBuilder& Inline(M T::*member) {
    const std::ptrdiff_t at = detail::MemberOffset(member);
    for (const FieldInfo* inner : M::StaticType().FieldsWithBases()) {
      FieldInfo f = *inner;
      f.offset += at;
      m_info.fields.push_back(std::move(f));
    }
    return *this;
  }

  /// A method callable by name (buttons, animation events). Signature void().
  TypeBuilder& Method(const char* name, void (T::*method)()) {
    m_info.methods[name] = [method](void* obj) { (static_cast<T*>(obj)->*method)(); };
    return *this;
  }

  TypeBuilder& Order(int executionOrder) {
    m_info.executionOrder = executionOrder;
    return *this;
  }

  TypeBuilder& Validate(void (*check)(const T&, LoadContext&)) {
    m_info.validate = [check](const void* obj, LoadContext& ctx) { check(*static_cast<const T*>(obj), ctx); };
    return *this;
  }

 private:
  TypeInfo& m_info;
};

namespace detail {

template <class M>
struct MemberClass;
template <class C, class R, class... Args>
struct MemberClass<R (C::*)(Args...)> {
  using Class = C;
};

// Whether T itself declares the callback `member` over its base's: lookup of T::member finds
// the most derived declaration, so its class is T exactly when T overrides. A callback the base offers
// but T hides from here (redeclared protected or private) counts as overridden too.
#define BG_DECLARES_OVER_BASE(member)                                               \
  template <class T, class Base>                                                    \
  constexpr bool Declares##member() {                                               \
    if constexpr (std::is_void_v<Base>) {                                           \
      return false;                                                                 \
    } else if constexpr (!requires { &Base::member; }) {                            \
      return false;                                                                 \
    } else if constexpr (!requires { &T::member; }) {                               \
      return true;                                                                  \
    } else {                                                                        \
      return !std::is_same_v<typename MemberClass<decltype(&T::member)>::Class,     \
                             typename MemberClass<decltype(&Base::member)>::Class>; \
    }                                                                               \
  }
BG_DECLARES_OVER_BASE(OnTriggerEnter)
BG_DECLARES_OVER_BASE(OnTriggerStay)
BG_DECLARES_OVER_BASE(OnTriggerLeave)
BG_DECLARES_OVER_BASE(OnFixedStep)
BG_DECLARES_OVER_BASE(OnUpdate)
BG_DECLARES_OVER_BASE(OnLateUpdate)
#undef BG_DECLARES_OVER_BASE

template <class T, class Base>
TypeInfo MakeTypeInfo(const char* name, void (*describe)(TypeBuilder<T>&)) {
  TypeInfo info;
  info.name = name;
  info.cppType = typeid(T);
  if constexpr (!std::is_void_v<Base>) {
    info.base = &Base::StaticType();
    info.executionOrder = info.base->executionOrder;
    info.overridesTriggerCallbacks = info.base->overridesTriggerCallbacks ||
                                     DeclaresOnTriggerEnter<T, Base>() || DeclaresOnTriggerStay<T, Base>() ||
                                     DeclaresOnTriggerLeave<T, Base>();
    info.frameCallbacks = info.base->frameCallbacks;
    if (DeclaresOnFixedStep<T, Base>()) info.frameCallbacks |= TypeInfo::FixedStepCallback;
    if (DeclaresOnUpdate<T, Base>()) info.frameCallbacks |= TypeInfo::UpdateCallback;
    if (DeclaresOnLateUpdate<T, Base>()) info.frameCallbacks |= TypeInfo::LateUpdateCallback;
  }
  if constexpr (std::is_base_of_v<Component, T>) {
    if constexpr (!std::is_abstract_v<T>) info.createComponent = []() -> Component* { return new T(); };
  } else {
    info.createRecord = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
  }
  TypeBuilder<T> builder(info);
  if (describe != nullptr) describe(builder);
  return info;
}

struct Registrar {
  explicit Registrar(const TypeInfo& info) { TypeRegistry::Instance().Add(info); }
};

}  // namespace detail

template <class E>
struct EnumRegistrar {
  EnumRegistrar(const char* name, std::vector<std::pair<std::string, int>> values) {
    RegisterEnumInfo(typeid(E), EnumInfo{name, std::move(values)});
  }
};

}  // namespace engine

/// In the class body of a component/script: declares its type info.
#define BG_COMPONENT(Class, Base)                                          \
 public:                                                                   \
  using BaseType = Base;                                                   \
  static const ::engine::TypeInfo& StaticType();                           \
  const ::engine::TypeInfo& Type() const override { return StaticType(); } \
                                                                           \
 private:

/// In the body of a plain record (configuration assets, nested records).
#define BG_RECORD(Class) \
 public:                 \
  using BaseType = void; \
  static const ::engine::TypeInfo& StaticType();

/// In one .cpp: the field list. `t` is the TypeBuilder; chain .Field/.Method/.Order/.Validate on it.
#define BG_REGISTER_AS(Class, NameText, ...)                                                       \
  const ::engine::TypeInfo& Class::StaticType() {                                                  \
    static const ::engine::TypeInfo info = ::engine::detail::MakeTypeInfo<Class, Class::BaseType>( \
        NameText, [](::engine::TypeBuilder<Class>& t) {                                            \
          (void)t;                                                                                 \
          __VA_ARGS__;                                                                             \
        });                                                                                        \
    return info;                                                                                   \
  }                                                                                                \
  static const ::engine::detail::Registrar BG_CONCAT(bgRegistrar_, __LINE__) { Class::StaticType() }

#define BG_REGISTER(Class, ...) BG_REGISTER_AS(Class, #Class, __VA_ARGS__)

/// Records have no base: `struct WaveSetting { BG_RECORD(WaveSetting) float SpawnInterval = 0; };`
#define BG_REGISTER_RECORD(Class, ...) BG_REGISTER_AS(Class, #Class, __VA_ARGS__)

#define BG_REGISTER_ENUM(Enum, ...)                                                  \
  static const ::engine::EnumRegistrar<Enum> BG_CONCAT(bgEnumRegistrar_, __LINE__) { \
#Enum, { __VA_ARGS__ }                                                           \
  }

#define BG_CONCAT_INNER(a, b) a##b
#define BG_CONCAT(a, b) BG_CONCAT_INNER(a, b)
