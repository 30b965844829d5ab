#include "engine/assets/Assets.h"

#include <algorithm>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Handle.h"
#include "engine/scene/Scene.h"

namespace engine {

Assets& Assets::Instance() {
  static Assets assets;
  return assets;
}

namespace {

// Programs set the root themselves (SetRoot, after their own search with --assets); this default
// serves what does not: the tests and benchmarks find the build tree's assets/ beside them.
std::string DefaultRoot() {
#ifdef __EMSCRIPTEN__
  return "/assets";
#else
  std::string found = FindAssetRoot(ProgramAssetRootSearch()).root;
  return found.empty() ? std::string("assets") : found;
#endif
}

}  // namespace

Assets::Assets() : m_root(DefaultRoot()) {
  // Cached templates are handled objects: the handle table must be made first so that it is destroyed
  // after this cache at exit (statics go in reverse order of construction).
  (void)Handled::LiveCount();
}

void Assets::SetRoot(std::string root) { m_root = std::move(root); }

std::string Assets::PathOf(std::string_view relative) const {
  if (!relative.empty() && relative[0] == '/') return std::string(relative);
  std::string p = m_root;
  p += '/';
  p += relative;
  return p;
}

bool Assets::IsAssetName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name.front() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  for (const char c : name) {
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

SceneObject& Assets::Template(std::string_view name) {
  auto it = m_templates.find(name);
  if (it != m_templates.end()) return *it->second->Roots().front();
  const std::string path = PathOf("templates/" + std::string(name) + ".json");
  // If A uses B and B uses A, the list is [A, B] when A is requested again, and the request throws
  // instead of recursing without end.
  if (std::find(m_loading.begin(), m_loading.end(), name) != m_loading.end())
    throw LoadError(FormatLoadError(path, "", "the template contains itself"));
  m_loading.emplace_back(name);
  std::unique_ptr<Scene> store;
  try {
    store = LoadTemplateJson(ReadJsonFile(path), path);
  } catch (...) {
    // The name must leave the list on failure too, or a later retry would be reported as a cycle.
    m_loading.pop_back();
    throw;
  }
  m_loading.pop_back();
  // Moving the unique_ptr into the map does not move the scene it owns, so this reference stays
  // valid until Clear().
  SceneObject& root = *store->Roots().front();
  root.SetTemplateName(std::string(name));
  m_templates.emplace(std::string(name), std::move(store));
  return root;
}

std::shared_ptr<void> Assets::Record(const TypeInfo& type, std::string_view name) {
  // The type is part of the key, so one file read as two types gives two separate records.
  const std::string key = type.name + ":" + std::string(name);
  auto it = m_records.find(key);
  if (it != m_records.end()) return it->second;
  const std::string path = PathOf(std::string(name) + ".json");
  if (!type.createRecord) throw LoadError(FormatLoadError(path, "", type.name + " is not an asset type"));
  std::shared_ptr<void> record = type.createRecord();
  LoadContext ctx;
  // findObject stays unset, so a record may hold null or "@Template" references but not references
  // to objects.
  ctx.file = path;
  detail::LoadRecordFields(type, record.get(), ReadJsonFile(path), ctx);
  for (auto& d : ctx.deferred)
    d();
  m_records.emplace(key, record);
  return record;
}

void Assets::Clear() {
  m_templates.clear();
  m_records.clear();
}

}  // namespace engine
