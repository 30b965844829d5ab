/*
 * Keeps world-space label groups from showing over HUD elements. Each late update collects the
 * screen rectangles of the visible HUD elements, projects every active group to a screen box, and
 * moves the group's alpha towards 1 or 0 depending on whether that box is clear. The alpha is then
 * written to the texts and meshes below the group. Rects and GroupRect do the measuring, and
 * ClearShift uses the same rectangles to tell how far a given box must move vertically to get off
 * the HUD.
 */
#include "engine/ui/HudSpace.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/HudLabel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElements.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Wider than any glyph of the bold font but the widest capitals, as a share of the line height.
constexpr float kAdvancePerLineHeight = 0.62f;

// Pixels left between a moved rectangle and the HUD element it was moved off.
constexpr float kClearGap = 2.0f;

// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx), so a two-byte "é"
// counts once. A combining mark still counts as its own code point.
int CodePoints(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// A screen rectangle grown by projected points, remembering whether any lay behind the camera.
struct ScreenBounds {
  const ScreenMapping& mapping;
  float nearClip;
  ScreenRect& out;
  bool any = false;
  bool inFront = true;

  void Add(const Mat4& m, Vec3 local) {
    const Vec3 s = mapping.Map(Vec3(m * Vec4(local, 1.0f)));
    // One point at or before the near plane spoils the whole box, because its projected position
    // can't be relied on; GroupRect then returns false.
    if (s.z <= nearClip) inFront = false;
    // The first point replaces whatever the caller's rectangle held, so it needs no starting
    // value.
    out.min = any ? glm::min(out.min, Vec2(s)) : Vec2(s);
    out.max = any ? glm::max(out.max, Vec2(s)) : Vec2(s);
    any = true;
  }
};

// The number of lines of a text and the code points of its longest line.
void MeasureLines(const std::string& text, int& lines, int& longest) {
  lines = 1;
  longest = 0;
  // Runs one step past the last character so that the final line is measured too: "ab\nc" closes
  // "ab" at i = 2 and "c" at i = 4, giving 2 lines and longest 2. A trailing newline counts as an
  // extra empty line.
  for (size_t i = 0, start = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n') continue;
    longest = std::max(longest, CodePoints(text.substr(start, i - start)));
    if (i < text.size()) ++lines;
    start = i + 1;
  }
}

// A world text's box: as wide as its longest line at the widest advance, as tall as its lines.
void AddText(ScreenBounds& bounds, const Mat4& m, const WorldText& t) {
  int lines = 1, longest = 0;
  MeasureLines(t.text, lines, longest);
  const float width = kAdvancePerLineHeight * t.fontSize * static_cast<float>(longest);
  // The box starts at, ends at or straddles the local origin in x, and is always centred on it in
  // y. A centred "abc" at font size 2 is 0.62 × 2 × 3 = 3.72 wide, so it runs from -1.86 to 1.86,
  // and from -1 to 1 in height.
  const float left =
      t.align == TextAlign::Left ? 0.0f : (t.align == TextAlign::Right ? -width : -0.5f * width);
  const float half = 0.5f * t.fontSize * static_cast<float>(lines);
  for (Vec3 c :
       {Vec3(left, -half, 0), Vec3(left + width, -half, 0), Vec3(left, half, 0), Vec3(left + width, half, 0)})
    bounds.Add(m, c);
}

// A mesh's unit box (a capsule stands two units tall).
void AddMesh(ScreenBounds& bounds, const Mat4& m, const MeshRenderer& mesh) {
  const float y = mesh.mesh == "capsule" ? 1.0f : 0.5f;
  // The three bits of k choose the sign of x, y and z, so k = 5 is the corner (+x, -y, +z).
  for (int k = 0; k < 8; ++k)
    bounds.Add(m, Vec3((k & 1) != 0 ? 0.5f : -0.5f, (k & 2) != 0 ? y : -y, (k & 4) != 0 ? 0.5f : -0.5f));
}

// Visits parents before children and drops a whole subtree at its first inactive object. Measuring
// and fading both go through here, so they cover the same objects.
template <class Visit>
void VisitActive(const SceneNode& node, Visit& visit) {
  SceneObject& object = node.Object();
  if (!object.ActiveInHierarchy()) return;
  visit(object);
  for (const SceneNode* child : node.Children())
    VisitActive(*child, visit);
}

// An object with neither image nor text counts as shown, so a bare rectangle can reserve space.
// Otherwise one of the two must have an alpha above 0.01.
bool Shown(const SceneObject& object) {
  if (!object.ActiveInHierarchy()) return false;
  const Image* image = object.GetComponent<Image>();
  const Text* text = object.GetComponent<Text>();
  if (image == nullptr && text == nullptr) return true;
  return (image != nullptr && image->color.w > 0.01f) || (text != nullptr && text->color.w > 0.01f);
}

}  // namespace

