/*
 * Turns a scene's UI canvases into one list of overlay triangles on the CPU. Canvases are walked
 * in draw order and their nodes parent first, so the order of the vertices is the painting order
 * and must be kept when drawing. Images become quads, nine-slice cells or a radial fan with sprite
 * atlas coordinates, texts one quad per glyph with font atlas coordinates, and both are placed by
 * their node's world matrix. Everything appends to the same vertex list until Clear; the
 * background gradient and vignette join it through their own calls, so the caller's order decides
 * what they cover.
 */
#include "render/batch/UiBatch.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElements.h"
#include "engine/ui/UiSystem.h"

namespace render {

using engine::Color;
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Everything else only appends, so without this call the previous contents would be drawn again.
void UiBatch::Clear() {
  m_vertices.clear();
  m_quads = 0;
}

// Positions are taken as given, with no node matrix, and m_quads is left alone.
void UiBatch::AddScreenQuad(Vec2 lo, Vec2 hi, Color bottom, Color top, OverlayMode mode) {
  const Vec4 white = m_sprites.Uv(-1);
  const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const Vec2 p[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  // Two triangles sharing the diagonal from bottom left to top right; corners 0 and 1 are the
  // bottom ones.
  for (int k : {0, 1, 2, 0, 2, 3}) {
    OverlayVertex v{};
    v.pos[0] = p[k].x;
    v.pos[1] = p[k].y;
    // A sprite quad stays on one white texel so only the vertex colours show; other modes get 0 to
    // 1 across the quad, which the vignette measures its radius from.
    if (mode == OverlayMode::Sprite) {
      v.uv[0] = white.x;
      v.uv[1] = white.y;
    } else {
      v.uv[0] = uvs[k].x;
      v.uv[1] = uvs[k].y;
    }
    SetColor(v.color, k == 0 || k == 1 ? bottom : top);
    v.mode = static_cast<float>(mode);
    m_vertices.push_back(v);
  }
}

void UiBatch::AddGradient(Vec2 lo, Vec2 hi, Color bottom, Color top) {
  AddScreenQuad(lo, hi, bottom, top, OverlayMode::Sprite);
}

void UiBatch::AddVignette(Vec2 lo, Vec2 hi, Color color) {
  AddScreenQuad(lo, hi, color, color, OverlayMode::Vignette);
}

void UiBatch::AddImage(const engine::Image& image, const engine::RectTransform& rect, bool pressed) {
  if (image.color.w <= 0.001f) return;
  const Vec2 size = rect.Size();
  // The node's origin is the pivot: size 200 × 100 with pivot (0.5, 0) gives lo (-100, 0) and hi
  // (100, 100).
  Vec2 lo = -rect.pivot * size, hi = lo + size;
  if (image.fillMethod != engine::FillMethod::None && image.fillAmount <= 0.0f) return;
  const baked::Sprite* sprite = m_sprites.At(image.sprite.empty() ? -1 : m_sprites.Find(image.sprite));
  if (sprite != nullptr && image.preserveAspect && sprite->w > 0 && sprite->h > 0) {
    const float aspect = static_cast<float>(sprite->w) / static_cast<float>(sprite->h);
    const Vec2 c = (lo + hi) * 0.5f;
    Vec2 half = (hi - lo) * 0.5f;
    // Shrinks the longer side around the centre: a square sprite in a 200 × 100 rectangle is drawn
    // 100 × 100.
    if (half.x / half.y > aspect)
      half.x = half.y * aspect;
    else
      half.y = half.x / aspect;
    lo = c - half;
    hi = c + half;
  }
  Color color = image.color;
  // Only the colour darkens; alpha is kept, so a pressed button does not turn more transparent.
  if (pressed) color = Color(Vec3(color) * 0.8f, color.w);
  const Mat4& m = rect.Node().LocalToWorld();
  ImageArea area{lo, hi, {}, {}};  // atlas pixels, uvLo = top left
  if (sprite != nullptr) {
    area.uvLo = Vec2(sprite->x, sprite->y);
    area.uvHi = area.uvLo + Vec2(sprite->w, sprite->h);
  } else {
    // Equal corners make the whole area sample one white texel, leaving the plain colour.
    area.uvLo = area.uvHi = m_sprites.WhiteTexel();
  }
  // A full radial fill takes the cell path, which does not clip it and keeps the nine-slice
  // borders.
  if (image.fillMethod == engine::FillMethod::Radial360 && image.fillAmount < 1.0f)
    AddRadialFill(image, m, area, color);
  else
    AddCells(image, sprite, m, area, color);
}

// A fan from the centre over the swept angle; the rectangle's corners are fan vertices so the
// edges stay straight.
void UiBatch::AddRadialFill(const engine::Image& image, const Mat4& m, const ImageArea& area, Color color) {
  const Vec2 lo = area.lo, hi = area.hi, uvLo = area.uvLo, uvHi = area.uvHi;
  const Vec2 atlas = m_sprites.AtlasSize();
  const Vec2 c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
  // Origins 0 to 3 start at the top, right, bottom and left, in degrees counter-clockwise from +x.
  const float startDeg[4] = {90.0f, 0.0f, -90.0f, 180.0f};
  const float start = startDeg[std::clamp(image.fillOrigin, 0, 3)];
  const float sign = image.fillClockwise ? -1.0f : 1.0f;
  const float sweep = 360.0f * image.fillAmount;
  std::vector<float> progress = {0.0f, sweep};
  for (Vec2 corner : {Vec2(1, 1), Vec2(-1, 1), Vec2(-1, -1), Vec2(1, -1)}) {
    const float a = glm::degrees(std::atan2(corner.y * half.y, corner.x * half.x));
    // Degrees swept before the corner is reached; adding 720 keeps fmod's argument positive. In a
    // square filled clockwise from the top, the top right corner (45°) gives 45 and the top left
    // (135°) gives 315, so a quarter fill (sweep 90) keeps just the first.
    float p = std::fmod((a - start) * sign + 720.0f, 360.0f);
    if (p > 0.0f && p < sweep) progress.push_back(p);
  }
  // Corners were added after both ends, and the fan needs its rim points in sweep order.
  std::sort(progress.begin(), progress.end());
  const auto point = [&](float p) {
    const float a = glm::radians(start + sign * p);
    const Vec2 d(std::cos(a), std::sin(a));
    // Distance along the ray to the nearer pair of sides; the huge value stands for sides the ray
    // runs parallel to.
    const float t = std::min(std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e30f,
                             std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e30f);
    return c + d * t;
  };
  const auto vertex = [&](Vec2 local) {
    const Vec2 f = (local - lo) / (hi - lo);
    // v is flipped because local y runs up while atlas rows run down.
    const Vec2 uv(uvLo.x + (uvHi.x - uvLo.x) * f.x, uvHi.y + (uvLo.y - uvHi.y) * f.y);
    const Vec4 w = m * Vec4(local, 0.0f, 1.0f);
    OverlayVertex v{};
    v.pos[0] = w.x;
    v.pos[1] = w.y;
    v.uv[0] = uv.x / atlas.x;
    v.uv[1] = uv.y / atlas.y;
    SetColor(v.color, color);
    v.mode = ModeValue(OverlayMode::Sprite);
    m_vertices.push_back(v);
  };
  for (size_t i = 0; i + 1 < progress.size(); ++i) {
    vertex(c);
    vertex(point(progress[i]));
    vertex(point(progress[i + 1]));
  }
  // Counts as one, however many triangles the fan took.
  ++m_quads;
}

// Cells: one, or nine for a sliced sprite; then clipped to a linear fill.
void UiBatch::AddCells(const engine::Image& image, const baked::Sprite* sprite, const Mat4& m,
                       const ImageArea& area, Color color) {
  const Vec2 lo = area.lo, hi = area.hi, uvLo = area.uvLo, uvHi = area.uvHi;
  const Vec2 atlas = m_sprites.AtlasSize();
  struct Cell {
    Vec2 lo, hi, uvLo, uvHi;  // uvLo is the top-left texel of the cell
  };
  Cell cells[9];
  int cellCount = 0;
  if (sprite != nullptr && sprite->slice > 0) {
    // Borders shrink to half the rectangle so opposite ones never overlap. With slice 20 and width
    // 30, b is 15 while s stays 20: the whole border art is squeezed, and the empty middle column
    // is skipped below.
    const float b = std::min({static_cast<float>(sprite->slice), 0.5f * (hi.x - lo.x), 0.5f * (hi.y - lo.y)});
    const float s = static_cast<float>(sprite->slice);
    const float xs[4] = {lo.x, lo.x + b, hi.x - b, hi.x}, ys[4] = {lo.y, lo.y + b, hi.y - b, hi.y};
    const float us[4] = {uvLo.x, uvLo.x + s, uvHi.x - s, uvHi.x};
    const float vs[4] = {uvHi.y, uvHi.y - s, uvLo.y + s, uvLo.y};  // bottom to top
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        cells[cellCount++] = {{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}};
      }
  } else {
    cells[cellCount++] = {lo, hi, uvLo, uvHi};
  }
  const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
  Vec2 clipLo = lo, clipHi = hi;
  if (image.fillMethod == engine::FillMethod::Horizontal) {
    // Origin 1 fills from the right (or the top, below), any other from the left or bottom: width
    // 200 at 0.25 keeps the last 50 units.
    if (image.fillOrigin == 1)
      clipLo.x = hi.x - (hi.x - lo.x) * f;
    else
      clipHi.x = lo.x + (hi.x - lo.x) * f;
  } else if (image.fillMethod == engine::FillMethod::Vertical) {
    if (image.fillOrigin == 1)
      clipLo.y = hi.y - (hi.y - lo.y) * f;
    else
      clipHi.y = lo.y + (hi.y - lo.y) * f;
  }
  for (int i = 0; i < cellCount; ++i) {
    const Cell& cell = cells[i];
    const Vec2 a = glm::max(cell.lo, clipLo), b = glm::min(cell.hi, clipHi);
    if (a.x >= b.x || a.y >= b.y) continue;
    const Vec2 span = cell.hi - cell.lo;
    // Texture coordinates are recomputed for the part left after clipping, so a partial fill cuts
    // the picture off instead of squeezing it.
    const auto uvAt = [&](Vec2 p) {  // p in local units → atlas pixels
      const Vec2 t = (p - cell.lo) / span;
      return Vec2(cell.uvLo.x + (cell.uvHi.x - cell.uvLo.x) * t.x,
                  cell.uvHi.y + (cell.uvLo.y - cell.uvHi.y) * t.y);
    };
    const Vec2 uvBottomLeft = uvAt(a), uvTopRight = uvAt(b);
    // AppendQuad wants the top left texel first, so u comes from the bottom left corner and v from
    // the top right.
    AppendQuad(m_vertices, m, a, b, Vec2(uvBottomLeft.x, uvTopRight.y) / atlas,
               Vec2(uvTopRight.x, uvBottomLeft.y) / atlas, color, OverlayMode::Sprite, Color(0.0f), true);
    ++m_quads;
  }
}

void UiBatch::AddText(const engine::Text& text, const engine::RectTransform& rect) {
  if (text.text.empty() || text.color.w <= 0.001f) return;
  const Vec2 size = rect.Size();
  const Vec2 lo = -rect.pivot * size;
  // LayoutText places glyphs around 0, so this moves the block to the middle of the rectangle
  // whatever its pivot.
  const Vec2 centre = lo + size * 0.5f;
  m_layout.clear();
  LayoutText(m_glyphs.Weight(text.bold), text.text, text.fontSize, text.align, size.x, m_layout);
  const Mat4& m = rect.Node().LocalToWorld();
  const Vec2 atlas = m_glyphs.atlasSize;
  for (const GlyphQuad& g : m_layout) {
    AppendQuad(m_vertices, m, centre + g.min, centre + g.max, g.uvMin / atlas, g.uvMax / atlas, text.color,
               OverlayMode::Glyph, text.outlineColor, true);
    ++m_quads;
  }
}

void UiBatch::AddObject(engine::SceneObject& object) {
  // Returning here drops the whole subtree, not just this object.
  if (!object.ActiveSelf() || object.IsDestroyed()) return;
  if (const engine::RectTransform* rect = object.GetComponent<engine::RectTransform>()) {
    const engine::Button* button = object.GetComponent<engine::Button>();
    const bool pressed = button != nullptr && button->IsPressed();
    // Component order is painting order within an object, and the pressed tint reaches only images
    // on the button's own object.
    for (const auto& c : object.Components()) {
      if (auto* image = engine::SceneObject::As<engine::Image>(c.get())) {
        if (image->Enabled()) AddImage(*image, *rect, pressed);
      } else if (auto* text = engine::SceneObject::As<engine::Text>(c.get())) {
        if (text->Enabled()) AddText(*text, *rect);
      }
    }
  }
  // Children come after their parent's own graphics and so lie over them; an object without a
  // RectTransform still has its children visited.
  for (engine::SceneNode* child : object.Node().Children())
    AddObject(child->Object());
}

void UiBatch::AddCanvases(engine::Scene& scene) {
  for (engine::Canvas* canvas : scene.Ui().CanvasesInDrawOrder())
    AddObject(canvas->Object());
}

}  // namespace render
