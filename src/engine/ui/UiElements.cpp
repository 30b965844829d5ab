// Canvas scaling and the button's click; the rest of the UI elements are plain data.
//
// Canvas scale: s = 2^lerp(log2(screenW / refW), log2(screenH / refH), match), the usual
// "match width or height" blend in log space, so a screen twice as wide and half as tall as the
// reference keeps scale 1 at match 0.5.
#include "engine/ui/UiElements.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Fits a canvas to the current screen and turns a press and release into a message to a bound
// object. CanvasSize and ApplyToNode both take their scale from ScaleFactor, so canvas units times
// that scale come back to screen pixels. No screen size is cached, so a resize reaches the node at
// the next ApplyToNode. Button keeps one flag from the down event to the up event, which decides
// whether the release may go on to Click.
float Canvas::ScaleFactor() const {
  const Screen& screen = GetScreen();
  // Keeps zero and negative sizes out of the divisions and logarithms below; the 1 returned is
  // also a valid divisor for CanvasSize.
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.width <= 0 ||
      screen.height <= 0)
    return 1.0f;
  // The blend is not used in this mode: against 1080 × 1920, a 540 × 1200 screen gives 540 / 1080
  // = 0.5, and so does 1200 × 540.
  if (matchShortSide)
    return static_cast<float>(std::min(screen.width, screen.height)) /
           std::min(referenceResolution.x, referenceResolution.y);
  const float logW = std::log2(static_cast<float>(screen.width) / referenceResolution.x);
  const float logH = std::log2(static_cast<float>(screen.height) / referenceResolution.y);
  const float m = matchWidthOrHeight < 0.0f ? 0.0f : (matchWidthOrHeight > 1.0f ? 1.0f : matchWidthOrHeight);
  // Example: a 2160 × 1920 screen against 1080 × 1920 has logs 1 and 0, so a match of 0.5 gives
  // 2^0.5, about 1.41.
  return std::exp2(logW + (logH - logW) * m);
}

Vec2 Canvas::CanvasSize() const {
  const Screen& screen = GetScreen();
  return Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)) / ScaleFactor();
}

void Canvas::ApplyToNode() {
  SceneNode& node = Node();
  // A canvas inside another canvas is laid out by the outer one.
  if (node.Parent() != nullptr && node.Parent()->Object().GetComponentInParent<Canvas>() != nullptr) return;
  const Screen& screen = GetScreen();
  const Vec3 centre(0.5f * static_cast<float>(screen.width), 0.5f * static_cast<float>(screen.height), 0.0f);
  const float s = ScaleFactor();
  if (node.LocalScale() != Vec3(s, s, 1.0f)) node.SetLocalScale(Vec3(s, s, 1.0f));
  if (node.LocalRotation() != IdentityQuat()) node.SetLocalRotation(IdentityQuat());
  if (node.Parent() == nullptr) {
    // A root's local position is its world position; under a parent the world position is compared
    // and set instead, so the parent's own offset does not move the canvas off the centre.
    if (node.LocalPosition() != centre) node.SetLocalPosition(centre);
  } else if (node.Position() != centre) {
    node.SetPosition(centre);
  }
}

// A press that starts while the button is not interactable stays unarmed, even if the button
// becomes interactable before the release.
void Button::OnPointerDown(const PointerEvent&) { m_pressed = interactable; }

void Button::OnPointerUp(const PointerEvent& e) {
  const bool wasPressed = m_pressed;
  // Cleared before the returns below, so a release that gives no click still ends the pressed
  // look.
  m_pressed = false;
  if (!wasPressed || !interactable) return;
  // Released away from the button: no click, as on a phone.
  const RectTransform* rect = Object().GetComponent<RectTransform>();
  if (rect != nullptr && !rect->ContainsScreenPoint(e.position)) return;
  Click();
}

void Button::Click() {
  SceneObject* t = target.Get();
  if (t == nullptr) throw std::runtime_error("button " + Object().Path() + ": its target object is missing");
  if (method.empty()) throw std::runtime_error("button " + Object().Path() + ": no method is bound");
  if (t->SendMessage(method) == 0)
    throw std::runtime_error("button " + Object().Path() + ": nothing on " + t->Path() + " has method " +
                             method);
}

// The numbers repeat the enumerators' order in the header, so reordering the enum means changing
// them here too.
BG_REGISTER_ENUM(FillMethod, {"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Radial360", 3});
BG_REGISTER_ENUM(TextAlign, {"Left", 0}, {"Center", 1}, {"Right", 2});

BG_REGISTER(Canvas, t.Field("referenceResolution", &Canvas::referenceResolution)
                        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
                        .Field("matchShortSide", &Canvas::matchShortSide)
                        .Field("sortOrder", &Canvas::sortOrder));

BG_REGISTER(Image, t.Field("sprite", &Image::sprite)
                       .Field("color", &Image::color)
                       .Field("fillMethod", &Image::fillMethod)
                       .Field("fillAmount", &Image::fillAmount)
                       .Field("fillOrigin", &Image::fillOrigin)
                       .Field("fillClockwise", &Image::fillClockwise)
                       .Field("raycastTarget", &Image::raycastTarget)
                       .Field("preserveAspect", &Image::preserveAspect));

BG_REGISTER(Text, t.Field("text", &Text::text)
                      .Field("fontSize", &Text::fontSize)
                      .Field("color", &Text::color)
                      .Field("align", &Text::align)
                      .Field("bold", &Text::bold)
                      .Field("raycastTarget", &Text::raycastTarget)
                      .Field("outlineColor", &Text::outlineColor));

// fade is not among the fields; it stays at the header's 1 until code sets it.
BG_REGISTER(WorldText, t.Field("text", &WorldText::text)
                           .Field("fontSize", &WorldText::fontSize)
                           .Field("color", &WorldText::color)
                           .Field("align", &WorldText::align)
                           .Field("bold", &WorldText::bold)
                           .Field("outlineColor", &WorldText::outlineColor));

BG_REGISTER(Button, t.Field("target", &Button::target)
                        .Field("method", &Button::method)
                        .Field("interactable", &Button::interactable));

}  // namespace engine
