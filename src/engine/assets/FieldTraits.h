// How each kind of field loads from JSON, copies on clone and saves for printing.
//
// JSON shapes: numbers and flags as JSON numbers/booleans (an integer field rejects 1.5), strings,
// vectors as arrays [x, y] / [x, y, z] / [x, y, z, w], quaternions as Euler degrees [x, y, z],
// enums as their value name or integer, records as objects, lists as arrays, references as strings:
//   "someId" or "Parent/Child" — an object of this document (by id, then by path from its root);
//   "@Brick"                   — the root of template assets/templates/Brick.json;
//   null                       — none.
// A reference typed as a component resolves to the first component of that type on the object.
// Asset references (AssetRef<T>) name a JSON file under assets/ without extension: "config/MainConfigWave".
#pragma once

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/assets/Json.h"
#include "engine/assets/LoadContext.h"
#include "engine/core/Handle.h"
#include "engine/math/Types.h"

namespace engine {

struct CloneMap;
struct TypeInfo;
class SceneObject;
class SceneNode;
class Component;
const struct EnumInfo* FindEnum(std::type_index type);

/// Shared, read-only asset loaded once per process (configuration records, materials, controllers).
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  explicit AssetRef(std::shared_ptr<T> p, std::string name = {})
      : m_ptr(std::move(p)), m_name(std::move(name)) {}
  T* Get() const { return m_ptr.get(); }
  T* operator->() const { return m_ptr.get(); }
  T& operator*() const { return *m_ptr; }
  explicit operator bool() const { return m_ptr != nullptr; }
  const std::string& Name() const { return m_name; }
  const std::shared_ptr<T>& Shared() const { return m_ptr; }

 private:
  std::shared_ptr<T> m_ptr;
  std::string m_name;
};

/// A template (prefab) is referenced like any object: the root object of a loaded template asset.
using TemplateRef = Ref<SceneObject>;

namespace detail {
enum class RefKind { Object, Node, Component };
/// Where a loaded reference goes: `assign(slot, target)` writes it into the Ref<T> at `slot`. A plain
/// function per T rather than a closure per T keeps the page free of a closure class (code and type
/// name) for every kind of reference.
struct RefSlot {
  void* slot = nullptr;
  void (*assign)(void* slot, Handled* target) = nullptr;
  void operator()(Handled* target) const { assign(slot, target); }
};
/// Resolves a reference string now (templates) or later (document objects, via ctx.deferred), writing
/// the result through `assign`. `componentType` is set for RefKind::Component.
void LoadReference(const Json& value, LoadContext& ctx, RefKind kind, const TypeInfo* componentType,
                   RefSlot assign);
Json SaveReference(const Handled* target);
std::shared_ptr<void> LoadAssetRecord(const TypeInfo& type, const std::string& name, LoadContext& ctx);
void LoadRecordFields(const TypeInfo& type, void* obj, const Json& value, LoadContext& ctx);
void CopyRecordFields(const TypeInfo& type, void* dst, const void* src, const CloneMap& map);
Json SaveRecordFields(const TypeInfo& type, const void* obj);
int LoadEnumValue(const Json& value, LoadContext& ctx, std::type_index type);
Json SaveEnumValue(int value, std::type_index type);
Handled* RemapReference(Handled* target, const CloneMap& map);
Component* HandledToComponent(Handled* h);
Handled* ComponentToHandled(const Component* c);
/// A number that fits M: a float cannot hold 1e39, and the cast of one that big is undefined.
template <class M>
M LoadFloat(const Json& j, LoadContext& ctx) {
  if (!j.is_number()) ctx.Fail("expected a number");
  const double d = j.get<double>();
  const double limit = static_cast<double>(std::numeric_limits<M>::max());
  if (!(d >= -limit && d <= limit)) ctx.Fail("number out of range");
  return static_cast<M>(d);
}
template <class T>
constexpr bool kIsRecord = requires {
  T::StaticType();
}
&&!std::is_base_of_v<Component, T>;
}  // namespace detail

template <class M, class Enable = void>
struct FieldTraits;  // no definition: an unsupported field kind fails to compile at its Field() call

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_arithmetic_v<M>>> {
  static void Load(M& out, const Json& j, LoadContext& ctx) {
    if constexpr (std::is_same_v<M, bool>) {
      if (!j.is_boolean()) ctx.Fail("expected true or false");
      out = j.get<bool>();
    } else if constexpr (std::is_integral_v<M>) {
      if (!j.is_number_integer()) ctx.Fail("expected an integer");
      // Integers above the signed range arrive unsigned; reading them as long long would wrap.
      if (j.is_number_unsigned()) {
        if (j.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<M>::max()))
          ctx.Fail("integer out of range");
        out = static_cast<M>(j.get<unsigned long long>());
        return;
      }
      const long long v = j.get<long long>();
      if (v < static_cast<long long>(std::numeric_limits<M>::min()) ||
          v > static_cast<long long>(std::numeric_limits<M>::max()))
        ctx.Fail("integer out of range");
      out = static_cast<M>(v);
    } else {
      out = detail::LoadFloat<M>(j, ctx);
    }
  }
  static void Copy(M& dst, const M& src, const CloneMap&) { dst = src; }
  static Json Save(const M& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
  static void Load(std::string& out, const Json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a string");
    out = j.get<std::string>();
  }
  static void Copy(std::string& dst, const std::string& src, const CloneMap&) { dst = src; }
  static Json Save(const std::string& v) { return v; }
};

