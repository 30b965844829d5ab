// What the 3-D scene shows besides meshes, after them: particles as instanced camera-facing
// billboards (blended, then additive), trails as ribbons turned towards the camera, and world-space
// text. Ribbons and text are overlay vertices drawn through the overlay pass.
#pragma once

#include <string>
#include <vector>

#include "render/Atlases.h"
#include "render/FrameStats.h"
#include "render/GlProgram.h"
#include "render/batch/OverlayVertex.h"
#include "render/batch/TextLayout.h"

namespace engine {
class Camera;
class Scene;
}  // namespace engine

namespace render {

class OverlayPass;
class SpriteSheet;
struct GlyphSheet;

class EffectsPass {
 public:
  bool Init(std::string& error);
  void Shutdown();
  void Abandon();
  /// Draws with depth testing against the meshes and without depth writes (the caller's state).
  void Draw(engine::Scene& scene, const engine::Camera& camera, SpriteSheet& sprites,
            const GlyphSheet& glyphs, const AtlasTextures& atlases, OverlayPass& overlay, FrameStats& stats);

 private:
  struct ParticleInstance {
    float posSize[4];
    float color[4];
    float rect[4];
    float spin;
  };

  void DrawParticles(engine::Scene& scene, const engine::Camera& camera, SpriteSheet& sprites,
                     const AtlasTextures& atlases, FrameStats& stats);
  void CollectTrails(engine::Scene& scene, const engine::Camera& camera);
  void CollectWorldText(engine::Scene& scene, const GlyphSheet& glyphs);

  GlProgram m_program;
  GLuint m_vao = 0, m_cornerVbo = 0, m_instanceVbo = 0;
  std::vector<ParticleInstance> m_alpha, m_additive;
  std::vector<OverlayVertex> m_worldAlpha, m_worldAdditive;
  std::vector<GlyphQuad> m_layout;
};

}  // namespace render
