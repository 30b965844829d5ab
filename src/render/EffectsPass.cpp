/*
 * Gathers the scene's active particles, trails and world labels and turns them into draw calls, in
 * that order. Particles stay compact: one record each in an instance buffer, over a six-corner
 * quad shared by them all. Trails and labels are expanded on the CPU into world-space triangles,
 * collected in one blended and one additive list that the overlay pass then draws. The lists are
 * members, refilled by every Draw so that their storage is reused. Init has to succeed before the
 * first Draw.
 */
#include "render/EffectsPass.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Trail.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiElements.h"
#include "render/OverlayPass.h"
#include "render/Shaders.h"
#include "render/batch/SpriteSheet.h"

namespace render {

using engine::Color;
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

bool EffectsPass::Init(std::string& error) {
  if (!m_program.Build(shaders::kParticleVs, shaders::kParticleFs, error)) return false;
  glGenVertexArrays(1, &m_vao);
  glBindVertexArray(m_vao);
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenBuffers(1, &m_cornerVbo);
  glBindBuffer(GL_ARRAY_BUFFER, m_cornerVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, reinterpret_cast<void*>(0));
  glGenBuffers(1, &m_instanceVbo);
  // glVertexAttribPointer records the buffer bound at that moment, so attribute 0 keeps reading
  // the corners while 1 to 4 read this buffer, whose storage DrawParticles supplies.
  glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
  // The offsets below mirror ParticleInstance: groups of four floats at 0, 16 and 32, then spin at
  // 48, 52 bytes in all. Changing that struct means changing them too.
  const GLsizei ps = sizeof(ParticleInstance);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(16));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(32));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(48));
  // Divisor 1 advances these attributes once per particle; without it each corner would read a
  // different particle's record.
  for (GLuint a = 1; a <= 4; ++a)
    glVertexAttribDivisor(a, 1);
  glBindVertexArray(0);
  return true;
}

// Needs a current context. GL ignores the name 0 in the buffer and vertex array deletes, and
// Abandon clears the names so none is deleted twice.
void EffectsPass::Shutdown() {
  const GLuint buffers[] = {m_cornerVbo, m_instanceVbo};
  glDeleteBuffers(2, buffers);
  glDeleteVertexArrays(1, &m_vao);
  m_program.Reset();
  Abandon();
}

void EffectsPass::Abandon() {
  m_vao = m_cornerVbo = m_instanceVbo = 0;
  m_program.Abandon();
}

void EffectsPass::Draw(engine::Scene& scene, const engine::Camera& camera, SpriteSheet& sprites,
                       const GlyphSheet& glyphs, const AtlasTextures& atlases, OverlayPass& overlay,
                       FrameStats& stats) {
  DrawParticles(scene, camera, sprites, atlases, stats);
  // Cleared here because both collectors append. Trails go in first, so labels follow them in the
  // blended list.
  m_worldAlpha.clear();
  m_worldAdditive.clear();
  CollectTrails(scene, camera);
  CollectWorldText(scene, glyphs);
  const Mat4 vp = camera.ViewProjection();
  overlay.Draw(m_worldAlpha, vp, false, atlases, stats);
  overlay.Draw(m_worldAdditive, vp, true, atlases, stats);
}

void EffectsPass::DrawParticles(engine::Scene& scene, const engine::Camera& camera, SpriteSheet& sprites,
                                const AtlasTextures& atlases, FrameStats& stats) {
  m_alpha.clear();
  m_additive.clear();
  for (engine::ParticleEffect* e : scene.FindAll<engine::ParticleEffect>()) {
    if (!e->IsActiveAndEnabled() || e->Particles().empty()) continue;
    const Vec4 rect = sprites.Uv(sprites.Find(e->sprite.empty() ? std::string("particle") : e->sprite));
    auto& out = e->additive ? m_additive : m_alpha;
    for (const engine::Particle& p : e->Particles()) {
      ParticleInstance pi;
      pi.posSize[0] = p.position.x;
      pi.posSize[1] = p.position.y;
      pi.posSize[2] = p.position.z;
      pi.posSize[3] = e->SizeOf(p);
      SetColor(pi.color, e->ColorOf(p));
      pi.rect[0] = rect.x;
      pi.rect[1] = rect.y;
      pi.rect[2] = rect.z;
      pi.rect[3] = rect.w;
      pi.spin = p.spin;
      out.push_back(pi);
    }
  }
  // Set before the early return, so a frame without particles reports 0 instead of the previous
  // count.
  stats.particles = static_cast<int>(m_alpha.size() + m_additive.size());
  if (stats.particles == 0) return;
  m_program.Use();
  glUniformMatrix4fv(m_program.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(camera.ViewProjection()));
  glUniform3fv(m_program.Uniform("uCamRight"), 1, glm::value_ptr(camera.Node().Right()));
  glUniform3fv(m_program.Uniform("uCamUp"), 1, glm::value_ptr(camera.Node().Up()));
  glUniform1i(m_program.Uniform("uSprites"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlases.sprites);
  glBindVertexArray(m_vao);
  for (int pass = 0; pass < 2; ++pass) {
    auto& list = pass == 0 ? m_alpha : m_additive;
    if (list.empty()) continue;
    if (pass == 0) {
      // Alpha has its own factors: half-opaque over opaque gives 0.5 + 1 × 0.5 = 1, so the target
      // stays opaque. The additive case leaves the target's alpha as it was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
    // The array buffer binding is not part of the vertex array, so it is set again before the
    // upload.
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(ParticleInstance)),
                 list.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(list.size()));
    ++stats.drawCalls;
    stats.triangles += 2 * static_cast<int>(list.size());
  }
}

