// The screen overlay as one vertex list, built on the CPU without any GL call: the background
// gradient, every canvas's images (sprites, nine-slice frames, linear and radial fills) and SDF
// text in draw order, and the vignette on top. The renderer uploads the list and draws it in one
// call; tests read it directly.
//
// Positions are screen pixels (origin bottom left, z flattened to 0), uvs normalised for the atlas
// the vertex's mode samples.
#pragma once

#include <vector>

#include "engine/math/Types.h"
#include "render/batch/OverlayVertex.h"
#include "render/batch/SpriteSheet.h"
#include "render/batch/TextLayout.h"

namespace engine {
class Image;
class RectTransform;
class Scene;
class SceneObject;
class Text;
}  // namespace engine

namespace render {

class UiBatch {
 public:
  UiBatch(SpriteSheet& sprites, const GlyphSheet& glyphs) : m_sprites(sprites), m_glyphs(glyphs) {}

  /// Empties the list (keeps its capacity) and the quad count.
  void Clear();
  /// A rectangle of the white texel shaded from `bottom` (lower edge) to `top`.
  void AddGradient(engine::Vec2 lo, engine::Vec2 hi, engine::Color bottom, engine::Color top);
  /// Darkened corners over the rectangle, `color`'s alpha at full strength.
  void AddVignette(engine::Vec2 lo, engine::Vec2 hi, engine::Color color);
  /// Every active canvas of the scene in draw order (canvases by sort order, then hierarchy depth
  /// first). The layout must be up to date (engine::UiSystem::Layout).
  void AddCanvases(engine::Scene& scene);
  /// One image in its rectangle; `pressed` darkens it (a held button).
  void AddImage(const engine::Image& image, const engine::RectTransform& rect, bool pressed);
  /// One text label laid out in its rectangle.
  void AddText(const engine::Text& text, const engine::RectTransform& rect);

  const std::vector<OverlayVertex>& Vertices() const { return m_vertices; }
  /// Images and glyphs added since Clear (a sliced image counts once per drawn cell; the gradient
  /// and the vignette do not count).
  int Quads() const { return m_quads; }

 private:
  void AddObject(engine::SceneObject& object);
  /// An image's rectangle (`lo`..`hi` in its node's units) and its atlas cell (`uvLo` top left).
  struct ImageArea {
    engine::Vec2 lo, hi, uvLo, uvHi;
  };
  /// AddImage's two ways to draw: a fan over a radial fill's swept angle, and the cells (one, or
  /// nine for a sliced sprite) clipped to a linear fill.
  void AddRadialFill(const engine::Image& image, const engine::Mat4& m, const ImageArea& area,
                     engine::Color color);
  void AddCells(const engine::Image& image, const baked::Sprite* sprite, const engine::Mat4& m,
                const ImageArea& area, engine::Color color);
  void AddScreenQuad(engine::Vec2 lo, engine::Vec2 hi, engine::Color bottom, engine::Color top,
                     OverlayMode mode);

  SpriteSheet& m_sprites;
  const GlyphSheet& m_glyphs;
  std::vector<OverlayVertex> m_vertices;
  std::vector<GlyphQuad> m_layout;
  int m_quads = 0;
};

}  // namespace render
