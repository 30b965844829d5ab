// Owns the running scene and loads, reloads or replaces it. A load requested during a frame happens
// at the end of that frame, after the old scene has been torn down completely.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {

class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  /// Loads a scene file now, replacing (and tearing down) the current one. Raises LoadError on bad
  /// input; the old scene is gone either way.
  Scene& Load(const std::string& path);
  /// Installs a scene built in code (tests).
  Scene& Install(std::unique_ptr<Scene> scene);
  /// The game asks for a fresh load of the current scene file; it happens at the end of the frame.
  void RequestReload();
  /// Runs `step` when the requested load happens: after the old scene has been torn down, right
  /// before the new one is read, so nothing the old scene does in its last frame comes after it (the
  /// restart's saved progress). Steps run in the order given, once.
  void BeforeNextLoad(std::function<void()> step);
  void RequestLoad(const std::string& path);
  /// Called by the loop at the end of the frame.
  void ApplyPendingLoad();
  bool HasPendingLoad() const { return !m_pendingPath.empty(); }

  Scene* Active() const { return m_scene.get(); }
  const std::string& ActivePath() const { return m_path; }
  void Unload();

  /// The manager the running program uses (set by whoever makes it; the game's restart uses it).
  static SceneManager* Current();

 private:
  std::unique_ptr<Scene> m_scene;
  std::string m_path;
  std::string m_pendingPath;
  std::vector<std::function<void()>> m_beforeLoad;
};

}  // namespace engine
