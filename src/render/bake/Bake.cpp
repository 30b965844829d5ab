// Build-time baker (runs on the build host, also for the web build): writes a C++ source with the
// glyph atlas or the sprite atlas embedded as PNG bytes plus their index tables.
//
//   brickguard-bake font    OUT.cpp REGULAR.ttf BOLD.ttf
//   brickguard-bake sprites OUT.cpp SVG_DIR NAME.png...
//
// Fonts: single-channel signed distance fields (stb_truetype) of a fixed list of codepoints (ASCII,
// a few Latin-1 signs, the Russian alphabet, arrows and punctuation) at one bake size, packed with
// stb_rect_pack.
// Sprites: PNGs rasterised from SVG by rsvg-convert; the nine-slice border comes from a
// data-slice="N" attribute in the SVG. Transparent texels take the colour of their neighbours
// (one texel of dilation) so bilinear filtering shows no dark fringes. Both atlases are deflated
// with zlib at its best level and the best PNG row filter.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

// The atlases reach the page as these PNG bytes inside the wasm, which the server's gzip cannot
// shrink any further: deflate them with zlib at its best level instead of stb's own compressor
// (about a third smaller here).
static unsigned char* ZlibCompress(unsigned char* data, int size, int* outSize, int /*quality*/) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return nullptr;
  const uLong bound = deflateBound(&z, static_cast<uLong>(size));
  auto* out = static_cast<unsigned char*>(std::malloc(bound));
  z.next_in = data;
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out;
  z.avail_out = static_cast<uInt>(bound);
  const int rc = deflate(&z, Z_FINISH);
  *outSize = static_cast<int>(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) {
    std::free(out);
    return nullptr;
  }
  return out;
}
#define STBIW_ZLIB_COMPRESS ZlibCompress

// stb_rect_pack first: stb_truetype otherwise brings a fallback packer of its own.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "bake: cannot read %s\n", path.c_str());
    std::exit(1);  // NOLINT(concurrency-mt-unsafe): the baker has one thread
  }
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(std::ostream& out, const char* name, const std::vector<unsigned char>& bytes) {
  out << "const unsigned char " << name << "[] = {";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) out << "\n";
    out << static_cast<int>(bytes[i]) << ",";
  }
  out << "\n};\nconst unsigned int " << name << "Size = " << bytes.size() << ";\n";
}

// The smallest of the PNG encodings with each row filter forced and with stb's per-row choice
// (which filter wins depends on the picture: the glyphs' ramps like "up", flat sprites "none").
std::vector<unsigned char> EncodePng(const std::vector<unsigned char>& pixels, int w, int h, int comp) {
  std::vector<unsigned char> best;
  for (int filter = -1; filter <= 4; ++filter) {
    stbi_write_force_png_filter = filter;
    std::vector<unsigned char> png;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
          auto* v = static_cast<std::vector<unsigned char>*>(ctx);
          v->insert(v->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        },
        &png, w, h, comp, pixels.data(), w * comp);
    if (png.empty()) {
      std::fprintf(stderr, "bake: PNG encoding failed\n");
      std::exit(1);  // NOLINT(concurrency-mt-unsafe): the baker has one thread
    }
    if (best.empty() || png.size() < best.size()) best.swap(png);
  }
  return best;
}

std::string F(float v) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%.4ff", static_cast<double>(v));
  return buf;
}

std::vector<unsigned int> Codepoints() {
  std::vector<unsigned int> cps;
  for (unsigned int c = 0x20; c <= 0x7E; ++c)
    cps.push_back(c);
  for (unsigned int c : {0xA0u, 0xA9u, 0xABu, 0xB0u, 0xB7u, 0xBBu, 0xD7u})
    cps.push_back(c);
  // No Cyrillic: the game's Russian texts are log lines, which no screen draws; 66 glyphs more would
  // be about a third of the atlas's download.
  for (unsigned int c :
       {0x2013u, 0x2014u, 0x2022u, 0x2026u, 0x20BDu, 0x2116u, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x221Eu})
    cps.push_back(c);
  return cps;
}

