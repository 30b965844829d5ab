// Per-scene look: hemispheric ambient light, background gradient, fog and vignette. Put one on any
// object of the scene; without one the defaults below apply.
#pragma once

#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine {

class Scene;

class RenderSettings : public Component {
  BG_COMPONENT(RenderSettings, Component)

 public:
  /// Ambient from above (normals pointing up) and from below, blended by the normal's y.
  Color ambientSky{0.62f, 0.70f, 0.82f, 1.0f};
  Color ambientGround{0.42f, 0.38f, 0.34f, 1.0f};
  float ambientIntensity = 0.55f;
  /// Background: vertical gradient of the screen, top to bottom.
  Color backgroundTop{0.50f, 0.76f, 0.96f, 1.0f};
  Color backgroundBottom{0.82f, 0.92f, 0.98f, 1.0f};
  bool fog = true;
  Color fogColor{0.80f, 0.90f, 0.97f, 1.0f};
  float fogStart = 35.0f;  ///< distance from the camera, world units
  float fogEnd = 90.0f;
  /// Darkening of the screen corners, 0 none .. 1 strong.
  float vignette = 0.25f;

  /// The scene's settings (the first enabled one on an active object), or null: the renderer then
  /// uses a default-constructed RenderSettings.
  static const RenderSettings* Find(const Scene& scene);
};

}  // namespace engine
