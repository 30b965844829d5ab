// The settings window's small version line: "v" and the build's version, written when the scene
// starts (the authored text is empty until then).
#pragma once

#include <string>

#include "engine/scene/Script.h"
#include "engine/ui/UiElements.h"

namespace Client {

class VersionLabel : public engine::Script {
  BG_COMPONENT(VersionLabel, engine::Script)

 public:
  engine::Ref<engine::Text> text;

  void OnStart() override;

  /// What the label shows: "v1.2.3".
  static std::string Shown();
};

}  // namespace Client
