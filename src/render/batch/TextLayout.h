// Lays out UTF-8 text with the baked glyph metrics: quads in text units (y up) around a box centre.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math/Types.h"
#include "engine/ui/UiElements.h"
#include "render/BakedAssets.h"

namespace render {

struct GlyphQuad {
  engine::Vec2 min, max;      ///< bottom left and top right, text units
  engine::Vec2 uvMin, uvMax;  ///< atlas pixels: uvMin at the glyph's top left
};

/// Next codepoint of a UTF-8 string at `i` (advanced past it); malformed bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& i);
/// The glyph of a codepoint, '?' for ones the atlas lacks; null only for an empty font.
const baked::Glyph* FindGlyph(const baked::Font& font, uint32_t codepoint);
/// Lines split at '\n', each `lineHeight` tall, the block centred vertically on 0. Horizontally a
/// line starts at −boxWidth/2 (Left), is centred on 0 (Center) or ends at +boxWidth/2 (Right).
void LayoutText(const baked::Font& font, std::string_view text, float lineHeight, engine::TextAlign align,
                float boxWidth, std::vector<GlyphQuad>& out);

}  // namespace render
