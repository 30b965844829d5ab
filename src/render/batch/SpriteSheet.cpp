/*
 * Resolves sprite names to indices by binary search over a name-sorted table, and turns indices
 * into atlas rectangles. The table is borrowed, not copied, so it must outlive the sheet. Misses
 * become -1, which At answers with null and Uv with a texel of the white block.
 */
#include "render/batch/SpriteSheet.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace render {

using engine::Vec2;
using engine::Vec4;

// Atlas sizes below 1 are raised to 1, so Uv never divides by zero.
SpriteSheet::SpriteSheet(const baked::Sprite* sprites, int count, int atlasWidth, int atlasHeight, int whiteX,
                         int whiteY)
    : m_sprites(sprites),
      m_count(count),
      m_size(static_cast<float>(std::max(1, atlasWidth)), static_cast<float>(std::max(1, atlasHeight))),
      m_white(static_cast<float>(whiteX) + 1.5f, static_cast<float>(whiteY) + 1.5f) {}

int SpriteSheet::Find(const std::string& name) {
  auto it = m_found.find(name);
  if (it != m_found.end()) return it->second;
  int index = -1;
  const baked::Sprite* end = m_sprites + m_count;
  const baked::Sprite* s =
      std::lower_bound(m_sprites, end, name,
                       [](const baked::Sprite& a, const std::string& n) { return n.compare(a.name) > 0; });
  if (s != end && name == s->name) index = static_cast<int>(s - m_sprites);
  if (index < 0 && !name.empty())
    engine::LogWarning("renderer: no sprite named \"" + name + "\" (drawn plain)");
  // Misses are remembered too, which is what limits the warning to one per name.
  m_found.emplace(name, index);
  return index;
}

const baked::Sprite* SpriteSheet::At(int index) const {
  return index >= 0 && index < m_count ? &m_sprites[index] : nullptr;
}

Vec4 SpriteSheet::Uv(int index) const {
  const baked::Sprite* s = At(index);
  if (s == nullptr) return Vec4(m_white / m_size, 1.0f / m_size.x, 1.0f / m_size.y);
  return Vec4(s->x / m_size.x, s->y / m_size.y, s->w / m_size.x, s->h / m_size.y);
}

Vec2 SpriteSheet::WhiteTexel() const { return m_white; }

}  // namespace render
