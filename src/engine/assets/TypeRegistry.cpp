/*
 * Keeps the type and enum tables that are filled during static initialisation and answers lookups
 * on them. Type queries start at the type itself and follow its base pointers until null, so the
 * nearest declaration wins. The tables hold no order of registration: types are listed by name.
 */
#include "engine/assets/TypeRegistry.h"

#include <unordered_map>

namespace engine {

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base)
    if (t == &other) return true;
  return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

// The result points into the owning type's method map, so it stays valid only as long as that
// entry does.
const std::function<void(void*)>* TypeInfo::FindMethod(std::string_view method) const {
  for (const TypeInfo* t = this; t != nullptr; t = t->base) {
    auto it = t->methods.find(method);
    if (it != t->methods.end()) return &it->second;
  }
  return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::FieldsWithBases() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t != nullptr; t = t->base)
    chain.push_back(t);
  // The chain was gathered from derived to base, so it is read backwards. A field name declared at
  // two levels appears twice.
  std::vector<const FieldInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const FieldInfo& f : (*it)->fields)
      out.push_back(&f);
  return out;
}

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

// Only the address is kept, so the info must outlive the registry; a repeated name replaces the
// earlier entry.
void TypeRegistry::Add(const TypeInfo& info) { m_byName[info.name] = &info; }

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = m_byName.find(name);
  return it == m_byName.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : m_byName)
    out.push_back(info);
  return out;
}

namespace {
// Built on first use, so registrars running in any static initialisation order find it ready.
std::unordered_map<std::type_index, EnumInfo>& Enums() {
  static std::unordered_map<std::type_index, EnumInfo> enums;
  return enums;
}
}  // namespace

const EnumInfo* FindEnum(std::type_index type) {
  auto it = Enums().find(type);
  return it == Enums().end() ? nullptr : &it->second;
}

void RegisterEnumInfo(std::type_index type, EnumInfo info) { Enums()[type] = std::move(info); }

}  // namespace engine
