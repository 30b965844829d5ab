// Turns the browser's touches and mouse into the engine's pointer events.
//
// Browsers number touches with arbitrary, often large identifiers; the engine wants small, stable
// pointer ids. Each finger that goes down takes the smallest free id (the first finger gets 0) and
// keeps it until it lifts, so the UI's per-pointer routing keeps a drag on the element it began on.
// The mouse acts as pointer 0, and only while no finger is down (a touch screen also sends mouse
// events). Positions are canvas pixels with the origin at the bottom left, y up; the caller converts.
#pragma once

#include <optional>
#include <vector>

#include "engine/scene/Script.h"
#include "engine/ui/UiSystem.h"

namespace web {

class PointerRouter {
 public:
  struct Routed {
    engine::PointerPhase phase;
    engine::PointerEvent event;
  };

  /// A finger touched the canvas. Nothing when that finger is already down.
  std::optional<Routed> TouchDown(long touchId, engine::Vec2 pixel);
  /// A finger moved. Nothing for a finger that never went down on the canvas.
  std::optional<Routed> TouchMove(long touchId, engine::Vec2 pixel);
  /// A finger lifted, or the browser cancelled it.
  std::optional<Routed> TouchUp(long touchId, engine::Vec2 pixel);

  /// The primary button went down. Nothing while a finger is down.
  std::optional<Routed> MouseDown(engine::Vec2 pixel);
  /// Nothing unless the button is held.
  std::optional<Routed> MouseMove(engine::Vec2 pixel);
  std::optional<Routed> MouseUp(engine::Vec2 pixel);

  /// Up events for every pointer still down, at its last position (the page was hidden, so the lift
  /// will never be reported). Leaves no pointer down.
  std::vector<Routed> ReleaseAll();

  bool AnyTouchDown() const;
  /// A finger or the mouse is down.
  bool AnyDown() const { return !m_slots.empty(); }

 private:
  struct Slot {
    bool mouse;
    long touchId;
    int pointerId;
    engine::Vec2 last;
  };
  std::optional<Routed> Down(bool mouse, long touchId, engine::Vec2 pixel);
  std::optional<Routed> Move(bool mouse, long touchId, engine::Vec2 pixel);
  std::optional<Routed> Up(bool mouse, long touchId, engine::Vec2 pixel);
  Slot* Find(bool mouse, long touchId);
  int FreePointerId() const;

  std::vector<Slot> m_slots;  // pointers currently down
};

}  // namespace web
