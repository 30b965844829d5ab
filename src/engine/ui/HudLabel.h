// Marks a world-space label group (a price tag, a badge, a guide arrow, with everything under its
// object) that must not be drawn over the HUD: HudSpace fades the whole group out while its screen
// rectangle meets a HUD element or is not wholly on the screen, and back in when it is clear.
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class HudLabel : public Component {
  BG_COMPONENT(HudLabel, Component)

 public:
  /// The group's opacity now (1 shown, 0 hidden), written by HudSpace every frame.
  float alpha = 1.0f;
};

}  // namespace engine
