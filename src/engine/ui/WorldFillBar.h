// A bar in the 3-D world (health over a head) driven by an Image's fill amount, as a screen bar
// would be: each late update the node is scaled along its x to the fill and moved so the bar stays
// anchored at its left end. The Image on the same object is the bar's data; the node's mesh draws it.
#pragma once

#include "engine/scene/Script.h"

namespace engine {

class WorldFillBar : public Script {
  BG_COMPONENT(WorldFillBar, Script)

 public:
  float width = 1.0f;  ///< world length of the full bar

  void OnCreate() override;
  void OnLateUpdate() override;

 private:
  Vec3 m_rest{0.0f};
};

}  // namespace engine
