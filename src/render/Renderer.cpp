// The GLES 3 renderer: the frame's order and the passes' shared state.
//
// Per frame: (1) advance effects, lay the UI out; (2) collect, cull and bucket the mesh instances
// (MeshPass); (3) the shadow map; (4) the main pass: background gradient, opaque then transparent
// meshes, then particles, trails and world text (EffectsPass); (5) the UI overlay and the vignette,
// batched on the CPU (batch/UiBatch) and drawn in one call (OverlayPass).
#include "render/Renderer.h"

#include <chrono>
#include <cstring>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"
#include "render/Atlases.h"
#include "render/BakedAssets.h"
#include "render/EffectsPass.h"
#include "render/Gl.h"
#include "render/MeshPass.h"
#include "render/OverlayPass.h"
#include "render/batch/SpriteSheet.h"
#include "render/batch/UiBatch.h"

namespace render {

using engine::Color;
using engine::Mat4;
using engine::Vec2;

// Owns the passes and the CPU-side batches. An engaged m_ui marks a completed Init, and Render
// does nothing without it.
class RendererImpl {
 public:
  ~RendererImpl() {
    // The contract is that destruction never touches GL (the context may be gone): whatever
    // Shutdown did not free is forgotten.
    m_meshes.Abandon();
    m_effects.Abandon();
    m_overlay.Abandon();
    m_atlases.Abandon();
  }
  bool Init(int width, int height);
  // Clamped to 1 so that a minimised window never yields an empty viewport or read-back.
  void Resize(int width, int height) {
    m_width = std::max(1, width);
    m_height = std::max(1, height);
  }
  void Render(engine::Scene& scene);
  void Shutdown();

  FrameStats stats;
  std::string error;
  int m_width = 1;
  int m_height = 1;

