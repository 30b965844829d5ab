/*
 * Picks the light that represents a scene, takes its direction from its node and registers its
 * editable fields by name.
 */
#include "engine/render/Light.h"

#include "engine/scene/Scene.h"

namespace engine {

Vec3 Light::Direction() const { return Node().Forward(); }

Light* Light::Main(const Scene& scene) {
  // The order of FindAll decides between several active lights.
  for (Light* l : scene.FindAll<Light>())
    if (l->IsActiveAndEnabled()) return l;
  return nullptr;
}

BG_REGISTER(Light, t.Field("color", &Light::color)
                       .Field("intensity", &Light::intensity)
                       .Field("shadows", &Light::shadows)
                       .Field("shadowStrength", &Light::shadowStrength)
                       .Field("shadowDistance", &Light::shadowDistance));

}  // namespace engine
