/*
 * Swaps the running scene at once or on request: a request only stores a path, which
 * ApplyPendingLoad later consumes, so the last request before it wins.
 */
#include "engine/scene/SceneManager.h"

#include "engine/assets/SceneLoader.h"

namespace engine {
namespace {
SceneManager* g_current = nullptr;
}

SceneManager::SceneManager() { g_current = this; }

SceneManager::~SceneManager() {
  Unload();
  // A manager made later may have taken the slot, which must then stay.
  if (g_current == this) g_current = nullptr;
}

SceneManager* SceneManager::Current() { return g_current; }

void SceneManager::Unload() {
  // The old scene is torn down completely before anything new is made.
  m_scene.reset();
}

Scene& SceneManager::Load(const std::string& path) {
  Unload();
  // Set before reading, so a reload after a failed load retries this file.
  m_path = path;
  m_scene = LoadSceneFile(path);
  return *m_scene;
}

Scene& SceneManager::Install(std::unique_ptr<Scene> scene) {
  Unload();
  m_scene = std::move(scene);
  return *m_scene;
}

void SceneManager::RequestReload() { m_pendingPath = m_path; }

void SceneManager::RequestLoad(const std::string& path) { m_pendingPath = path; }

void SceneManager::BeforeNextLoad(std::function<void()> step) { m_beforeLoad.push_back(std::move(step)); }

void SceneManager::ApplyPendingLoad() {
  if (m_pendingPath.empty()) return;
  const std::string path = m_pendingPath;
  // Cleared first, so a request made during teardown or by a step stays pending for the next call.
  m_pendingPath.clear();
  std::vector<std::function<void()>> before;
  // Steps added from here on wait for the following load and cannot disturb the loop.
  before.swap(m_beforeLoad);
  Unload();
  for (const std::function<void()>& step : before)
    step();
  Load(path);
}

}  // namespace engine
