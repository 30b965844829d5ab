// The sprite atlas seen from the CPU: finds sprites by name and turns them into atlas coordinates.
// It knows the table and the atlas size only, never the texture, so batching can run without GL
// (the renderer hands it the baked table, tests a table of their own).
#pragma once

#include <string>
#include <unordered_map>

#include "engine/math/Types.h"
#include "render/BakedAssets.h"

namespace render {

class SpriteSheet {
 public:
  /// `sprites` sorted by name (as the baker writes them); a white block at (whiteX, whiteY) of at
  /// least 4 × 4 texels for plain rectangles. Sizes are the atlas's, in texels.
  SpriteSheet(const baked::Sprite* sprites, int count, int atlasWidth, int atlasHeight,
              int whiteX = baked::kWhiteX, int whiteY = baked::kWhiteY);

  /// Index of the sprite named so, or −1 (an empty name, or an unknown one: logged once, drawn plain).
  int Find(const std::string& name);
  /// The sprite at an index from Find, or null for −1.
  const baked::Sprite* At(int index) const;
  /// Normalised (u, v, du, dv) of a sprite; for −1 a texel inside the white block.
  engine::Vec4 Uv(int index) const;
  /// A texel in the middle of the white block, in atlas pixels.
  engine::Vec2 WhiteTexel() const;
  engine::Vec2 AtlasSize() const { return m_size; }

 private:
  const baked::Sprite* m_sprites;
  int m_count;
  engine::Vec2 m_size;
  engine::Vec2 m_white;
  std::unordered_map<std::string, int> m_found;
};

/// The two weights of the UI font and their atlas size (texels).
struct GlyphSheet {
  const baked::Font* regular = nullptr;
  const baked::Font* bold = nullptr;
  engine::Vec2 atlasSize{1.0f};

  const baked::Font& Weight(bool isBold) const { return isBold ? *bold : *regular; }
};

}  // namespace render
