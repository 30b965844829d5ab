/*
 * Touch and mouse calls funnel into the shared Down, Move and Up, which work on m_slots, the only
 * state kept here. Down adds a slot, Move updates its last position and Up removes it. A move or
 * lift with no slot yields nothing, so the engine gets neither without an earlier press.
 */
#include "PointerRouter.h"

#include <algorithm>

namespace web {

using engine::PointerPhase;
using engine::Vec2;

std::optional<PointerRouter::Routed> PointerRouter::TouchDown(long touchId, Vec2 pixel) {
  return Down(false, touchId, pixel);
}
std::optional<PointerRouter::Routed> PointerRouter::TouchMove(long touchId, Vec2 pixel) {
  return Move(false, touchId, pixel);
}
std::optional<PointerRouter::Routed> PointerRouter::TouchUp(long touchId, Vec2 pixel) {
  return Up(false, touchId, pixel);
}

// Only the press checks for touches: a mouse already held keeps its slot and id when a finger
// lands later.
std::optional<PointerRouter::Routed> PointerRouter::MouseDown(Vec2 pixel) {
  if (AnyTouchDown()) return std::nullopt;
  return Down(true, 0, pixel);
}
std::optional<PointerRouter::Routed> PointerRouter::MouseMove(Vec2 pixel) { return Move(true, 0, pixel); }
std::optional<PointerRouter::Routed> PointerRouter::MouseUp(Vec2 pixel) { return Up(true, 0, pixel); }

std::vector<PointerRouter::Routed> PointerRouter::ReleaseAll() {
  std::vector<Routed> out;
  for (const Slot& s : m_slots)
    out.push_back({PointerPhase::Up, {s.pointerId, s.last, Vec2(0.0f)}});
  // A real lift arriving after this finds no slot, so no pointer is lifted twice.
  m_slots.clear();
  return out;
}

bool PointerRouter::AnyTouchDown() const {
  return std::any_of(m_slots.begin(), m_slots.end(), [](const Slot& s) { return !s.mouse; });
}

std::optional<PointerRouter::Routed> PointerRouter::Down(bool mouse, long touchId, Vec2 pixel) {
  if (Find(mouse, touchId) != nullptr) return std::nullopt;
  const int id = FreePointerId();
  m_slots.push_back({mouse, touchId, id, pixel});
  return Routed{PointerPhase::Down, {id, pixel, Vec2(0.0f)}};
}

std::optional<PointerRouter::Routed> PointerRouter::Move(bool mouse, long touchId, Vec2 pixel) {
  Slot* s = Find(mouse, touchId);
  if (s == nullptr) return std::nullopt;
  // Taken before last is overwritten: from (10, 10) to (13, 14) gives (3, 4).
  const Vec2 delta = pixel - s->last;
  s->last = pixel;
  return Routed{PointerPhase::Drag, {s->pointerId, pixel, delta}};
}

std::optional<PointerRouter::Routed> PointerRouter::Up(bool mouse, long touchId, Vec2 pixel) {
  Slot* s = Find(mouse, touchId);
  if (s == nullptr) return std::nullopt;
  // Built before the erase, which invalidates s.
  const Routed routed{PointerPhase::Up, {s->pointerId, pixel, pixel - s->last}};
  m_slots.erase(m_slots.begin() + (s - m_slots.data()));
  return routed;
}

// The result points into m_slots, so adding or erasing a slot invalidates it.
PointerRouter::Slot* PointerRouter::Find(bool mouse, long touchId) {
  for (Slot& s : m_slots)
    if (s.mouse == mouse && (mouse || s.touchId == touchId)) return &s;
  return nullptr;
}

int PointerRouter::FreePointerId() const {
  // With ids 0 and 2 held, this stops at 1.
  int id = 0;
  while (std::any_of(m_slots.begin(), m_slots.end(), [id](const Slot& s) { return s.pointerId == id; }))
    ++id;
  return id;
}

}  // namespace web