void EffectsPass::CollectTrails(engine::Scene& scene, const engine::Camera& camera) {
  const Vec3 camPos = camera.Node().Position();
  for (engine::Trail* t : scene.FindAll<engine::Trail>()) {
    if (!t->IsActiveAndEnabled()) continue;
    const auto& pts = t->Points();
    if (pts.size() < 2) continue;
    auto& out = t->additive ? m_worldAdditive : m_worldAlpha;
    std::vector<Vec3> left(pts.size()), right(pts.size());
    std::vector<Color> colors(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
      // The direction runs between the two neighbours, which smooths the bends; an end point
      // stands in for its missing neighbour.
      const Vec3 a = pts[i > 0 ? i - 1 : i].position, b = pts[i + 1 < pts.size() ? i + 1 : i].position;
      Vec3 dir = b - a;
      if (glm::dot(dir, dir) < 1e-12f) dir = Vec3(0.0f, 0.0f, 1.0f);
      const Vec3 toCam = camPos - pts[i].position;
      Vec3 side = glm::cross(dir, toCam);
      // The cross product vanishes when the trail points straight at the camera, and normalizing
      // it would divide by zero.
      side = glm::dot(side, side) > 1e-12f ? glm::normalize(side) : Vec3(1.0f, 0.0f, 0.0f);
      // Age 0.5 of time 2 gives k = 0.25; widths 0.4 to 0 then give 0.3, or 0.15 to each side.
      const float k = t->time > 0.0f ? std::clamp(pts[i].age / t->time, 0.0f, 1.0f) : 0.0f;
      const float w = t->startWidth + (t->endWidth - t->startWidth) * k;
      left[i] = pts[i].position - side * (0.5f * w);
      right[i] = pts[i].position + side * (0.5f * w);
      colors[i] = t->startColor + (t->endColor - t->startColor) * k;
    }
    // Neighbouring segments share their edge points, so the ribbon has no gaps: n points make n −
    // 1 quads.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const Vec3 q[4] = {left[i], right[i], right[i + 1], left[i + 1]};
      const float vs[4] = {0.0f, 1.0f, 1.0f, 0.0f};
      const Color cs[4] = {colors[i], colors[i], colors[i + 1], colors[i + 1]};
      for (int k : {0, 1, 2, 0, 2, 3}) {
        OverlayVertex v{};
        v.pos[0] = q[k].x;
        v.pos[1] = q[k].y;
        v.pos[2] = q[k].z;
        v.uv[1] = vs[k];
        SetColor(v.color, cs[k]);
        v.mode = ModeValue(OverlayMode::Ribbon);
        out.push_back(v);
      }
    }
  }
}

void EffectsPass::CollectWorldText(engine::Scene& scene, const GlyphSheet& glyphs) {
  for (engine::WorldText* wt : scene.FindAll<engine::WorldText>()) {
    if (!wt->IsActiveAndEnabled() || wt->text.empty() || wt->fade <= 0.001f) continue;
    // White with only alpha reduced, so fill and outline fade together and keep their hue.
    const Color fade(1.0f, 1.0f, 1.0f, wt->fade);
    m_layout.clear();
    LayoutText(glyphs.Weight(wt->bold), wt->text, wt->fontSize, wt->align, 0.0f, m_layout);
    // The node's matrix alone places and turns the label; nothing here rotates it towards the
    // camera.
    const Mat4& m = wt->Node().LocalToWorld();
    for (const GlyphQuad& g : m_layout)
      AppendQuad(m_worldAlpha, m, g.min, g.max, g.uvMin / glyphs.atlasSize, g.uvMax / glyphs.atlasSize,
                 wt->color * fade, OverlayMode::Glyph, wt->outlineColor * fade, false);
  }
}

}  // namespace render
