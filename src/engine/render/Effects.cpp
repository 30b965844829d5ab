/*
 * Advances a scene's particle effects and then its trails by one time step, passing over
 * components that are inactive or disabled.
 */
#include "engine/render/Effects.h"

#include "engine/render/ParticleEffect.h"
#include "engine/render/Trail.h"
#include "engine/scene/Scene.h"

namespace engine {

void UpdateEffects(Scene& scene, float dt) {
  for (ParticleEffect* e : scene.FindAll<ParticleEffect>())
    if (e->IsActiveAndEnabled()) e->Simulate(dt);
  for (Trail* t : scene.FindAll<Trail>())
    if (t->IsActiveAndEnabled()) t->Update(dt);
}

}  // namespace engine