std::vector<ScreenRect> HudSpace::Rects() const {
  std::vector<ScreenRect> rects;
  std::vector<const RectTransform*> shown;
  // Empty references are let in here and skipped in the loop below.
  for (const Ref<RectTransform>& ref : hud)
    shown.push_back(ref.Get());
  Scene* scene = Object().GetScene();
  for (const Ref<RectTransform>& ref : whileHeld)
    if (const RectTransform* r = ref.Get();
        r != nullptr && scene != nullptr && scene->Ui().IsHeld(r->Object()))
      shown.push_back(r);
  for (const RectTransform* rect : shown) {
    if (rect == nullptr || !Shown(rect->Object())) continue;
    Vec3 corners[4];
    rect->ScreenCorners(corners);
    // A rotated element yields the upright box around its four corners.
    ScreenRect r{Vec2(corners[0]), Vec2(corners[0])};
    for (const Vec3& c : corners) {
      r.min = glm::min(r.min, Vec2(c));
      r.max = glm::max(r.max, Vec2(c));
    }
    rects.push_back(r);
  }
  return rects;
}

// Returns the y offset that takes r off the first element it meets, or 0 if it meets none. The
// move goes towards the middle of the screen: on a 1080 high screen, an element at y 900 to 1000
// and r at 880 to 940 give 900 - 940 - 2 = -42, which puts r's top at 898.
float HudSpace::ClearShift(const ScreenRect& r) const {
  const float middle = 0.5f * static_cast<float>(GetScreen().height);
  for (const ScreenRect& h : Rects()) {
    if (!h.Meets(r)) continue;
    return 0.5f * (h.min.y + h.max.y) > middle ? h.min.y - r.max.y - kClearGap
                                               : h.max.y - r.min.y + kClearGap;
  }
  return 0.0f;
}

bool HudSpace::GroupRect(const HudLabel& group, const Camera& camera, ScreenRect& out) {
  return GroupRect(group, camera.Mapping(), camera.nearClip, out);
}

// False means no usable box: nothing to measure, or a point not in front of the near plane.
// Callers must not read `out` then. Opacity is ignored, so a faded-out group is still measured and
// can come back.
bool HudSpace::GroupRect(const HudLabel& group, const ScreenMapping& mapping, float nearClip,
                         ScreenRect& out) {
  ScreenBounds bounds{mapping, nearClip, out};
  auto measure = [&](SceneObject& object) {
    const Mat4& m = object.Node().LocalToWorld();
    if (const WorldText* t = object.GetComponent<WorldText>();
        t != nullptr && t->Enabled() && !t->text.empty())
      AddText(bounds, m, *t);
    if (const MeshRenderer* mesh = object.GetComponent<MeshRenderer>(); mesh != nullptr && mesh->Enabled())
      AddMesh(bounds, m, *mesh);
  };
  VisitActive(group.Node(), measure);
  return bounds.any && bounds.inFront;
}

const HudSpace* HudSpace::In(const Scene& scene) {
  for (const HudSpace* h : scene.FindAll<HudSpace>())
    if (h->IsActiveAndEnabled()) return h;
  return nullptr;
}

void HudSpace::OnLateUpdate() {
  Scene* scene = Object().GetScene();
  const Camera* camera = scene != nullptr ? Camera::Main(*scene) : nullptr;
  // Without a camera the groups keep their last alpha.
  if (camera == nullptr) return;
  const std::vector<ScreenRect> rects = Rects();
  const Screen& screen = GetScreen();
  const ScreenRect whole{Vec2(0.0f),
                         Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height))};
  // The share of a full fade done this frame: 0.02 s with fadeSeconds 0.2 gives 0.1, so ten
  // frames. Unscaled time keeps fades running while the game is paused, and a non-positive
  // fadeSeconds switches at once.
  const float step = fadeSeconds > 0.0f ? GetTime().unscaledDeltaTime / fadeSeconds : 1.0f;
  const ScreenMapping mapping = camera->Mapping();
  for (HudLabel* group : scene->FindAll<HudLabel>()) {
    if (!group->Object().ActiveInHierarchy()) continue;
    ScreenRect r;
    // When GroupRect fails, short-circuiting keeps r from being read, here and in the loop below.
    bool clear = GroupRect(*group, mapping, camera->nearClip, r) && r.min.x >= whole.min.x &&
                 r.min.y >= whole.min.y && r.max.x <= whole.max.x && r.max.y <= whole.max.y;
    for (const ScreenRect& h : rects)
      clear = clear && !h.Meets(r);
    const float target = clear ? 1.0f : 0.0f;
    // Clamping to the target stops the last step from overshooting 0 or 1.
    group->alpha =
        group->alpha < target ? std::min(target, group->alpha + step) : std::max(target, group->alpha - step);
    auto apply = [&](SceneObject& object) {
      if (WorldText* t = object.GetComponent<WorldText>()) t->fade = group->alpha;
      // Replaces the tint's alpha instead of scaling it, so a value set elsewhere on a mesh in the
      // group lasts only until the next late update.
      if (MeshRenderer* mesh = object.GetComponent<MeshRenderer>()) mesh->tint.w = group->alpha;
    };
    VisitActive(group->Node(), apply);
  }
}

// The strings are the names the registry knows these fields by, so renaming a member need not
// change them.
BG_REGISTER(HudSpace, t.Field("hud", &HudSpace::hud)
                          .Field("whileHeld", &HudSpace::whileHeld)
                          .Field("fadeSeconds", &HudSpace::fadeSeconds));

}  // namespace engine
