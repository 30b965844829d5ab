// Timer records and the ordered firing of one update (see the header for the rules).
#include "engine/timer/TimerFacility.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/RecordQueue.h"
#include "engine/core/ReentryGuard.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace detail {

enum class TimerKind : uint8_t { Ticker, After, NextFrame };

struct TimerRecord {
  uint64_t id = 0;
  TimerKind kind = TimerKind::After;
  bool unscaled = false;
  bool done = false;
  bool ownerIsComponent = false;
  double period = 0.0;   // Ticker: seconds between ticks; After: the delay
  double elapsed = 0.0;  // seconds on the timer's clock since the start
  uint64_t ticks = 0;    // ticks fired so far
  uint64_t burst = 0;    // ticks fired in the current update
  long long frame = 0;   // NextFrame: Time::frameCount when it was asked for
  Ref<Handled> owner;
  std::function<bool()> condition;
  std::function<void()> callback;

  /// Elapsed time at which the next firing is due.
  double NextDue() const {
    if (kind == TimerKind::Ticker) return period > 0.0 ? period * static_cast<double>(ticks + 1) : 0.0;
    return kind == TimerKind::After ? period : 0.0;
  }
};

struct TimerCore : RecordQueue<TimerRecord> {};

}  // namespace detail

using detail::TimerCore;
using detail::TimerKind;
using detail::TimerRecord;

namespace {

constexpr double kDueTolerance = 1e-6;  // seconds; absorbs float frame steps that sum a hair short
constexpr uint64_t kMaxTicksPerUpdate = 1000;

bool OwnerGone(const TimerRecord& t) {
  if (!t.owner.IsSet()) return false;
  Handled* h = t.owner.Get();
  if (h == nullptr) return true;
  if (t.ownerIsComponent) {
    auto* c = static_cast<Component*>(h);
    return c->IsDestroyed() || c->Object().IsDestroyed();
  }
  return static_cast<SceneObject*>(h)->IsDestroyed();
}

float NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

struct DueEntry {
  double fraction;  // where in this frame it fell due: 0 = the frame's start, 1 = its end
  uint64_t id;
  size_t index;
};

// Min-heap order: earliest fraction first, then the older timer.
bool Later(const DueEntry& a, const DueEntry& b) {
  if (a.fraction != b.fraction) return a.fraction > b.fraction;
  return a.id > b.id;
}

}  // namespace

// --- TimerHandle ------------------------------------------------------------------------------

TimerRecord* TimerHandle::Find() const {
  if (m_id == 0) return nullptr;
  const std::shared_ptr<TimerCore> core = m_core.lock();
  if (!core) return nullptr;
  TimerRecord* t = core->Find(m_id);
  return (t != nullptr && !t->done) ? t : nullptr;
}

bool TimerHandle::IsActive() const { return Find() != nullptr; }

void TimerHandle::Cancel() {
  if (TimerRecord* t = Find()) t->done = true;
}

TimerHandle& TimerHandle::SetOwner(const Component* owner) {
  if (TimerRecord* t = Find()) {
    t->owner = Ref<Handled>(const_cast<Component*>(owner));
    t->ownerIsComponent = true;
  }
  return *this;
}

TimerHandle& TimerHandle::SetOwner(const SceneObject* owner) {
  if (TimerRecord* t = Find()) {
    t->owner = Ref<Handled>(const_cast<SceneObject*>(owner));
    t->ownerIsComponent = false;
  }
  return *this;
}

TimerHandle& TimerHandle::SetUnscaled(bool unscaled) {
  if (TimerRecord* t = Find()) t->unscaled = unscaled;
  return *this;
}

// --- TimerFacility ----------------------------------------------------------------------------

TimerFacility::TimerFacility(Scene& /*scene*/) : m_core(std::make_shared<TimerCore>()) {}

TimerFacility::~TimerFacility() = default;

TimerHandle TimerFacility::Add(TimerRecord&& timer) {
  const uint64_t id = m_core->Add(std::move(timer));
  return TimerHandle(m_core, id);
}

TimerHandle TimerFacility::Ticker(float periodSeconds, std::function<bool()> condition,
                                  std::function<void()> onTick) {
  TimerRecord t;
  t.kind = TimerKind::Ticker;
  t.period = NonNegative(periodSeconds);
  t.condition = std::move(condition);
  t.callback = std::move(onTick);
  return Add(std::move(t));
}

TimerHandle TimerFacility::After(float seconds, std::function<void()> callback) {
  TimerRecord t;
  t.kind = TimerKind::After;
  t.period = NonNegative(seconds);
  t.callback = std::move(callback);
  return Add(std::move(t));
}

TimerHandle TimerFacility::NextFrame(std::function<void()> callback) {
  TimerRecord t;
  t.kind = TimerKind::NextFrame;
  t.frame = GetTime().frameCount;
  t.callback = std::move(callback);
  return Add(std::move(t));
}

