// Draws an engine::Scene with OpenGL ES 3.0 / WebGL 2: the 3-D scene (instanced meshes batched by
// mesh and material kind, a directional light with a switchable hard-shadow map, hemispheric
// ambient, fog), particles as instanced billboards, trails, world-space text, then the UI overlay
// (sprites, fills, SDF text) and a vignette on top.
//
// Usage (the desktop and web front ends): make a GLES 3 context current, Init(w, h) once, Resize on
// every drawable size change (and keep engine::GetScreen() in step: cameras and the UI read it), then
// Render(scene) once per frame after engine::Loop::Frame. No desktop-only GL is used.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/FrameStats.h"

namespace engine {
class Scene;
}

namespace render {

class RendererImpl;

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Builds shaders, meshes, atlases and the shadow map in the current context. Drawable size in
  /// pixels. False (the reason is logged and kept in LastError) when the context cannot run them.
  bool Init(int width, int height);
  /// The drawable size changed (pixels).
  void Resize(int width, int height);
  /// Draws one frame of the scene. Advances the scene's particles and trails by the frame's scaled
  /// time first (once per engine frame, however often Render is called) and brings the UI layout up
  /// to date. Without a camera only the background and the UI are drawn.
  void Render(engine::Scene& scene);
  /// Statistics of the last Render.
  const FrameStats& Stats() const;
  /// The drawn frame as RGBA8, rows from the top, width × height × 4 bytes (call after Render,
  /// before the buffers are swapped).
  std::vector<uint8_t> ReadPixels(int& width, int& height) const;
  /// Frees the GL objects (the context must still be current). The destructor does not touch GL.
  void Shutdown();
  const std::string& LastError() const;

 private:
  std::unique_ptr<RendererImpl> m_impl;
};

}  // namespace render
