// The asset cache: templates (prefabs) and JSON records (configuration assets, materials,
// animation controllers), each loaded once per process from the asset folder and kept until Clear().
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TypeRegistry.h"

namespace engine {

class SceneObject;
class Scene;

class Assets {
 public:
  static Assets& Instance();

  /// Folder holding scenes/, templates/, config/, anim/ ... (default: as FindAssetRoot finds it for
  /// the running program, without --assets; "assets" if none is there).
  void SetRoot(std::string root);
  const std::string& Root() const { return m_root; }
  /// root + "/" + relative, unless relative is absolute.
  std::string PathOf(std::string_view relative) const;
  /// Whether `name` names a file inside the asset folder: relative, with no empty, "." or ".."
  /// part and no backslash. Names from outside (a recording, the page's address) must pass it.
  static bool IsAssetName(std::string_view name);

  /// The root object of templates/<name>.json (loaded on first use). Template objects belong to no
  /// scene and never run; clone them into a scene. Raises LoadError.
  SceneObject& Template(std::string_view name);
  /// A record of `type` from <name>.json (name relative to the root, without extension).
  std::shared_ptr<void> Record(const TypeInfo& type, std::string_view name);
  template <class T>
  std::shared_ptr<T> Get(std::string_view name) {
    return std::static_pointer_cast<T>(Record(T::StaticType(), name));
  }

  /// Drops every cached asset (tests; never while a scene refers to templates).
  void Clear();

 private:
  Assets();
  std::string m_root;
  std::map<std::string, std::unique_ptr<Scene>, std::less<>> m_templates;
  std::vector<std::string> m_loading;  // templates being loaded (a template may not contain itself)
  std::map<std::string, std::shared_ptr<void>, std::less<>> m_records;
};

/// Assets::Template for a reference found while loading: a failure names the referring file and
/// JSON pointer as well as the template's own error.
SceneObject& LoadTemplateFor(const std::string& name, struct LoadContext& ctx);

}  // namespace engine
