// Scripts used by engine tests: they record their lifecycle calls into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Script.h"

namespace testsupport {

/// Lines like "A:OnStart" in call order.
std::vector<std::string>& Journal();

class RecorderScript : public engine::Script {
  BG_COMPONENT(RecorderScript, engine::Script)

 public:
  std::string label = "?";
  engine::Ref<engine::SceneObject> other;  ///< any reference, for clone remapping tests
  engine::Ref<RecorderScript> peer;
  std::vector<engine::Ref<engine::SceneNode>> nodes;
  int count = 0;

  void OnCreate() override { Log("OnCreate"); }
  void OnEnable() override { Log("OnEnable"); }
  void OnStart() override { Log("OnStart"); }
  void OnFixedStep() override { Log("OnFixedStep"); }
  void OnUpdate() override { Log("OnUpdate"); }
  void OnLateUpdate() override { Log("OnLateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void Ping() { Log("Ping"); }

 private:
  void Log(const char* what) { Journal().push_back(label + ":" + what); }
};

/// Throws from OnUpdate, to check that errors are contained.
class ThrowingScript : public engine::Script {
  BG_COMPONENT(ThrowingScript, engine::Script)

 public:
  void OnUpdate() override;
};

}  // namespace testsupport
