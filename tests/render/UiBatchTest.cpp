// The UI batch on its own: a scene's canvases become overlay vertices without a GL context, against a
// small hand-made sprite table and font so every expected number can be worked out by hand.
#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/assets/SceneLoader.h"
#include "engine/core/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiElements.h"
#include "engine/ui/UiSystem.h"
#include "render/batch/UiBatch.h"
#include "support/ExpectNear.h"

using engine::Vec2;
using engine::Vec4;
using render::OverlayVertex;
using testsupport::ExpectNear;

namespace {

// Atlas 128 × 64: a white block at (1, 1), a 40 × 20 "box", a 30 × 30 "frame" with 10-texel
// nine-slice borders.
const render::baked::Sprite kSprites[] = {
    {"box", 10, 10, 40, 20, 0},
    {"frame", 60, 10, 30, 30, 10},
};
constexpr Vec2 kAtlas(128.0f, 64.0f);

// Line height 10 (ascent 8, descent −2). The bold face has the same metrics, its bitmaps elsewhere.
const render::baked::Glyph kRegular[] = {
    {' ', 0, 0, 0, 0, 0, 0, 3.0f},
    {'?', 0, 0, 6, 8, 0, -8, 6.0f},
    {'A', 10, 0, 6, 8, 0, -8, 6.0f},
    {'B', 20, 0, 6, 8, 0, -8, 6.0f},
};
const render::baked::Glyph kBold[] = {
    {'?', 40, 0, 6, 8, 0, -8, 6.0f},
    {'A', 50, 0, 6, 8, 0, -8, 6.0f},
    {'B', 60, 0, 6, 8, 0, -8, 6.0f},
};
const render::baked::Font kFonts[2] = {{10.0f, 8.0f, -2.0f, 2.0f, kRegular, 4},
                                       {10.0f, 8.0f, -2.0f, 2.0f, kBold, 3}};
constexpr Vec2 kFontAtlas(64.0f, 32.0f);

// The pieces the tests put on the canvas; every rectangle is centred on the screen centre (540, 960)
// of the reference screen unless the case says otherwise.
std::string Canvas(const std::string& children, int sortOrder = 0) {
  return R"({"name": "Canvas", "components": [{"type": "Canvas", "sortOrder": )" + std::to_string(sortOrder) +
         R"(}], "children": [)" + children + "]}";
}
std::string Element(const std::string& name, Vec2 size, const std::string& component,
                    const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", )" + extra +
         R"("components": [{"type": "RectTransform", "sizeDelta": [)" + std::to_string(size.x) + "," +
         std::to_string(size.y) + "]}, " + component + "]}";
}

float Area(const OverlayVertex* v, size_t count) {
  float area = 0.0f;
  for (size_t i = 0; i + 2 < count; i += 3) {
    const Vec2 a(v[i].pos[0], v[i].pos[1]), b(v[i + 1].pos[0], v[i + 1].pos[1]),
        c(v[i + 2].pos[0], v[i + 2].pos[1]);
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

struct Bounds {
  Vec2 min{1e9f}, max{-1e9f}, uvMin{1e9f}, uvMax{-1e9f};
};
Bounds BoundsOf(const OverlayVertex* v, size_t count) {
  Bounds b;
  for (size_t i = 0; i < count; ++i) {
    b.min = glm::min(b.min, Vec2(v[i].pos[0], v[i].pos[1]));
    b.max = glm::max(b.max, Vec2(v[i].pos[0], v[i].pos[1]));
    b.uvMin = glm::min(b.uvMin, Vec2(v[i].uv[0], v[i].uv[1]));
    b.uvMax = glm::max(b.uvMax, Vec2(v[i].uv[0], v[i].uv[1]));
  }
  return b;
}

class UiBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedScreen = engine::GetScreen();
    engine::GetScreen().width = 1080;
    engine::GetScreen().height = 1920;
  }
  void TearDown() override { engine::GetScreen() = m_savedScreen; }

  // Loads the objects, lays them out and batches every canvas.
  const std::vector<OverlayVertex>& Batch(const std::string& objects) {
    m_scene = std::make_unique<engine::Scene>();
    engine::LoadObjectsInto(*m_scene, engine::Json::parse(R"({"objects": [)" + objects + "]}"),
                            "ui.scene.json");
    m_scene->Ui().Layout();
    m_batch.Clear();
    m_batch.AddCanvases(*m_scene);
    return m_batch.Vertices();
  }
  engine::Scene& Scene() { return *m_scene; }

  render::SpriteSheet m_sprites{kSprites, 2, 128, 64};
  render::GlyphSheet m_glyphs{&kFonts[0], &kFonts[1], kFontAtlas};
  render::UiBatch m_batch{m_sprites, m_glyphs};

 private:
  engine::Screen m_savedScreen;
  std::unique_ptr<engine::Scene> m_scene;
};

TEST_F(UiBatchTest, SpriteFillsItsRectangleOnScreenWithTheSpritesTexels) {
  const auto& v = Batch(Canvas(Element("Box", {200, 100}, R"({"type": "Image", "sprite": "box",
      "color": [1, 0.5, 0.25, 0.75]})")));
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(m_batch.Quads(), 1);
  const Bounds b = BoundsOf(v.data(), v.size());
  ExpectNear(b.min, Vec2(440, 910));
  ExpectNear(b.max, Vec2(640, 1010));
  ExpectNear(b.uvMin, Vec2(10, 10) / kAtlas, 1e-6f);
  ExpectNear(b.uvMax, Vec2(50, 30) / kAtlas, 1e-6f);
  for (const OverlayVertex& x : v) {
    EXPECT_EQ(x.mode, render::ModeValue(render::OverlayMode::Sprite));
    EXPECT_EQ(x.pos[2], 0.0f);
    EXPECT_EQ(Vec4(x.color[0], x.color[1], x.color[2], x.color[3]), Vec4(1, 0.5f, 0.25f, 0.75f));
  }
  // The texture's top row (smaller v) belongs at the top of the screen rectangle (larger y).
  for (const OverlayVertex& x : v)
    EXPECT_FLOAT_EQ(x.uv[1], x.pos[1] > 960.0f ? 10.0f / 64.0f : 30.0f / 64.0f);
  EXPECT_FLOAT_EQ(Area(v.data(), v.size()), 200.0f * 100.0f);
}

TEST_F(UiBatchTest, PlainAndUnknownSpritesSampleTheWhiteBlock) {
  const auto& v =
      Batch(Canvas(Element("Plain", {50, 50}, R"({"type": "Image"})") + "," +
                   Element("Missing", {50, 50}, R"({"type": "Image", "sprite": "no_such_sprite"})")));
  ASSERT_EQ(v.size(), 12u);
  for (const OverlayVertex& x : v)
    ExpectNear(Vec2(x.uv[0], x.uv[1]), Vec2(2.5f, 2.5f) / kAtlas, 1e-6f);
}

TEST_F(UiBatchTest, NineSliceKeepsBordersAndShrinksThemInSmallRectangles) {
  struct Case {
    Vec2 size;
    int cells;
    float border;  // canvas units of the corner cells
  };
  const Case cases[] = {
      {{100, 60}, 9, 10.0f},  // borders as authored, the middle row and column stretch
      {{20, 60}, 6, 10.0f},   // exactly two borders wide: the middle column is empty and skipped
      {{12, 12}, 4, 6.0f},    // smaller than two borders: they shrink to half the size
  };
  for (const Case& c : cases) {
    const auto& v = Batch(Canvas(Element("Frame", c.size, R"({"type": "Image", "sprite": "frame"})")));
    ASSERT_EQ(v.size(), static_cast<size_t>(6 * c.cells)) << c.size.x << "x" << c.size.y;
    EXPECT_EQ(m_batch.Quads(), c.cells);
    EXPECT_NEAR(Area(v.data(), v.size()), c.size.x * c.size.y, 1e-2f);
    // The bottom-left cell: `border` units wide on screen, always the sprite's 10 corner texels.
    const Bounds corner = BoundsOf(v.data(), 6);
    ExpectNear(corner.min, Vec2(540, 960) - c.size * 0.5f);
    ExpectNear(corner.max - corner.min, Vec2(c.border));
    ExpectNear(corner.uvMin, Vec2(60, 30) / kAtlas, 1e-6f);
    ExpectNear(corner.uvMax, Vec2(70, 40) / kAtlas, 1e-6f);
  }
}

TEST_F(UiBatchTest, LinearFillsClipTheRectangleAndItsTexels) {
  struct Case {
    const char* method;
    int origin;
    float amount;
    Vec2 min, max;  // on screen
  };
  const Case cases[] = {
      {"Horizontal", 0, 0.25f, {440, 910}, {490, 1010}},  // from the left
      {"Horizontal", 1, 0.25f, {590, 910}, {640, 1010}},  // from the right
      {"Vertical", 0, 0.5f, {440, 910}, {640, 960}},      // from the bottom
      {"Vertical", 1, 0.5f, {440, 960}, {640, 1010}},     // from the top
  };
  for (const Case& c : cases) {
    const std::string image = std::string(R"({"type": "Image", "sprite": "box", "fillMethod": ")") +
                              c.method + R"(", "fillOrigin": )" + std::to_string(c.origin) +
                              R"(, "fillAmount": )" + std::to_string(c.amount) + "}";
    const auto& v = Batch(Canvas(Element("Bar", {200, 100}, image)));
    ASSERT_EQ(v.size(), 6u) << c.method << " " << c.origin;
    const Bounds b = BoundsOf(v.data(), v.size());
    ExpectNear(b.min, c.min);
    ExpectNear(b.max, c.max);
    // The texels are clipped with the rectangle: the shown part of the sprite, not all of it squeezed.
    const Vec2 texMin =
        Vec2(10, 10) + (Vec2(c.min.x, 1010.0f - c.max.y) - Vec2(440, 0)) * Vec2(40.0f / 200, 20.0f / 100);
    const Vec2 texMax =
        Vec2(10, 10) + (Vec2(c.max.x, 1010.0f - c.min.y) - Vec2(440, 0)) * Vec2(40.0f / 200, 20.0f / 100);
    ExpectNear(b.uvMin, texMin / kAtlas, 1e-5f);
    ExpectNear(b.uvMax, texMax / kAtlas, 1e-5f);
  }
  // An empty bar draws nothing; a full one the whole rectangle.
  EXPECT_TRUE(Batch(Canvas(Element("Bar", {200, 100}, R"({"type": "Image", "fillMethod": "Horizontal",
      "fillAmount": 0})")))
                  .empty());
  EXPECT_FLOAT_EQ(
      Area(Batch(Canvas(Element("Bar", {200, 100}, R"({"type": "Image", "fillMethod": "Horizontal",
      "fillAmount": 1})")))
               .data(),
           6),
      20000.0f);
}

TEST_F(UiBatchTest, SlicedBarFillClipsAcrossItsCells) {
  // A 100-wide frame filled to 0.05 reaches only into the left border column.
  const auto& v = Batch(Canvas(Element("Bar", {100, 60}, R"({"type": "Image", "sprite": "frame",
      "fillMethod": "Horizontal", "fillAmount": 0.05})")));
  ASSERT_EQ(v.size(), 18u);  // the three cells of the left column
  const Bounds b = BoundsOf(v.data(), v.size());
  ExpectNear(b.max, Vec2(495, 990));
  EXPECT_NEAR(Area(v.data(), v.size()), 5.0f * 60.0f, 1e-2f);
}

TEST_F(UiBatchTest, RadialFillSweepsTheRightShareOfASquare) {
  // From the top, clockwise: at multiples of 45° the swept area of a square is exactly the share.
  for (float amount : {0.125f, 0.25f, 0.5f, 0.625f, 0.875f}) {
    const auto& v = Batch(Canvas(Element("Dial", {100, 100}, R"({"type": "Image", "fillMethod": "Radial360",
        "fillAmount": )" + std::to_string(amount) + "}")));
    ASSERT_FALSE(v.empty());
    ASSERT_EQ(v.size() % 3, 0u);
    EXPECT_NEAR(Area(v.data(), v.size()), amount * 10000.0f, 0.5f) << amount;
    const Bounds b = BoundsOf(v.data(), v.size());
    EXPECT_GE(b.min.x, 490.0f - 1e-3f);
    EXPECT_LE(b.max.x, 590.0f + 1e-3f);
    EXPECT_GE(b.min.y, 910.0f - 1e-3f);
    EXPECT_LE(b.max.y, 1010.0f + 1e-3f);
  }
  // A quarter clockwise from the top is the top-right quadrant; counter-clockwise the top-left.
  const auto& cw = Batch(Canvas(Element("Dial", {100, 100}, R"({"type": "Image", "fillMethod": "Radial360",
      "fillAmount": 0.25})")));
  const Bounds right = BoundsOf(cw.data(), cw.size());
  ExpectNear(right.min, Vec2(540, 960));
  ExpectNear(right.max, Vec2(590, 1010));
  const auto& ccw = Batch(Canvas(Element("Dial", {100, 100}, R"({"type": "Image", "fillMethod": "Radial360",
      "fillAmount": 0.25, "fillClockwise": false})")));
  const Bounds left = BoundsOf(ccw.data(), ccw.size());
  ExpectNear(left.min, Vec2(490, 960));
  ExpectNear(left.max, Vec2(540, 1010));
}

TEST_F(UiBatchTest, PreserveAspectFitsTheSpriteInsideTheRectangle) {
  const auto& v = Batch(Canvas(Element("Icon", {100, 100}, R"({"type": "Image", "sprite": "box",
      "preserveAspect": true})")));
  const Bounds b = BoundsOf(v.data(), v.size());
  ExpectNear(b.min, Vec2(490, 935));  // 40 × 20 → 100 × 50, centred
  ExpectNear(b.max, Vec2(590, 985));
}

TEST_F(UiBatchTest, TextIsAlignedInItsRectangleWithTheChosenWeight) {
  struct Case {
    const char* align;
    bool bold;
    float left;  // screen x of the first glyph
  };
  // "AB" at font size 20: two glyphs 12 wide, 24 in all, in a 200-wide rectangle from x 440.
  const Case cases[] = {{"Left", false, 440.0f}, {"Center", false, 528.0f}, {"Right", true, 616.0f}};
  for (const Case& c : cases) {
    const std::string text = std::string(R"({"type": "Text", "text": "AB", "fontSize": 20, "align": ")") +
                             c.align + R"(", "bold": )" + (c.bold ? "true" : "false") +
                             R"(, "color": [1, 1, 1, 1], "outlineColor": [0, 0, 0, 0.5]})";
    const auto& v = Batch(Canvas(Element("Label", {200, 40}, text)));
    ASSERT_EQ(v.size(), 12u) << c.align;
    EXPECT_EQ(m_batch.Quads(), 2);
    const Bounds a = BoundsOf(v.data(), 6), all = BoundsOf(v.data(), v.size());
    EXPECT_NEAR(a.min.x, c.left, 1e-3f) << c.align;
    EXPECT_NEAR(all.max.x - all.min.x, 24.0f, 1e-3f);
    // One line of height 20 centred on the rectangle: baseline 4 below the centre, glyphs 16 tall.
    EXPECT_NEAR(a.min.y, 954.0f, 1e-3f);
    EXPECT_NEAR(a.max.y, 970.0f, 1e-3f);
    const float atlasX = c.bold ? 50.0f : 10.0f;
    ExpectNear(a.uvMin, Vec2(atlasX, 0) / kFontAtlas, 1e-6f);
    ExpectNear(a.uvMax, Vec2(atlasX + 6, 8) / kFontAtlas, 1e-6f);
    for (const OverlayVertex& x : v) {
      EXPECT_EQ(x.mode, render::ModeValue(render::OverlayMode::Glyph));
      EXPECT_EQ(x.outline[3], 0.5f);
    }
  }
  // Glyphs the font lacks show as '?', spaces only move the pen.
  const auto& v = Batch(Canvas(Element("Label", {200, 40}, R"({"type": "Text", "text": "A Ж", "fontSize": 10,
      "align": "Left"})")));
  ASSERT_EQ(v.size(), 12u);
  const Bounds unknown = BoundsOf(v.data() + 6, 6);
  EXPECT_NEAR(unknown.min.x, 440.0f + 6.0f + 3.0f, 1e-3f);
  ExpectNear(unknown.uvMin, Vec2(0, 0), 1e-6f);
}

TEST_F(UiBatchTest, DrawOrderFollowsCanvasesAndHierarchyAndSkipsWhatIsHidden) {
  // Colours tell the pieces apart: red r=1, green g=1, blue b=1, the top canvas's white.
  const std::string lower = Canvas(
      Element("Red", {10, 10}, R"({"type": "Image", "color": [1, 0, 0, 1]})",
              R"("children": [)" + Element("Green", {10, 10}, R"({"type": "Image", "color": [0, 1, 0, 1]})") +
                  "],") +
          "," +
          Element("Hidden", {10, 10}, R"({"type": "Image", "color": [1, 1, 0, 1]})", R"("active": false,)") +
          "," + Element("Off", {10, 10}, R"({"type": "Image", "enabled": false, "color": [0, 1, 1, 1]})") +
          "," + Element("Clear", {10, 10}, R"({"type": "Image", "color": [1, 0, 1, 0]})") + "," +
          Element("Blue", {10, 10}, R"({"type": "Image", "color": [0, 0, 1, 1]})"),
      0);
  const std::string upper = Canvas(Element("White", {10, 10}, R"({"type": "Image"})"), 5);
  // The upper canvas comes first in the file: sort order, not file order, puts it on top.
  const auto& v = Batch(upper + "," + lower);
  ASSERT_EQ(v.size(), 24u);
  const auto colour = [&](int quad) {
    return Vec4(v[6 * quad].color[0], v[6 * quad].color[1], v[6 * quad].color[2], 1);
  };
  EXPECT_EQ(colour(0), Vec4(1, 0, 0, 1));
  EXPECT_EQ(colour(1), Vec4(0, 1, 0, 1));
  EXPECT_EQ(colour(2), Vec4(0, 0, 1, 1));
  EXPECT_EQ(colour(3), Vec4(1, 1, 1, 1));
}

TEST_F(UiBatchTest, HeldButtonIsDarkenedAndKeepsItsAlpha) {
  const auto& v = Batch(Canvas(Element("Button", {100, 50}, R"({"type": "Image", "color": [1, 0.5, 0, 0.5]},
      {"type": "Button"})")));
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].color[0], 1.0f);
  Scene().Find("Canvas/Button")->GetComponent<engine::Button>()->OnPointerDown(engine::PointerEvent{});
  m_batch.Clear();
  m_batch.AddCanvases(Scene());
  ASSERT_EQ(m_batch.Vertices().size(), 6u);
  const OverlayVertex& pressed = m_batch.Vertices()[0];
  EXPECT_FLOAT_EQ(pressed.color[0], 0.8f);
  EXPECT_FLOAT_EQ(pressed.color[1], 0.4f);
  EXPECT_FLOAT_EQ(pressed.color[3], 0.5f);
}

TEST_F(UiBatchTest, BackgroundAndVignetteCoverTheScreenWithoutCountingAsQuads) {
  m_batch.Clear();
  m_batch.AddGradient(Vec2(0), Vec2(1080, 1920), engine::Color(0, 0, 1, 1), engine::Color(1, 0, 0, 1));
  m_batch.AddVignette(Vec2(0), Vec2(1080, 1920), engine::Color(0, 0, 0, 0.3f));
  const auto& v = m_batch.Vertices();
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(m_batch.Quads(), 0);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(v[i].mode, render::ModeValue(render::OverlayMode::Sprite));
    EXPECT_EQ(v[i].color[2], v[i].pos[1] == 0.0f ? 1.0f : 0.0f) << "bottom colour below, top colour above";
    ExpectNear(Vec2(v[i].uv[0], v[i].uv[1]), Vec2(2.5f) / kAtlas, 1e-6f);
  }
  const Bounds vignette = BoundsOf(v.data() + 6, 6);
  EXPECT_EQ(v[6].mode, render::ModeValue(render::OverlayMode::Vignette));
  ExpectNear(vignette.uvMin, Vec2(0, 0));
  ExpectNear(vignette.uvMax, Vec2(1, 1));
  EXPECT_FLOAT_EQ(Area(v.data() + 6, 6), 1080.0f * 1920.0f);
}

}  // namespace