// Packs `rects` into an atlas `width` wide, doubling its height from 256 until they fit; the first
// rectangle alone first when `firstAlone` (it then lands at the origin). The height, or -1 past 8192.
int PackAtlas(std::vector<stbrp_rect>& rects, int width, bool firstAlone) {
  int atlasH = 256;
  for (;; atlasH *= 2) {
    std::vector<stbrp_node> nodes(static_cast<size_t>(width));
    stbrp_context ctx;
    stbrp_init_target(&ctx, width, atlasH, nodes.data(), width);
    const int skip = firstAlone ? 1 : 0;
    if (firstAlone) stbrp_pack_rects(&ctx, rects.data(), 1);
    if (stbrp_pack_rects(&ctx, rects.data() + skip, static_cast<int>(rects.size()) - skip)) return atlasH;
    if (atlasH > 8192) return -1;
  }
}

struct BakedGlyph {
  unsigned int cp;
  int x = 0, y = 0, w = 0, h = 0, xoff = 0, yoff = 0;
  float advance = 0;
  std::vector<unsigned char> sdf;
};

// Every text of the game is bold, so the atlas holds that one weight (the regular one would add
// about as much again to the page's download for nothing).
int BakeFont(const std::string& outPath, const std::string& fontPath) {
  // ascent − descent in atlas pixels. Text is drawn 40–120 canvas units tall (pixels on the
  // 1080 × 1920 reference screen); the distance field keeps edges sharp when magnified, the bake size
  // only decides how well corners survive at the large end. At 24 the 120-unit title (5×) still
  // looks like the 34-pixel bake did, at 60 % of the atlas.
  constexpr float kLineHeight = 24.0f;
  // Distance per atlas pixel in 8-bit steps. Tied to the bake size so that the outline (the 0.3 edge
  // of the overlay shader) keeps its width relative to the glyph: 25.6 steps per pixel at 34.
  constexpr float kStepsPerPixel = 25.6f * 34.0f / kLineHeight;
  // The field must reach below the outline's outer edge plus its smoothing when text is drawn small
  // (values down to about 0.18 = 46 steps): 128 − 46 = 82 steps from the edge, and a pixel more.
  constexpr int kPad = static_cast<int>(82.0f / kStepsPerPixel) + 1;
  constexpr int kAtlasW = 1024;
  const std::vector<unsigned int> cps = Codepoints();
  const std::vector<unsigned char> ttf = ReadFile(fontPath);
  std::vector<BakedGlyph> glyphs;
  float ascent = 0.0f;
  float descent = 0.0f;
  std::vector<stbrp_rect> rects;
  {
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
      std::fprintf(stderr, "bake: bad font file\n");
      return 1;
    }
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    const float scale = kLineHeight / static_cast<float>(asc - desc);
    ascent = static_cast<float>(asc) * scale;
    descent = static_cast<float>(desc) * scale;
    for (unsigned int cp : cps) {
      if (stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0) continue;  // not in the font
      BakedGlyph g;
      g.cp = cp;
      int adv, lsb;
      stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &adv, &lsb);
      g.advance = static_cast<float>(adv) * scale;
      unsigned char* bmp = stbtt_GetCodepointSDF(&info, scale, static_cast<int>(cp), kPad, 128,
                                                 kStepsPerPixel, &g.w, &g.h, &g.xoff, &g.yoff);
      if (bmp != nullptr) {
        g.sdf.assign(bmp, bmp + g.w * g.h);
        stbtt_FreeSDF(bmp, nullptr);
      } else {
        g.w = g.h = 0;
      }
      stbrp_rect r{};
      r.id = static_cast<int>(glyphs.size());
      r.w = g.w + 1;
      r.h = g.h + 1;
      rects.push_back(r);
      glyphs.push_back(std::move(g));
    }
  }
  const int atlasH = PackAtlas(rects, kAtlasW, false);
  if (atlasH < 0) return 1;
  std::vector<unsigned char> atlas(static_cast<size_t>(kAtlasW) * atlasH, 0);
  for (const stbrp_rect& r : rects) {
    BakedGlyph& g = glyphs[static_cast<size_t>(r.id)];
    g.x = r.x;
    g.y = r.y;
    for (int row = 0; row < g.h; ++row)
      std::memcpy(&atlas[static_cast<size_t>(g.y + row) * kAtlasW + g.x],
                  &g.sdf[static_cast<size_t>(row) * g.w], g.w);
  }
  std::ostringstream out;
  out << "// Generated by brickguard-bake from DejaVu Sans Bold. Do not edit.\n#include "
         "\"render/BakedAssets.h\"\n"
         "namespace render::baked {\n";
  WriteBytes(out, "kFontAtlasPng", EncodePng(atlas, kAtlasW, atlasH, 1));
  std::sort(glyphs.begin(), glyphs.end(),
            [](const BakedGlyph& a, const BakedGlyph& b) { return a.cp < b.cp; });
  out << "static const Glyph kGlyphs[] = {\n";
  for (const BakedGlyph& g : glyphs)
    out << "{" << g.cp << "u," << g.x << "," << g.y << "," << g.w << "," << g.h << "," << g.xoff << ","
        << g.yoff << "," << F(g.advance) << "},\n";
  out << "};\n";
  out << "const Font kFont = {" << F(kLineHeight) << "," << F(ascent) << "," << F(descent) << ","
      << F(128.0f / kStepsPerPixel) << ",kGlyphs," << glyphs.size() << "};\n";
  out << "}  // namespace render::baked\n";
  std::ofstream(outPath) << out.str();
  return 0;
}

