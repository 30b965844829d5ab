// The UI's data components. Drawing is the renderer's; these only hold what is shown.
#pragma once

#include <string>

#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Script.h"

namespace engine {

/// Root of a screen-overlay UI. Children with RectTransforms are laid out in canvas units.
class Canvas : public Component {
  BG_COMPONENT(Canvas, Component)

 public:
  Vec2 referenceResolution{1080.0f, 1920.0f};
  /// 0 matches the width, 1 the height, in between blends (log space).
  float matchWidthOrHeight = 0.5f;
  int sortOrder = 0;

  /// Canvas units → screen pixels.
  float ScaleFactor() const;
  /// The canvas size in canvas units for the current screen.
  Vec2 CanvasSize() const;
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

/// A sprite (or plain colour) rectangle; fill amount for bars.
class Image : public Component {
  BG_COMPONENT(Image, Component)

 public:
  std::string sprite;  ///< name of an SVG under assets/sprites (without extension); empty = plain rectangle
  Color color{1.0f};
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;
  int fillOrigin = 0;  ///< Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 top ...
  bool raycastTarget = true;
  bool preserveAspect = false;

  float FillAmount() const { return fillAmount; }
  void SetFillAmount(float f) { fillAmount = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }
  void SetSprite(std::string name) { sprite = std::move(name); }
};

enum class TextAlign { Left, Center, Right };

/// Screen text label.
class Text : public Component {
  BG_COMPONENT(Text, Component)

 public:
  std::string text;
  float fontSize = 48.0f;  ///< canvas units
  Color color{1.0f};
  TextAlign align = TextAlign::Center;
  bool bold = false;
  bool raycastTarget = false;

  const std::string& GetText() const { return text; }
  void SetText(std::string t) { text = std::move(t); }
  Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }
};

/// World-space text label (price tags on the floor pads), drawn in the 3-D scene at its node.
class WorldText : public Component {
  BG_COMPONENT(WorldText, Component)

 public:
  std::string text;
  float fontSize = 1.0f;  ///< world units of the line height
  Color color{1.0f};
  TextAlign align = TextAlign::Center;

  const std::string& GetText() const { return text; }
  void SetText(std::string t) { text = std::move(t); }
  Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }
};

/// A button: a click (pointer down and up on it) calls `method` on the scripts of `target`.
class Button : public Script {
  BG_COMPONENT(Button, Script)

 public:
  Ref<SceneObject> target;
  std::string method;
  bool interactable = true;

  bool HandlesPointer() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  /// Calls the bound method as a click would (the headless runner's "click").
  void Click();

 private:
  bool m_pressed = false;
};

}  // namespace engine
