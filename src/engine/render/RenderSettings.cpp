/*
 * Looks up the settings component that governs a scene's appearance and registers its fields for
 * loading. The lookup searches the scene on each call and stores nothing, so enabling or disabling
 * a component takes effect at the next call.
 */
#include "engine/render/RenderSettings.h"

#include "engine/scene/Scene.h"

namespace engine {

const RenderSettings* RenderSettings::Find(const Scene& scene) {
  // With several candidates the first in FindAll order wins; the others are ignored, not merged.
  for (RenderSettings* s : scene.FindAll<RenderSettings>())
    if (s->IsActiveAndEnabled()) return s;
  return nullptr;
}

BG_REGISTER(RenderSettings, t.Field("ambientSky", &RenderSettings::ambientSky)
                                .Field("ambientGround", &RenderSettings::ambientGround)
                                .Field("ambientIntensity", &RenderSettings::ambientIntensity)
                                .Field("backgroundTop", &RenderSettings::backgroundTop)
                                .Field("backgroundBottom", &RenderSettings::backgroundBottom)
                                .Field("fog", &RenderSettings::fog)
                                .Field("fogColor", &RenderSettings::fogColor)
                                .Field("fogStart", &RenderSettings::fogStart)
                                .Field("fogEnd", &RenderSettings::fogEnd)
                                .Field("vignette", &RenderSettings::vignette));

}  // namespace engine