 private:
  MeshPass m_meshes;
  EffectsPass m_effects;
  OverlayPass m_overlay;
  AtlasTextures m_atlases;
  std::optional<SpriteSheet> m_sprites;
  GlyphSheet m_glyphs;
  std::optional<UiBatch> m_ui;
  std::unique_ptr<engine::RenderSettings> m_defaults;
  // Engine frame for which effects were last advanced; -1 means none yet.
  long long m_effectsFrame = -1;
};

bool RendererImpl::Init(int width, int height) {
  Resize(width, height);
  // Stops at the first failure with the reason in `error`. m_ui is then still empty, so a later
  // Render returns early.
  if (!m_meshes.Init(error) || !m_overlay.Init(error) || !m_effects.Init(error)) return false;
  if (!m_atlases.Load(error)) return false;
  // Comes after the atlases have loaded, because the sheets need their pixel sizes.
  m_sprites.emplace(baked::kSprites, baked::kSpriteCount, m_atlases.spriteWidth, m_atlases.spriteHeight);
  m_glyphs =
      GlyphSheet{&baked::kFont, &baked::kFont,
                 Vec2(static_cast<float>(m_atlases.fontWidth), static_cast<float>(m_atlases.fontHeight))};
  m_ui.emplace(*m_sprites, m_glyphs);
  m_defaults = std::make_unique<engine::RenderSettings>();
  return true;
}

// Needs the context current, unlike the destructor. Clearing m_ui also turns later Render calls
// into no-ops.
void RendererImpl::Shutdown() {
  m_meshes.Shutdown();
  m_effects.Shutdown();
  m_overlay.Shutdown();
  m_atlases.Delete();
  m_ui.reset();
  m_sprites.reset();
  m_defaults.reset();
}

void RendererImpl::Render(engine::Scene& scene) {
  const auto started = std::chrono::steady_clock::now();
  stats = FrameStats{};
  if (!m_ui) return;  // not initialised (or shut down)
  const engine::Time& time = engine::GetTime();
  // Rendering the same engine frame twice must not advance particles and trails twice.
  if (time.frameCount != m_effectsFrame) {
    m_effectsFrame = time.frameCount;
    engine::UpdateEffects(scene, time.deltaTime);
  }
  scene.Ui().Layout();

  const engine::RenderSettings* settings = engine::RenderSettings::Find(scene);
  // A scene without settings falls back to a default-constructed set, so the pointer is valid from
  // here on.
  if (settings == nullptr) settings = m_defaults.get();
  engine::Camera* camera = engine::Camera::Main(scene);
  engine::Light* light = engine::Light::Main(scene);

  // Runs even without a camera, then without culling. It has to precede HasShadows, which reads
  // the caster count from stats.
  m_meshes.Collect(scene, camera, *m_sprites, stats);
  const bool shadows = camera != nullptr && light != nullptr && light->shadows && m_meshes.HasShadows(stats);
  Mat4 lightViewProj(1.0f);
  if (shadows) {
    lightViewProj = m_meshes.ShadowMatrix(*camera, *light);
    m_meshes.DrawShadows(lightViewProj, stats);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The shadow pass leaves its own viewport behind, so the drawable's size is set again.
  glViewport(0, 0, m_width, m_height);
  // glClear skips the depth buffer while its mask is off.
  glDepthMask(GL_TRUE);
  glClearColor(settings->backgroundBottom.x, settings->backgroundBottom.y, settings->backgroundBottom.z,
               1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_BLEND);

  const engine::Screen& screen = engine::GetScreen();
  // Measured in engine screen units with the origin at the bottom left. The viewport uses the
  // drawable size instead, so the two may differ.
  const Mat4 uiProj = glm::ortho(0.0f, static_cast<float>(screen.width), 0.0f,
                                 static_cast<float>(screen.height), -1.0f, 1.0f);
  const Vec2 screenSize(static_cast<float>(screen.width), static_cast<float>(screen.height));

  // Background gradient.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // The same batch serves the background and, after another Clear, the UI, so each must be drawn
  // before it is refilled.
  m_ui->Clear();
  m_ui->AddGradient(Vec2(0.0f), screenSize, settings->backgroundBottom, settings->backgroundTop);
  m_overlay.Draw(m_ui->Vertices(), uiProj, false, m_atlases, stats);

  if (camera != nullptr) {
    MeshPass::Lighting lighting;
    lighting.camera = camera;
    lighting.light = light;
    lighting.settings = settings;
    lighting.lightViewProj = lightViewProj;
    lighting.shadows = shadows;
    lighting.spriteTexture = m_atlases.sprites;
    // Runs before the effects, which are blended over the meshes and rely on the state it leaves.
    m_meshes.DrawMain(lighting, *m_sprites, stats);
    m_effects.Draw(scene, *camera, *m_sprites, m_glyphs, m_atlases, m_overlay, stats);
    // DrawMain turned depth writes off; they come back on for whatever follows.
    glDepthMask(GL_TRUE);
  }

  // UI overlay and vignette.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  m_ui->Clear();
  m_ui->AddCanvases(scene);
  // Read before the vignette is added, so the figure covers the canvases alone.
  stats.uiQuads = m_ui->Quads();
  // Appended last to the same list, so it darkens the UI too without a second draw call.
  if (settings->vignette > 0.0f)
    m_ui->AddVignette(Vec2(0.0f), screenSize, Color(0.05f, 0.04f, 0.12f, settings->vignette));
  m_overlay.Draw(m_ui->Vertices(), uiProj, false, m_atlases, stats);
  glBindVertexArray(0);

  // Time spent on the CPU issuing the frame; GL may still be executing it.
  stats.cpuMs = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// ---------------------------------------------------------------------------------------------

Renderer::Renderer() : m_impl(std::make_unique<RendererImpl>()) {}
// Defined here because unique_ptr needs the complete RendererImpl to destroy it.
Renderer::~Renderer() = default;

bool Renderer::Init(int width, int height) {
  if (!m_impl->Init(width, height)) {
    engine::LogError("renderer: " + m_impl->error);
    return false;
  }
  return true;
}

void Renderer::Resize(int width, int height) { m_impl->Resize(width, height); }
void Renderer::Render(engine::Scene& scene) { m_impl->Render(scene); }
const FrameStats& Renderer::Stats() const { return m_impl->stats; }
void Renderer::Shutdown() { m_impl->Shutdown(); }
const std::string& Renderer::LastError() const { return m_impl->error; }

// Reads the bound framebuffer at the size of the last Resize, which is returned through the two
// parameters.
std::vector<uint8_t> Renderer::ReadPixels(int& width, int& height) const {
  width = m_impl->m_width;
  height = m_impl->m_height;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> line(row);
  // GL returns the bottom row first, so rows are swapped around the middle. With height 5, rows 0
  // and 4 and rows 1 and 3 trade places and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = pixels.data() + static_cast<size_t>(y) * row;
    uint8_t* b = pixels.data() + static_cast<size_t>(height - 1 - y) * row;
    std::memcpy(line.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, line.data(), row);
  }
  return pixels;
}

}  // namespace render
