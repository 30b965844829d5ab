/*
 * Turns a rectangle into two triangles, six transformed vertices appended to the caller's list for
 * one draw call.
 */
#include "render/batch/OverlayVertex.h"

namespace render {

using engine::Vec2;
using engine::Vec4;

void AppendQuad(std::vector<OverlayVertex>& out, const engine::Mat4& m, Vec2 lo, Vec2 hi, Vec2 uvLo,
                Vec2 uvHi, engine::Color color, OverlayMode mode, engine::Color outline, bool flatten) {
  const Vec2 p[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  // The upper corners take uvLo.y, because atlas rows run downwards while y runs up.
  const Vec2 uv[4] = {{uvLo.x, uvHi.y}, {uvHi.x, uvHi.y}, {uvHi.x, uvLo.y}, {uvLo.x, uvLo.y}};
  static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
  for (int k : kOrder) {
    const Vec4 w = m * Vec4(p[k], 0.0f, 1.0f);
    OverlayVertex v;
    v.pos[0] = w.x;
    v.pos[1] = w.y;
    // Flattening keeps tilted elements within a shallow projection's depth range.
    v.pos[2] = flatten ? 0.0f : w.z;
    v.uv[0] = uv[k].x;
    v.uv[1] = uv[k].y;
    SetColor(v.color, color);
    SetColor(v.outline, outline);
    v.mode = static_cast<float>(mode);
    out.push_back(v);
  }
}

}  // namespace render
