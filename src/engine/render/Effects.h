// Per-frame simulation of the visual effects of a scene (particles, trails). Visual only: no rule
// reads their state, so headless runs may skip it.
#pragma once

namespace engine {

class Scene;

/// Advances every active ParticleEffect and Trail of the scene by `dt` seconds (scaled frame time).
/// The renderer calls it once per frame before drawing (render::Renderer::Render).
void UpdateEffects(Scene& scene, float dt);

}  // namespace engine
