// Authored references to scene objects that systems need and cannot reach through components.
#pragma once

#include "engine/scene/SceneNode.h"
#include "engine/scene/Script.h"
#include "engine/ui/UiElements.h"

namespace Client {

class SceneData : public engine::Script {
  BG_COMPONENT(SceneData, engine::Script)

 public:
  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::SceneNode> PlayerTansform;
  engine::Ref<engine::SceneNode> MainCamera;
};

/// Offered for injection beside StaticData and SceneData; a fresh one per start.
struct RuntimeData {};

}  // namespace Client
