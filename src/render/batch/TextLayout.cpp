/*
 * Turns UTF-8 text into glyph quads: the text is cut at newlines, then LayoutText walks a line
 * twice, once to sum its advances for alignment and once to place its quads. Both passes decode
 * with NextCodepoint and look up with FindGlyph, so the measured width matches the path of the
 * pen. Quads are appended to the output, so clearing it is the caller's job.
 */
#include "render/batch/TextLayout.h"

#include <algorithm>

namespace render {

// Needs i below the size, as the first byte is read unchecked. For the bytes C3 A9 the lead byte
// gives 3, and 3 shifted left by 6 plus 0x29 gives 0xE9.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t c = byte(i++);
  if (c < 0x80) return c;
  int extra = 0;
  uint32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    // The offending byte is left unread, so the next call decodes it as a start of its own.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

const baked::Glyph* FindGlyph(const baked::Font& font, uint32_t cp) {
  const baked::Glyph* end = font.glyphs + font.glyphCount;
  const auto find = [&](uint32_t c) -> const baked::Glyph* {
    const baked::Glyph* g = std::lower_bound(
        font.glyphs, end, c, [](const baked::Glyph& a, uint32_t v) { return a.codepoint < v; });
    return (g != end && g->codepoint == c) ? g : nullptr;
  };
  if (const baked::Glyph* g = find(cp)) return g;
  if (cp == 0xA0) return find(' ');
  return find('?');
}

void LayoutText(const baked::Font& font, std::string_view text, float lineHeight, engine::TextAlign align,
                float boxWidth, std::vector<GlyphQuad>& out) {
  const float s = lineHeight / font.lineHeight;
  std::vector<std::string_view> lines;
  for (size_t start = 0;;) {
    const size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  // Top edge of the block: two lines of height 20 give 20, so the line tops lie at 20 and 0.
  const float blockTop = 0.5f * lineHeight * static_cast<float>(lines.size());
  for (size_t li = 0; li < lines.size(); ++li) {
    const std::string_view line = lines[li];
    float width = 0.0f;
    for (size_t i = 0; i < line.size();) {
      const baked::Glyph* g = FindGlyph(font, NextCodepoint(line, i));
      if (g != nullptr) width += g->advance * s;
    }
    float pen = align == engine::TextAlign::Left    ? -0.5f * boxWidth
                : align == engine::TextAlign::Right ? 0.5f * boxWidth - width
                                                    : -0.5f * width;
    const float baseline = blockTop - lineHeight * static_cast<float>(li) - font.ascent * s;
    for (size_t i = 0; i < line.size();) {
      const baked::Glyph* g = FindGlyph(font, NextCodepoint(line, i));
      if (g == nullptr) continue;
      // Glyphs without pixels add no quad but still move the pen.
      if (g->w > 0 && g->h > 0) {
        GlyphQuad q;
        const float top = baseline - static_cast<float>(g->yoff) * s;
        q.min = {pen + static_cast<float>(g->xoff) * s, top - static_cast<float>(g->h) * s};
        q.max = {q.min.x + static_cast<float>(g->w) * s, top};
        q.uvMin = {static_cast<float>(g->x), static_cast<float>(g->y)};
        q.uvMax = {static_cast<float>(g->x + g->w), static_cast<float>(g->y + g->h)};
        out.push_back(q);
      }
      pen += g->advance * s;
    }
  }
}

}  // namespace render
