// Draws a list of overlay vertices (render/batch/OverlayVertex.h) in one call: the screen UI and
// background with an orthographic projection, trails and world text with the camera's.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Types.h"
#include "render/Atlases.h"
#include "render/FrameStats.h"
#include "render/GlProgram.h"
#include "render/batch/OverlayVertex.h"

namespace render {

class OverlayPass {
 public:
  bool Init(std::string& error);
  void Shutdown();
  void Abandon();
  /// Blends the vertices over what is drawn (alpha, or additive), sprites on texture unit 0 and the
  /// font on unit 1. Nothing happens for an empty list.
  void Draw(const std::vector<OverlayVertex>& vertices, const engine::Mat4& projection, bool additive,
            const AtlasTextures& atlases, FrameStats& stats);

 private:
  GlProgram m_program;
  GLuint m_vao = 0, m_vbo = 0;
};

}  // namespace render
