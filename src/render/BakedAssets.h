// Data baked at build time by the host tool src/render/bake/Bake.cpp: the glyph atlas of the UI
// font (signed distance fields of DejaVu Sans Bold, Latin and Russian: every text of the game is
// bold, so the regular weight is not baked and draws in bold too) and the
// sprite atlas rasterised from assets/sprites/*.svg. Both atlases are embedded PNG files, decoded
// once when the renderer starts.
#pragma once

#include <cstdint>

namespace render::baked {

/// One glyph of the font atlas. Pixel values are at the bake size; the SDF bitmap at (x, y, w, h) sits
/// at (xoff, yoff) from the pen position on the baseline, y pointing down.
struct Glyph {
  uint32_t codepoint;
  uint16_t x, y, w, h;
  int16_t xoff, yoff;
  float advance;
};

struct Font {
  float lineHeight;     ///< ascent − descent in atlas pixels (text sizes are line heights)
  float ascent;         ///< above the baseline, atlas pixels
  float descent;        ///< below the baseline (negative)
  float sdfSpread;      ///< distance in atlas pixels between the 0.5 edge value and 0 or 1
  const Glyph* glyphs;  ///< sorted by codepoint
  int glyphCount;
};

/// The UI's one weight (bold).
extern const Font kFont;
extern const unsigned char kFontAtlasPng[];
extern const unsigned int kFontAtlasPngSize;

/// One sprite of the sprite atlas, in atlas pixels. `slice` > 0: nine-slice border width (pixels of
/// the sprite) that keeps its size when the sprite is stretched.
struct Sprite {
  const char* name;
  uint16_t x, y, w, h;
  uint16_t slice;
};

/// Sorted by name. The atlas also holds a white block at kWhiteX, kWhiteY for plain rectangles.
extern const Sprite kSprites[];
extern const int kSpriteCount;
extern const unsigned char kSpriteAtlasPng[];
extern const unsigned int kSpriteAtlasPngSize;
inline constexpr int kWhiteX = 1;
inline constexpr int kWhiteY = 1;

}  // namespace render::baked