size_t TimerFacility::ActiveCount() const {
  return m_core->Count([](const TimerRecord& t) { return !t.done; });
}

namespace {

// Where in this frame's step (0 = its start, 1 = its end) a timer that advanced by `dt` from
// `before` reaches `due`: due entries fire in that order.
double DueShare(double due, double before, double dt) {
  return dt > 0.0 ? std::max(0.0, (due - before) / dt) : 0.0;
}

// Advances every live timer by this frame and collects what fell due (`live` does not move until the
// end of the update: new timers go to pending). Timers whose owner is gone end here.
std::vector<DueEntry> CollectDue(TimerCore& core, double scaled, double unscaled, long long frame) {
  std::vector<DueEntry> heap;
  for (size_t i = 0; i < core.live.size(); ++i) {
    TimerRecord& t = core.live[i];
    if (t.done) continue;
    if (OwnerGone(t)) {
      t.done = true;
      continue;
    }
    if (t.kind == TimerKind::NextFrame) {
      if (frame > t.frame) heap.push_back({-1.0, t.id, i});
      continue;
    }
    const double dt = t.unscaled ? unscaled : scaled;
    const double before = t.elapsed;
    t.elapsed += dt;
    t.burst = 0;
    const double due = t.NextDue();
    if (due <= t.elapsed + kDueTolerance) heap.push_back({DueShare(due, before, dt), t.id, i});
  }
  std::make_heap(heap.begin(), heap.end(), Later);
  return heap;
}

// One due tick of a ticker: its condition, its callback, and its next tick when that also fell due in
// this frame (pushed on `heap`), up to kMaxTicksPerUpdate before the backlog is dropped.
void Tick(TimerRecord& t, size_t index, double scaled, double unscaled, std::vector<DueEntry>& heap) {
  bool keepGoing = true;
  if (t.condition) {
    keepGoing = false;
    Scene::Guard("ticker condition", [&] { keepGoing = t.condition(); });
  }
  // The condition may have cancelled the ticker or destroyed its owner.
  if (!keepGoing || t.done || OwnerGone(t)) {
    t.done = true;
    return;
  }
  ++t.ticks;
  ++t.burst;
  if (t.callback) Scene::Guard("ticker tick", [&] { t.callback(); });
  if (t.done || t.period <= 0.0) return;  // cancelled by its tick, or once per update

  // The next tick of this ticker, if it also fell due in this frame.
  const double due = t.NextDue();
  if (due > t.elapsed + kDueTolerance) return;
  if (t.burst >= kMaxTicksPerUpdate) {
    // Drop the backlog: skip to the first tick after this frame, keeping the phase.
    t.ticks = static_cast<uint64_t>(std::floor((t.elapsed + kDueTolerance) / t.period));
    return;
  }
  const double dt = t.unscaled ? unscaled : scaled;
  const double before = t.elapsed - dt;
  heap.push_back({DueShare(due, before, dt), t.id, index});
  std::push_heap(heap.begin(), heap.end(), Later);
}

}  // namespace

void TimerFacility::Update(float scaledDeltaTime, float unscaledDeltaTime) {
  TimerCore& core = *m_core;
  // A callback driving the facility again would re-enter the walk over `live`.
  BG_NO_REENTRY(core.updating, "TimerFacility::Update called from a timer callback");

  core.Join([](const TimerRecord& t) { return !t.done; });

  const double scaled = NonNegative(scaledDeltaTime);
  const double unscaled = NonNegative(unscaledDeltaTime);
  std::vector<DueEntry> heap = CollectDue(core, scaled, unscaled, GetTime().frameCount);
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), Later);
    const DueEntry entry = heap.back();
    heap.pop_back();
    TimerRecord& t = core.live[entry.index];
    if (t.done) continue;  // cancelled by an earlier callback of this update
    if (OwnerGone(t)) {
      t.done = true;
      continue;
    }
    if (t.kind == TimerKind::Ticker) {
      Tick(t, entry.index, scaled, unscaled, heap);
      continue;
    }
    t.done = true;
    if (t.callback) {
      std::function<void()> callback = std::move(t.callback);
      Scene::Guard("timer callback", callback);
    }
  }

  core.Sweep([](const TimerRecord& t) { return t.done; });
}

// --- Convenience ------------------------------------------------------------------------------

TimerFacility& TimersOf(const SceneObject& object) {
  Scene* scene = object.GetScene();
  if (scene == nullptr)
    throw std::logic_error("timers asked for an object outside a running scene: " + object.Name());
  return scene->Timers();
}

TimerFacility& TimersOf(const SceneNode& node) { return TimersOf(node.Object()); }

TimerFacility& TimersOf(const Component& component) { return TimersOf(component.Object()); }

}  // namespace engine
