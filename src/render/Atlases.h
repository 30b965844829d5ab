// The two baked atlases as GL textures: the sprites (RGBA) and the SDF glyphs (one channel).
#pragma once

#include <string>

#include "render/Gl.h"

namespace render {

struct AtlasTextures {
  GLuint sprites = 0;
  GLuint font = 0;
  int spriteWidth = 1, spriteHeight = 1;
  int fontWidth = 1, fontHeight = 1;

  /// Decodes the embedded PNGs into textures. False (and a reason) when either cannot be decoded.
  bool Load(std::string& error);
  void Delete();
  /// Forgets the textures without touching GL (their context is gone).
  void Abandon() { sprites = font = 0; }
};

}  // namespace render
