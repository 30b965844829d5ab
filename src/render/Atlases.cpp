/*
 * Decodes the two embedded PNG atlases into linearly filtered GL textures and records their pixel
 * sizes. Loading and deleting both need a current GL context.
 */
#include "render/Atlases.h"

#include <stb/stb_image.h>

#include "render/BakedAssets.h"

namespace render {

namespace {

GLuint LoadPngTexture(const unsigned char* png, unsigned int size, int channels, int& w, int& h) {
  int comp = 0;
  unsigned char* pixels = stbi_load_from_memory(png, static_cast<int>(size), &w, &h, &comp, channels);
  if (pixels == nullptr) return 0;
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // stb_image packs rows without padding, while GL assumes 4-byte row alignment by default. A
  // one-channel row of 510 pixels would then be read as 512 bytes and the glyphs would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum internal = channels == 1 ? GL_R8 : GL_RGBA8;
  const GLenum format = channels == 1 ? GL_RED : GL_RGBA;
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  stbi_image_free(pixels);
  return tex;
}

}  // namespace

bool AtlasTextures::Load(std::string& error) {
  sprites = LoadPngTexture(baked::kSpriteAtlasPng, baked::kSpriteAtlasPngSize, 4, spriteWidth, spriteHeight);
  font = LoadPngTexture(baked::kFontAtlasPng, baked::kFontAtlasPngSize, 1, fontWidth, fontHeight);
  if (sprites == 0 || font == 0) {
    error = "cannot decode the baked atlases";
    return false;
  }
  return true;
}

void AtlasTextures::Delete() {
  const GLuint textures[] = {sprites, font};
  // GL ignores the name 0 here, so this also works when only one atlas was decoded.
  glDeleteTextures(2, textures);
  Abandon();
}

}  // namespace render
