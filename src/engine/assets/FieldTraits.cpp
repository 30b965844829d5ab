/*
 * Holds the field work that does not depend on the C++ type of the field: references, records,
 * enumerations, and quaternions by way of a Vec3. The templates of FieldTraits.h call in with a
 * TypeInfo, an untyped pointer or a RefSlot, and cast the result back. A template reference is
 * bound at once, but a reference to an object of the document is queued in ctx.deferred and
 * written when the loader runs that queue. The field that receives it must therefore stay at its
 * address until then.
 */
#include "engine/assets/FieldTraits.h"

#include <algorithm>
#include <climits>

#include "engine/assets/Assets.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// The Vec3 step brings its checks along: exactly three numbers, each within the range of a float.
void FieldTraits<Quat>::Load(Quat& out, const Json& j, LoadContext& ctx) {
  Vec3 euler{0.0f};
  VecTraits<3>::Load(euler, j, ctx);
  out = EulerToQuat(euler);
}

Json FieldTraits<Quat>::Save(const Quat& v) { return VecTraits<3>::Save(QuatToEuler(v)); }

SceneObject& LoadTemplateFor(const std::string& name, LoadContext& ctx) {
  try {
    return Assets::Instance().Template(name);
  } catch (const LoadError& e) {
    // Name the place that asked for the template too, not only the template's own file.
    ctx.Fail("template \"" + name + "\" failed to load: " + e.what());
  }
}

namespace detail {

namespace {
// Takes file and pointer as strings, not a LoadContext, because a deferred call runs after the
// context has left the place of the reference.
Handled* TargetOf(SceneObject& obj, RefKind kind, const TypeInfo* componentType, const std::string& ref,
                  const std::string& file, const std::string& pointer) {
  switch (kind) {
    case RefKind::Object:
      return &obj;
    case RefKind::Node:
      return &obj.Node();
    case RefKind::Component: {
      Component* c = obj.GetComponentOfType(*componentType);
      if (c == nullptr)
        throw LoadError(FormatLoadError(file, pointer, "\"" + ref + "\" has no " + componentType->name));
      return c;
    }
  }
  return nullptr;
}
}  // namespace

void LoadReference(const Json& value, LoadContext& ctx, RefKind kind, const TypeInfo* componentType,
                   RefSlot assign) {
  if (value.is_null()) {
    assign(nullptr);
    return;
  }
  if (!value.is_string()) ctx.Fail("expected a reference (an id, an object path or \"@Template\") or null");
  const std::string ref = value.get<std::string>();
  if (ref.empty()) ctx.Fail("empty reference (use null for none)");
  // "@Brick" asks for the template "Brick". The prefix is tested before any lookup, so an id
  // starting with '@' cannot be reached by reference.
  if (ref[0] == '@') {
    SceneObject& root = LoadTemplateFor(ref.substr(1), ctx);
    assign(TargetOf(root, kind, componentType, ref, ctx.file, ctx.Pointer()));
    return;
  }
  if (!ctx.findObject) ctx.Fail("object references are not allowed in this file");
  // Everything is captured by value: by the time this runs, the scopes that built ctx.Pointer()
  // have popped their segments. Only the slot inside `assign` is a bare address.
  ctx.deferred.push_back(
      [ref, kind, componentType, assign, find = ctx.findObject, file = ctx.file, pointer = ctx.Pointer()] {
        SceneObject* obj = find(ref);
        if (obj == nullptr)
          throw LoadError(FormatLoadError(file, pointer, "reference \"" + ref + "\" resolves to nothing"));
        assign(TargetOf(*obj, kind, componentType, ref, file, pointer));
      });
}

// A component is written as object path, colon and type name: type Mover on "A/B" gives
// "A/B:Mover".
Json SaveReference(const Handled* target) {
  if (target == nullptr) return nullptr;
  if (auto* o = dynamic_cast<const SceneObject*>(target)) return o->Path();
  if (auto* n = dynamic_cast<const SceneNode*>(target)) return n->Object().Path();
  if (auto* c = dynamic_cast<const Component*>(target)) return c->Object().Path() + ":" + c->Type().name;
  return nullptr;
}

Component* HandledToComponent(Handled* h) { return static_cast<Component*>(h); }
Handled* ComponentToHandled(const Component* c) { return const_cast<Component*>(c); }

// A target outside the cloned tree is not in the map and stays as it is, so the clone shares it
// with its source.
Handled* RemapReference(Handled* target, const CloneMap& map) {
  Handled* mapped = map.Find(target);
  return mapped != nullptr ? mapped : target;
}

std::shared_ptr<void> LoadAssetRecord(const TypeInfo& type, const std::string& name, LoadContext& ctx) {
  (void)ctx;
  return Assets::Instance().Record(type, name);
}

// Walks the keys of the JSON, not the fields of the type, so a field the document leaves out keeps
// the value obj already had.
void LoadRecordFields(const TypeInfo& type, void* obj, const Json& value, LoadContext& ctx) {
  if (!value.is_object()) ctx.Fail("expected an object (" + type.name + ")");
  for (auto it = value.begin(); it != value.end(); ++it) {
    const FieldInfo* f = type.FindField(it.key());
    LoadContext::Scope scope(ctx, it.key());
    if (f == nullptr) ctx.Fail("unknown field \"" + it.key() + "\" of " + type.name);
    f->Load(obj, it.value(), ctx);
  }
  // Hooks run from the type itself up to its furthest base, once every given field is read.
  // References to document objects are still empty here.
  for (const TypeInfo* t = &type; t != nullptr; t = t->base)
    if (t->validate) t->validate(obj, ctx);
}

void CopyRecordFields(const TypeInfo& type, void* dst, const void* src, const CloneMap& map) {
  for (const FieldInfo* f : type.FieldsWithBases())
    f->Copy(dst, src, map);
}

Json SaveRecordFields(const TypeInfo& type, const void* obj) {
  Json out = Json::object();
  for (const FieldInfo* f : type.FieldsWithBases())
    out[f->name] = f->Save(obj);
  return out;
}

// An enumeration without a registered EnumInfo accepts any integer that fits an int, but no name.
// A registered one accepts only its listed names and values: with A = 0 and B = 1, both "B" and 1
// load as 1, and 2 fails.
int LoadEnumValue(const Json& value, LoadContext& ctx, std::type_index type) {
  const EnumInfo* info = FindEnum(type);
  std::string names;
  if (info != nullptr)
    for (const auto& [n, v] : info->values)
      names += (names.empty() ? "" : ", ") + n;
  if (value.is_string()) {
    if (info != nullptr)
      for (const auto& [n, v] : info->values)
        if (n == value.get<std::string>()) return v;
    ctx.Fail("expected one of: " + names);
  }
  if (value.is_number_integer()) {
    // Enumerations are int-sized; anything wider names no value (and must not wrap into one).
    if (value.is_number_unsigned()
            ? value.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)
            : value.get<long long>() < INT_MIN || value.get<long long>() > INT_MAX)
      ctx.Fail("integer out of range for an enumeration");
    const long long v = value.get<long long>();
    if (info == nullptr) return static_cast<int>(v);
    for (const auto& [n, iv] : info->values)
      if (iv == v) return iv;
    ctx.Fail("no such value; expected one of: " + names);
  }
  ctx.Fail("expected an enumeration value (name or integer)");
}

// If two names share a value, the first listed is written; a value without a name is written as
// its integer.
Json SaveEnumValue(int value, std::type_index type) {
  if (const EnumInfo* info = FindEnum(type))
    for (const auto& [n, v] : info->values)
      if (v == value) return n;
  return value;
}

}  // namespace detail
}  // namespace engine