int SliceOf(const std::string& svgPath) {
  std::ifstream in(svgPath);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto pos = text.find("data-slice=\"");
  return pos == std::string::npos ? 0 : std::atoi(text.c_str() + pos + 12);
}

struct SpriteImage {
  std::string name;
  int w, h, slice;
  std::vector<unsigned char> rgba;
  int x = 0, y = 0;
};

// One sprite's pixels, and its nine-slice border from the SVG beside it. False when it cannot load.
bool LoadSprite(const std::string& path, const std::string& svgDir, SpriteImage& img) {
  const size_t slash = path.find_last_of('/');
  img.name = path.substr(slash + 1, path.size() - slash - 5);
  int comp;
  unsigned char* data = stbi_load(path.c_str(), &img.w, &img.h, &comp, 4);
  if (data == nullptr) {
    std::fprintf(stderr, "bake: cannot load %s\n", path.c_str());
    return false;
  }
  img.rgba.assign(data, data + img.w * img.h * 4);
  stbi_image_free(data);
  img.slice = SliceOf(svgDir + "/" + img.name + ".svg");
  return true;
}

// The colour a transparent texel takes: the mean of its coloured (or opaque) neighbours, if any.
void DilateTexel(const std::vector<unsigned char>& px, int w, int h, int x, int y, unsigned char* p) {
  int sum[3] = {0, 0, 0}, n = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      const unsigned char* q = &px[(static_cast<size_t>(ny) * w + nx) * 4];
      if (q[3] == 0 && !(q[0] | q[1] | q[2])) continue;
      for (int c = 0; c < 3; ++c)
        sum[c] += q[c];
      ++n;
    }
  if (n > 0)
    for (int c = 0; c < 3; ++c)
      p[c] = static_cast<unsigned char>(sum[c] / n);
}

