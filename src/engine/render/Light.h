// The scene's directional light (the sun): shines along its node's forward.
#pragma once

#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine {

class Scene;

class Light : public Component {
  BG_COMPONENT(Light, Component)

 public:
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  /// Hard shadows from a shadow map when true; may be switched at any time (the settings window).
  bool shadows = true;
  /// How dark a shadow is: 0 none, 1 black (ambient light still reaches it).
  float shadowStrength = 0.75f;
  /// Side of the square region around the camera's view centre that casts and receives shadows.
  float shadowDistance = 40.0f;

  bool Shadows() const { return shadows; }
  void SetShadows(bool on) { shadows = on; }
  Vec3 Direction() const;

  /// The first active light of the scene, or null.
  static Light* Main(const Scene& scene);
};

}  // namespace engine
