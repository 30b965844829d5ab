// Loads scenes and templates from JSON through the type registry.
//
// Document shape (scenes: {"name": "...", "objects": [OBJECT...]}; a template file is one OBJECT):
//   OBJECT = {"name": "Player", "id": "player", "tag": "Player", "active": true,
//             "position": [x, y, z], "euler": [x, y, z], "scale": [x, y, z],   // local pose
//             "template": "Brick",          // optional: start from a clone of that template
//             "components": [{"type": "BoxCollider", "size": [1, 1, 1], ...}, ...],
//             "children": [OBJECT...]}
// Unknown keys, unknown types or fields, wrong kinds of value, duplicate ids and references that
// resolve to nothing are errors: LoadError names the file, the JSON pointer and what was expected,
// and nothing of the document is kept.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/Json.h"

namespace engine {

class Scene;
class SceneObject;

/// Builds a complete scene from a file and activates it (OnCreate/OnEnable run).
std::unique_ptr<Scene> LoadSceneFile(const std::string& path);
/// The same from a parsed document; `file` is used in error messages.
std::unique_ptr<Scene> LoadSceneJson(const Json& doc, const std::string& file);
/// Adds the objects of a scene document to an existing scene (tests build small scenes this way).
void LoadObjectsInto(Scene& scene, const Json& doc, const std::string& file);
/// Builds a template hierarchy in its own template store (its scripts never run); the store's only
/// root is the template.
std::unique_ptr<Scene> LoadTemplateJson(const Json& doc, const std::string& file);

}  // namespace engine
