// Timers: interval tickers limited by a condition, one-shot timers and next-frame callbacks, all run
// on the main thread at frame step 7 (after the tweens). One facility per Scene.
//
// Clocks. Timers run on scaled game time by default, so the global time scale slows or stops them
// together with everything they pace: when the game is slowed to a crawl behind the lose screen, the
// sell, repair and rock tickers crawl too, keeping their rhythm relative to the character and the
// enemies. SetUnscaled() puts one timer on real time (menus that must keep working in a paused game).
// Time counts from the first update after the timer was made: a timer made during a frame, before
// step 7, gets that frame's time.
//
// Several ticks in one frame. A long frame (or a short period) fires every tick that fell due, each
// in turn with its own condition check, so the count and order of ticks do not depend on the frame
// rate: a 2 s ticker over 7 s ticks at 2, 4 and 6 whether frames last 0.1 s or 3 s. Ticks keep their
// phase (the k-th tick is due at k × period from the start, in double precision, with a microsecond of
// tolerance against float steps). Within one update, everything due fires in the order it fell due
// (by its position within the frame; ties by creation order), next-frame callbacks first.
// A ticker with a period ≤ 0 ticks once per update; at most 1000 ticks of one ticker run per update
// (beyond that the backlog is dropped, keeping the phase).
//
// Owners. A timer may name an owner (a component or an object); once that owner is destroyed
// (marked or removed) the timer is cancelled silently: its callbacks never run again.
//
// Algorithm: timers live in one vector in creation order (ids rise with it); timers made since the
// last update join at the start of the next. An update advances each timer's elapsed time, puts the
// ones that fell due on a small min-heap keyed by (fraction of the frame, id), and pops them in order;
// a ticker still due after its tick goes back on the heap.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Scene;
class SceneObject;
class SceneNode;
class Component;

namespace detail {
struct TimerRecord;
struct TimerCore;
}  // namespace detail

/// A weak handle to one timer. Default-constructed, finished, cancelled or outliving its facility (a
/// scene reload), it reads as inactive and every call on it does nothing. Chain the setters where the
/// timer is made: `timers.After(0.5f, fn).SetOwner(this)`.
class TimerHandle {
 public:
  TimerHandle() = default;

  /// True until the timer has fired for the last time, ended or been cancelled.
  bool IsActive() const;
  /// Stops the timer; nothing of it runs any more. Safe from any callback, its own included.
  void Cancel();
  /// The timer is cancelled silently once `owner` is destroyed. Null clears the owner.
  TimerHandle& SetOwner(const Component* owner);
  TimerHandle& SetOwner(const SceneObject* owner);
  /// Counts real (unscaled) seconds instead of scaled game seconds.
  TimerHandle& SetUnscaled(bool unscaled = true);

 private:
  friend class TimerFacility;
  TimerHandle(std::weak_ptr<detail::TimerCore> core, uint64_t id) : m_core(std::move(core)), m_id(id) {}
  detail::TimerRecord* Find() const;

  std::weak_ptr<detail::TimerCore> m_core;
  uint64_t m_id = 0;
};

class TimerFacility {
 public:
  explicit TimerFacility(Scene& scene);
  ~TimerFacility();
  TimerFacility(const TimerFacility&) = delete;
  TimerFacility& operator=(const TimerFacility&) = delete;

  /// An interval ticker. The first tick is due one `periodSeconds` after the start, then one every
  /// period. At each tick `condition` runs first: if it returns false (or throws) the ticker ends and
  /// that tick does nothing more; otherwise `onTick` runs. An empty condition counts as always true.
  /// An exception from `onTick` is reported and the ticker goes on.
  TimerHandle Ticker(float periodSeconds, std::function<bool()> condition, std::function<void()> onTick);
  /// Runs `callback` once, `seconds` after now (≤ 0: at the next update).
  TimerHandle After(float seconds, std::function<void()> callback);
  /// Runs `callback` once, at step 7 of the next frame (the first update whose Time::frameCount is above
  /// the one at this call), whatever the time scale. Code that drives Update by hand without the loop
  /// must advance Time::frameCount for these to run.
  TimerHandle NextFrame(std::function<void()> callback);

  /// Timers not yet finished or cancelled (made ones included until they first update).
  size_t ActiveCount() const;

  /// Frame step 7: advances every timer by its clock's delta and runs what fell due (see above).
  /// Exceptions from callbacks are reported as runtime errors and never stop the other timers. Never
  /// from a timer callback: that breaks BG_ASSERT; a build that goes on ignores the nested call.
  void Update(float scaledDeltaTime, float unscaledDeltaTime);

 private:
  TimerHandle Add(detail::TimerRecord&& timer);

  std::shared_ptr<detail::TimerCore> m_core;
};

/// The timers of the scene an object lives in. Throws std::logic_error for a template object (no scene).
TimerFacility& TimersOf(const SceneObject& object);
TimerFacility& TimersOf(const SceneNode& node);
TimerFacility& TimersOf(const Component& component);

}  // namespace engine
