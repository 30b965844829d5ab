// The one vertex format of everything drawn flat with the overlay program: the screen UI, the
// background gradient, the vignette, trails and world text. `mode` picks how a fragment is coloured
// (see kOverlayFs in render/Shaders.h).
#pragma once

#include <vector>

#include "engine/math/Types.h"

namespace render {

struct OverlayVertex {
  float pos[3];
  float uv[2];  ///< normalised atlas coordinates (sprite or font atlas, by mode)
  float color[4];
  float outline[4];
  float mode;
};
static_assert(sizeof(OverlayVertex) == 56, "the overlay VAO reads this layout");

/// What the overlay shader does with a vertex; travels as a float in OverlayVertex::mode.
enum class OverlayMode { Sprite = 0, Glyph = 1, Ribbon = 2, Vignette = 3 };
/// The vertex attribute value of a mode.
constexpr float ModeValue(OverlayMode mode) { return static_cast<float>(mode); }

inline void SetColor(float out[4], engine::Color c) {
  out[0] = c.x;
  out[1] = c.y;
  out[2] = c.z;
  out[3] = c.w;
}

/// Appends the two triangles of the rectangle lo..hi in the local space of `m`. Corners run bottom
/// left, bottom right, top right, top left; uvLo is the texel at the top left (atlas rows run down).
/// `flatten` drops z (screen overlay: a UI node may carry a depth that means nothing there).
void AppendQuad(std::vector<OverlayVertex>& out, const engine::Mat4& m, engine::Vec2 lo, engine::Vec2 hi,
                engine::Vec2 uvLo, engine::Vec2 uvHi, engine::Color color, OverlayMode mode,
                engine::Color outline, bool flatten);

}  // namespace render
