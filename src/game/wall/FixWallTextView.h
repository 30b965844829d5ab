// The hint that asks a new player to repair the wall: it fades in when the scene starts and out
// again a few seconds later; once the wall tutorial is done it is not shown at all.
#pragma once

#include "engine/scene/Script.h"
#include "engine/ui/UiElements.h"

namespace Client {

class FixWallTextView : public engine::Script {
  BG_COMPONENT(FixWallTextView, engine::Script)

 public:
  static constexpr float kFadeSeconds = 1.0f;
  static constexpr float kShownSeconds = 4.0f;

  /// The hint; its colour is animated (authored transparent).
  engine::Ref<engine::Text> text;

  void OnStart() override;
  /// Keeps the outline as transparent as the text, so the faded hint leaves no rim behind.
  void OnLateUpdate() override;

 private:
  float m_outlineAlpha = 0.0f;
};

}  // namespace Client
