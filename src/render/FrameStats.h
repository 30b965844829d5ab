// What the last frame cost, for the --stats output, the benchmark and the web page's debug overlay.
#pragma once

namespace render {

struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;
  int instances = 0;  ///< mesh instances drawn in the main pass (after culling)
  int culled = 0;     ///< mesh instances outside the view
  int shadowCasters = 0;
  int particles = 0;
  int uiQuads = 0;
  float cpuMs = 0.0f;  ///< CPU time spent in Renderer::Render (GL calls included, GPU work not)
};

}  // namespace render
