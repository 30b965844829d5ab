/*
 * Streams a list of ready-made triangles into one vertex buffer and draws them in a single call,
 * with the sprite atlas on unit 0 and the font atlas on unit 1. Init must succeed before Draw.
 * Draw picks the blend function but neither enables blending nor touches the depth state, so the
 * caller sets those.
 */
#include "render/OverlayPass.h"

#include <glm/gtc/type_ptr.hpp>

#include "render/Shaders.h"

namespace render {

bool OverlayPass::Init(std::string& error) {
  if (!m_program.Build(shaders::kOverlayVs, shaders::kOverlayFs, error)) return false;
  glGenVertexArrays(1, &m_vao);
  glBindVertexArray(m_vao);
  glGenBuffers(1, &m_vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
  const GLsizei stride = sizeof(OverlayVertex);
  // The fields hold 3, 2, 4, 4 and 1 floats without gaps, which gives offsets 0, 12, 20, 36 and
  // 52. The VAO remembers them with m_vbo, so Draw just refills the buffer.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(20));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(36));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(52));
  return true;
}

void OverlayPass::Shutdown() {
  glDeleteBuffers(1, &m_vbo);
  glDeleteVertexArrays(1, &m_vao);
  m_program.Reset();
  Abandon();
}

void OverlayPass::Abandon() {
  m_vao = m_vbo = 0;
  m_program.Abandon();
}

void OverlayPass::Draw(const std::vector<OverlayVertex>& vertices, const engine::Mat4& projection,
                       bool additive, const AtlasTextures& atlases, FrameStats& stats) {
  if (vertices.empty()) return;
  m_program.Use();
  glUniformMatrix4fv(m_program.Uniform("uProj"), 1, GL_FALSE, glm::value_ptr(projection));
  glUniform1i(m_program.Uniform("uSprites"), 0);
  glUniform1i(m_program.Uniform("uFont"), 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlases.sprites);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, atlases.font);
  glActiveTexture(GL_TEXTURE0);
  if (additive) {
    // Adds light and keeps the target's alpha: 0.4 at alpha 0.5 over 0.3 gives 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  } else {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  glBindVertexArray(m_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
  // Replaces the whole storage, so the list may change size between calls.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(OverlayVertex)),
               vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(vertices.size() / 3);
}

}  // namespace render