// The sprite's pixels with colour dilated one texel into the transparent ones (inside the padded
// cell). Linear filtering without mipmaps reads one texel beyond an edge at most; wider rings only
// cost bytes.
std::vector<unsigned char> Dilated(const SpriteImage& img) {
  std::vector<unsigned char> px = img.rgba;
  constexpr int kDilation = 1;
  for (int pass = 0; pass < kDilation; ++pass) {
    std::vector<unsigned char> next = px;
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x)
        if (px[(static_cast<size_t>(y) * img.w + x) * 4 + 3] == 0)
          DilateTexel(px, img.w, img.h, x, y, &next[(static_cast<size_t>(y) * img.w + x) * 4]);
    px.swap(next);
  }
  return px;
}

void WriteSpriteSource(const std::string& outPath, const std::vector<unsigned char>& atlas, int atlasW,
                       int atlasH, std::vector<SpriteImage>& imgs) {
  std::sort(imgs.begin(), imgs.end(),
            [](const SpriteImage& a, const SpriteImage& b) { return a.name < b.name; });
  std::ostringstream out;
  out << "// Generated by brickguard-bake from assets/sprites. Do not edit.\n#include "
         "\"render/BakedAssets.h\"\n"
         "namespace render::baked {\n";
  WriteBytes(out, "kSpriteAtlasPng", EncodePng(atlas, atlasW, atlasH, 4));
  out << "const Sprite kSprites[] = {\n";
  for (const SpriteImage& img : imgs)
    out << "{\"" << img.name << "\"," << img.x << "," << img.y << "," << img.w << "," << img.h << ","
        << img.slice << "},\n";
  if (imgs.empty()) out << "{\"\",1,1,1,1,0},\n";
  out << "};\nconst int kSpriteCount = " << imgs.size() << ";\n}  // namespace render::baked\n";
  std::ofstream(outPath) << out.str();
}

int BakeSprites(const std::string& outPath, const std::string& svgDir, const std::vector<std::string>& pngs) {
  constexpr int kPad = 2;
  constexpr int kAtlasW = 1024;
  std::vector<SpriteImage> imgs;
  std::vector<stbrp_rect> rects;
  // A white block for plain rectangles at (1, 1).
  stbrp_rect white{};
  white.id = -1;
  white.w = 6;
  white.h = 6;
  rects.push_back(white);
  for (const std::string& path : pngs) {
    SpriteImage img;
    if (!LoadSprite(path, svgDir, img)) return 1;
    stbrp_rect r{};
    r.id = static_cast<int>(imgs.size());
    r.w = img.w + 2 * kPad;
    r.h = img.h + 2 * kPad;
    rects.push_back(r);
    imgs.push_back(std::move(img));
  }
  // The white block must land at the origin: it is packed alone first.
  const int atlasH = PackAtlas(rects, kAtlasW, true);
  if (atlasH < 0) return 1;
  std::vector<unsigned char> atlas(static_cast<size_t>(kAtlasW) * atlasH * 4, 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      std::memset(&atlas[(static_cast<size_t>(y) * kAtlasW + x) * 4], 255, 4);
  for (size_t i = 1; i < rects.size(); ++i) {
    SpriteImage& img = imgs[rects[i].id];
    img.x = rects[i].x + kPad;
    img.y = rects[i].y + kPad;
    const std::vector<unsigned char> px = Dilated(img);
    for (int y = 0; y < img.h; ++y)
      std::memcpy(&atlas[(static_cast<size_t>(img.y + y) * kAtlasW + img.x) * 4],
                  &px[static_cast<size_t>(y) * img.w * 4], static_cast<size_t>(img.w) * 4);
  }
  WriteSpriteSource(outPath, atlas, kAtlasW, atlasH, imgs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "font") == 0) return BakeFont(argv[2], argv[3]);
  if (argc >= 4 && std::strcmp(argv[1], "sprites") == 0)
    return BakeSprites(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
  std::fprintf(stderr,
               "usage: brickguard-bake font OUT.cpp FONT.ttf\n"
               "       brickguard-bake sprites OUT.cpp SVG_DIR NAME.png...\n");
  return 2;
}
