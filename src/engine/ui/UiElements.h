// The UI's data components. Drawing is the renderer's; these only hold what is shown.
// Draw order inside a canvas is hierarchy order (depth first, later siblings on top); canvases draw
// by sortOrder, then in creation order.
#pragma once

#include <string>

#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Script.h"

namespace engine {

/// Root of a screen-overlay UI. Children with RectTransforms are laid out in canvas units.
/// The canvas drives its own node: at the screen's centre, scaled by ScaleFactor(), so that world
/// space under it is screen pixels (origin bottom left). A RectTransform on the canvas object itself
/// is ignored (the canvas rectangle is always the whole screen). A canvas nested in another one is
/// only a marker: the outer canvas places everything.
class Canvas : public Component {
  BG_COMPONENT(Canvas, Component)

 public:
  Vec2 referenceResolution{1080.0f, 1920.0f};
  /// 0 matches the width, 1 the height, in between blends (log space).
  float matchWidthOrHeight = 0.5f;
  /// Instead: the screen's short side spans the reference's short side, so a screen held either way
  /// lays the UI out at one size and text and buttons keep their size in CSS pixels.
  bool matchShortSide = false;
  int sortOrder = 0;

  /// Canvas units → screen pixels, for the current engine::GetScreen().
  float ScaleFactor() const;
  /// The canvas size in canvas units for the current screen.
  Vec2 CanvasSize() const;
  /// Places the canvas node for the current screen (cheap when nothing changed).
  void ApplyToNode();

 protected:
  void OnCreated() override { ApplyToNode(); }
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

/// A sprite (or plain colour) rectangle; fill amount for bars and dials.
class Image : public Component {
  BG_COMPONENT(Image, Component)

 public:
  std::string sprite;  ///< name of an SVG under assets/sprites (without extension); empty = plain rectangle
  Color color{1.0f};
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;
  /// Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 top, 1 right, 2 bottom, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;  ///< Radial360 only
  bool raycastTarget = true;
  bool preserveAspect = false;

  float FillAmount() const { return fillAmount; }
  void SetFillAmount(float f) { fillAmount = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }
  void SetSprite(std::string name) { sprite = std::move(name); }
  Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }
};

enum class TextAlign { Left, Center, Right };

/// Screen text label, laid out inside its RectTransform: aligned horizontally by `align`, centred
/// vertically; '\n' starts a new line. UTF-8; Latin and Cyrillic glyphs are available.
class Text : public Component {
  BG_COMPONENT(Text, Component)

 public:
  std::string text;
  float fontSize = 48.0f;  ///< canvas units of the line height
  Color color{1.0f};
  TextAlign align = TextAlign::Center;
  bool bold = false;
  bool raycastTarget = false;
  Color outlineColor{0.0f, 0.0f, 0.0f, 0.0f};  ///< alpha 0: no outline

  const std::string& GetText() const { return text; }
  void SetText(std::string t) { text = std::move(t); }
  Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }
};

/// World-space text label (price tags on the floor pads), drawn in the 3-D scene in its node's local
/// x-y plane (x right, y up), read from the node's −z side, e.g. by a camera sharing its rotation.
class WorldText : public Component {
  BG_COMPONENT(WorldText, Component)

 public:
  std::string text;
  float fontSize = 1.0f;  ///< world units of the line height
  Color color{1.0f};
  TextAlign align = TextAlign::Center;
  bool bold = true;
  Color outlineColor{0.0f, 0.0f, 0.0f, 0.0f};  ///< alpha 0: no outline
  /// Multiplies the text's and the outline's opacity when drawn (HudSpace fades labels off the HUD).
  float fade = 1.0f;

  const std::string& GetText() const { return text; }
  void SetText(std::string t) { text = std::move(t); }
  Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }
};

/// A button: a click (pointer down on it, then up while still over it) calls `method` on the scripts
/// of `target` through SceneObject::SendMessage. Needs a raycast target (an Image) on its object or a
/// child to be hit.
class Button : public Script {
  BG_COMPONENT(Button, Script)

 public:
  Ref<SceneObject> target;
  std::string method;
  bool interactable = true;

  bool HandlesPointer() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  /// Calls the bound method as a click would (the headless runner's "click"). Throws
  /// std::runtime_error when the target is missing or nothing on it has the method (the frame loop
  /// reports it as a runtime error).
  void Click();
  /// Held down by a pointer right now (the renderer darkens it).
  bool IsPressed() const { return m_pressed; }

 protected:
  void OnDisable() override { m_pressed = false; }

 private:
  bool m_pressed = false;
};

}  // namespace engine