template <int N>
struct VecTraits {
  template <class V>
  static void Load(V& out, const Json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() != N) ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
      if (!j[i].is_number()) ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
      LoadContext::Scope s(ctx, static_cast<size_t>(i));
      out[i] = detail::LoadFloat<float>(j[i], ctx);
    }
  }
  template <class V>
  static Json Save(const V& v) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i)
      a.push_back(v[i]);
    return a;
  }
};

template <>
struct FieldTraits<Vec2> : VecTraits<2> {
  static void Copy(Vec2& d, const Vec2& s, const CloneMap&) { d = s; }
};
template <>
struct FieldTraits<Vec3> : VecTraits<3> {
  static void Copy(Vec3& d, const Vec3& s, const CloneMap&) { d = s; }
};
template <>
struct FieldTraits<Vec4> : VecTraits<4> {
  static void Copy(Vec4& d, const Vec4& s, const CloneMap&) { d = s; }
};

/// Quaternion fields are authored as Euler degrees.
template <>
struct FieldTraits<Quat> {
  static void Load(Quat& out, const Json& j, LoadContext& ctx);
  static void Copy(Quat& d, const Quat& s, const CloneMap&) { d = s; }
  static Json Save(const Quat& v);
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Load(E& out, const Json& j, LoadContext& ctx) {
    out = static_cast<E>(detail::LoadEnumValue(j, ctx, typeid(E)));
  }
  static void Copy(E& d, const E& s, const CloneMap&) { d = s; }
  static Json Save(const E& v) { return detail::SaveEnumValue(static_cast<int>(v), typeid(E)); }
};

template <class T>
struct FieldTraits<Ref<T>> {
  static void Load(Ref<T>& out, const Json& j, LoadContext& ctx) {
    out = Ref<T>();
    const detail::RefSlot slot{&out, &Assign};
    if constexpr (std::is_same_v<T, SceneObject>) {
      detail::LoadReference(j, ctx, detail::RefKind::Object, nullptr, slot);
    } else if constexpr (std::is_same_v<T, SceneNode>) {
      detail::LoadReference(j, ctx, detail::RefKind::Node, nullptr, slot);
    } else {
      detail::LoadReference(j, ctx, detail::RefKind::Component, &T::StaticType(), slot);
    }
  }
  static void Assign(void* slot, Handled* h) {
    if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, SceneNode>) {
      *static_cast<Ref<T>*>(slot) = Ref<T>(static_cast<T*>(h));
    } else {
      *static_cast<Ref<T>*>(slot) = Ref<T>(static_cast<T*>(detail::HandledToComponent(h)));
    }
  }
  static void Copy(Ref<T>& dst, const Ref<T>& src, const CloneMap& map) {
    T* target = src.Get();
    if (target == nullptr) {
      dst = Ref<T>();
      return;
    }
    if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, SceneNode>) {
      dst = Ref<T>(static_cast<T*>(detail::RemapReference(target, map)));
    } else {
      Handled* h = detail::RemapReference(detail::ComponentToHandled(target), map);
      dst = Ref<T>(static_cast<T*>(detail::HandledToComponent(h)));
    }
  }
  static Json Save(const Ref<T>& v) {
    if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, SceneNode>) {
      return detail::SaveReference(v.Get());
    } else {
      return detail::SaveReference(detail::ComponentToHandled(v.Get()));
    }
  }
};

template <class T>
struct FieldTraits<AssetRef<T>> {
  static void Load(AssetRef<T>& out, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
      out = AssetRef<T>();
      return;
    }
    if (!j.is_string()) ctx.Fail("expected an asset name (string) or null");
    const std::string name = j.get<std::string>();
    out = AssetRef<T>(std::static_pointer_cast<T>(detail::LoadAssetRecord(T::StaticType(), name, ctx)), name);
  }
  static void Copy(AssetRef<T>& d, const AssetRef<T>& s, const CloneMap&) { d = s; }
  static Json Save(const AssetRef<T>& v) { return v ? Json(v.Name()) : Json(); }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<detail::kIsRecord<T>>> {
  static void Load(T& out, const Json& j, LoadContext& ctx) {
    detail::LoadRecordFields(T::StaticType(), &out, j, ctx);
  }
  static void Copy(T& d, const T& s, const CloneMap& map) {
    detail::CopyRecordFields(T::StaticType(), &d, &s, map);
  }
  static Json Save(const T& v) { return detail::SaveRecordFields(T::StaticType(), &v); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static void Load(std::vector<T>& out, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array");
    out.clear();
    out.resize(j.size());  // sized once: deferred references write into these elements later
    for (size_t i = 0; i < j.size(); ++i) {
      LoadContext::Scope s(ctx, i);
      if constexpr (std::is_same_v<T, bool>) {
        bool b = false;
        FieldTraits<bool>::Load(b, j[i], ctx);
        out[i] = b;
      } else {
        FieldTraits<T>::Load(out[i], j[i], ctx);
      }
    }
  }
  static void Copy(std::vector<T>& d, const std::vector<T>& s, const CloneMap& map) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
      if constexpr (std::is_same_v<T, bool>) {
        d[i] = s[i];
      } else {
        FieldTraits<T>::Copy(d[i], s[i], map);
      }
    }
  }
  static Json Save(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v) {
      if constexpr (std::is_same_v<T, bool>) {
        a.push_back(static_cast<bool>(e));
      } else {
        a.push_back(FieldTraits<T>::Save(e));
      }
    }
    return a;
  }
};

}  // namespace engine
