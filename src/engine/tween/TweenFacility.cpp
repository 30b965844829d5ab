// Tween records, their per-kind start capture and value writing, and the two-phase update (see the
// header). A record is plain data plus one optional callback; the kind selects what is read at start
// and written each update, so updating thousands of tweens walks one vector with no virtual calls.
#include "engine/tween/TweenFacility.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Assert.h"
#include "engine/core/RecordQueue.h"
#include "engine/core/ReentryGuard.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElements.h"

namespace engine {

namespace detail {

// The kind decides which fields of a record are used, which type its target handle is cast to, and
// which case of Capture() and Apply() runs. A new kind needs a case in both switches and, if its
// target is a component, an entry in TargetsComponent(); otherwise ObjectOf() casts the handle to
// the wrong type.
enum class TweenKind : uint8_t {
  Move,
  LocalMove,
  LocalMoveX,
  Path,
  LocalPath,
  Rotate,
  LocalRotate,
  LookAtYaw,
  Scale,
  ScaleAxis,
  Punch,
  AnchorX,
  Anchor,
  RectLocalMove,
  TextColor,
  WorldTextColor,
};

// One running or waiting tween. Kinds share the value fields: scalar kinds use only the x of
// `from` and `to`, Punch keeps its amplitude in `to`, LookAtYaw keeps the world point there, and
// the rotation kinds interpolate qFrom to qTo.
struct TweenRecord {
  uint64_t id = 0;
  TweenKind kind = TweenKind::Move;
  Ease ease = kDefaultEase;
  PathType pathType = PathType::CatmullRom;
  uint8_t axis = 0;
  bool unscaled = false;
  // Set once Capture() has read the start values, so they are read a single time, after the delay.
  bool started = false;
  // Reached its end. The record stays until the sweep because its callback may still be owed,
  // whereas `killed` also cancels that callback.
  bool finished = false;
  bool killed = false;
  int resolution = 10;
  int vibrations = 10;
  float elasticity = 1.0f;
  float duration = 0.0f;
  float delay = 0.0f;
  // Seconds on the tween's clock since it joined, delay included; progress is measured from
  // elapsed - delay.
  float elapsed = 0.0f;
  // The handle is stored untyped, and only `kind` tells whether a SceneNode or a Component stands
  // behind it.
  Ref<Handled> target;
  Vec4 from{0.0f};
  Vec4 to{0.0f};
  Quat qFrom = IdentityQuat();
  Quat qTo = IdentityQuat();
  std::vector<Vec3> points;  // path waypoints as given; the walked path is built at start
  TweenPath path;
  std::function<void()> onComplete;
};

struct TweenCore : RecordQueue<TweenRecord> {
  // Indices stay valid through the callbacks because `live` is compacted only by the sweep at the
  // end of the update. Keeping the vector here lets its capacity be reused.
  std::vector<size_t> ended;  // scratch: indices into live that ended this update
};

}  // namespace detail

using detail::TweenCore;
using detail::TweenKind;
using detail::TweenRecord;

namespace {

// Must agree with the type each starter function passes to Make(), since the casts in ObjectOf()
// and the choice between the KillAll() overloads rest on it.
bool TargetsComponent(TweenKind kind) {
  switch (kind) {
    case TweenKind::AnchorX:
    case TweenKind::Anchor:
    case TweenKind::RectLocalMove:
    case TweenKind::TextColor:
    case TweenKind::WorldTextColor:
      return true;
    default:
      return false;
  }
}

SceneObject& ObjectOf(const TweenRecord& t, Handled* target) {
  return TargetsComponent(t.kind) ? static_cast<Component*>(target)->Object()
                                  : static_cast<SceneNode*>(target)->Object();
}

/// The live target, or null when it was removed or its object is destroyed.
Handled* LiveTarget(const TweenRecord& t) {
  Handled* h = t.target.Get();
  if (h == nullptr || ObjectOf(t, h).IsDestroyed()) return nullptr;
  return h;
}

// NaN and infinities become 0 so they cannot spread into elapsed time or progress. Negative values
// pass through, and callers that need a floor add their own.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

/// Spherical interpolation along the shorter arc that keeps going past 0 and 1 (overshooting eases).
Quat SlerpShortest(Quat a, Quat b, float t) {
  float d = glm::dot(a, b);
  // q and -q are the same rotation, but a negative dot product means the path between these two
  // would take the long way round. Flipping one end picks the shorter arc.
  if (d < 0.0f) {
    b = -b;
    d = -d;
  }
  // For nearly equal rotations sin(theta) approaches 0 and the division below would blow up (0/0
  // when they are identical), so a normalised linear blend is used instead.
  if (d > 0.9995f) return glm::normalize(a + (b - a) * t);
  const float theta = std::acos(std::min(d, 1.0f));
  const float s = std::sin(theta);
  // The weights also hold outside [0, 1]: at t = 1.1 the weight of `a` is sin(-0.1·theta)/s,
  // slightly negative, which carries the turn past `b`.
  return glm::normalize(a * (std::sin((1.0f - t) * theta) / s) + b * (std::sin(t * theta) / s));
}

// A sine of `vibrations` full swings under a linearly fading envelope. With 10 vibrations, t =
// 0.025 is the first crest: sin(π/2) × 0.975 = 0.975. The first trough, at t = 0.075, is -0.925 ×
// elasticity.
float PunchWave(float t, int vibrations, float elasticity) {
  // Both ends give exactly 0, so a finished punch leaves the scale it started from. The negated
  // test also catches NaN.
  if (!(t > 0.0f) || t >= 1.0f) return 0.0f;
  constexpr float kTwoPi = 6.28318530718f;
  float w = std::sin(kTwoPi * static_cast<float>(std::max(1, vibrations)) * t);
  // Elasticity scales only the swings below the start value: 0 removes them, 1 keeps them at full
  // strength.
  if (w < 0.0f) w *= elasticity;
  return w * (1.0f - t);
}

// Padding with zeros lets positions, scales, anchors and colours share the same Vec4 fields.
Vec4 V4(Vec3 v) { return Vec4(v, 0.0f); }
Vec4 V4(Vec2 v) { return Vec4(v, 0.0f, 0.0f); }

// Reads the start state at the first update past the delay, not when the tween is created, so a
// delayed tween sets out from wherever its target is by then. `h` must be the live target of `t`.
void Capture(TweenRecord& t, Handled* h) {
  switch (t.kind) {
    case TweenKind::Move:
      t.from = V4(static_cast<SceneNode*>(h)->Position());
      break;
    case TweenKind::LocalMove:
      t.from = V4(static_cast<SceneNode*>(h)->LocalPosition());
      break;
    case TweenKind::LocalMoveX:
      t.from.x = static_cast<SceneNode*>(h)->LocalPosition().x;
      break;
    case TweenKind::Path:
    case TweenKind::LocalPath: {
      auto* node = static_cast<SceneNode*>(h);
      const Vec3 start = t.kind == TweenKind::Path ? node->Position() : node->LocalPosition();
      std::vector<Vec3> pts;
      pts.reserve(t.points.size() + 1);
      // The walk begins at the node's current position. It is not added when the first waypoint
      // already equals it, which would put the same point in twice.
      if (t.points.empty() || !VecEquals(t.points.front(), start)) pts.push_back(start);
      pts.insert(pts.end(), t.points.begin(), t.points.end());
      t.path = TweenPath(pts, t.pathType, t.resolution);
      // The waypoints are needed only to build the path, so their memory is given back.
      t.points.clear();
      t.points.shrink_to_fit();
      break;
    }
    case TweenKind::Rotate:
      t.qFrom = static_cast<SceneNode*>(h)->Rotation();
      break;
    case TweenKind::LocalRotate:
      t.qFrom = static_cast<SceneNode*>(h)->LocalRotation();
      break;
    case TweenKind::LookAtYaw: {
      auto* node = static_cast<SceneNode*>(h);
      t.qFrom = node->Rotation();
      // Fallback for a point straight above or below the node, where no yaw is defined: start and
      // end match and the node keeps its rotation.
      t.qTo = t.qFrom;
      const Vec3 d = Vec3(t.to) - node->Position();
      if (d.x * d.x + d.z * d.z > kVecEpsilonSq) {
        // Replacing the yaw of q = qY·qX·qZ pre-multiplies a turn about world y: pitch and roll stay.
        const Vec3 e = QuatToEuler(t.qFrom);
        // Yaw 0 faces +z: an offset of (1, 0, 0) gives atan2(1, 0) = 90 degrees, and (0, 0, -1)
        // gives 180.
        const float yaw = glm::degrees(std::atan2(d.x, d.z));
        t.qTo = EulerToQuat(Vec3(e.x, yaw, e.z));
      }
      break;
    }
    case TweenKind::Scale:
    case TweenKind::Punch:
      t.from = V4(static_cast<SceneNode*>(h)->LocalScale());
      break;
    case TweenKind::ScaleAxis:
      t.from.x = static_cast<SceneNode*>(h)->LocalScale()[t.axis];
      break;
    // The accessor reconciles the rectangle with its node first (either may have moved last).
    case TweenKind::AnchorX:
      t.from.x = static_cast<RectTransform*>(h)->AnchoredPosition().x;
      break;
    case TweenKind::Anchor:
      t.from = V4(static_cast<RectTransform*>(h)->AnchoredPosition());
      break;
    case TweenKind::RectLocalMove:
      t.from = V4(static_cast<RectTransform*>(h)->Node().LocalPosition());
      break;
    case TweenKind::TextColor:
      t.from = static_cast<Text*>(h)->GetColor();
      break;
    case TweenKind::WorldTextColor:
      t.from = static_cast<WorldText*>(h)->GetColor();
      break;
  }
}

// Writes the value for eased progress `e`, which can leave [0, 1] with Back curves. Each value is
// computed from the captured start rather than from the previous frame's result, so rounding
// errors do not build up.
void Apply(TweenRecord& t, Handled* h, float e) {
  const auto mix3 = [&] { return Vec3(t.from + (t.to - t.from) * e); };
  const float mix1 = t.from.x + (t.to.x - t.from.x) * e;
  switch (t.kind) {
    case TweenKind::Move:
      static_cast<SceneNode*>(h)->SetPosition(mix3());
      break;
    case TweenKind::LocalMove:
      static_cast<SceneNode*>(h)->SetLocalPosition(mix3());
      break;
    case TweenKind::LocalMoveX: {
      auto* node = static_cast<SceneNode*>(h);
      // The position is read afresh and only x replaced, so y and z set meanwhile by other code or
      // tweens survive. ScaleAxis and AnchorX do the same for their other components.
      Vec3 p = node->LocalPosition();
      p.x = mix1;
      node->SetLocalPosition(p);
      break;
    }
    case TweenKind::Path:
      static_cast<SceneNode*>(h)->SetPosition(t.path.Sample(e));
      break;
    case TweenKind::LocalPath:
      static_cast<SceneNode*>(h)->SetLocalPosition(t.path.Sample(e));
      break;
    case TweenKind::Rotate:
    case TweenKind::LookAtYaw:
      static_cast<SceneNode*>(h)->SetRotation(SlerpShortest(t.qFrom, t.qTo, e));
      break;
    case TweenKind::LocalRotate:
      static_cast<SceneNode*>(h)->SetLocalRotation(SlerpShortest(t.qFrom, t.qTo, e));
      break;
    case TweenKind::Scale:
      static_cast<SceneNode*>(h)->SetLocalScale(mix3());
      break;
    case TweenKind::ScaleAxis: {
      auto* node = static_cast<SceneNode*>(h);
      Vec3 s = node->LocalScale();
      s[t.axis] = mix1;
      node->SetLocalScale(s);
      break;
    }
    case TweenKind::Punch:
      // `to` is an offset added to the captured scale, not a destination: with punch 0.2 and a
      // wave of 0.975, a scale of 1 becomes 1.195.
      static_cast<SceneNode*>(h)->SetLocalScale(Vec3(t.from) +
                                                Vec3(t.to) * PunchWave(e, t.vibrations, t.elasticity));
      break;
    case TweenKind::AnchorX: {
      auto* rect = static_cast<RectTransform*>(h);
      rect->SetAnchoredPosition(Vec2(mix1, rect->AnchoredPosition().y));
      break;
    }
    case TweenKind::Anchor: {
      const Vec3 v = mix3();
      static_cast<RectTransform*>(h)->SetAnchoredPosition(Vec2(v.x, v.y));
      break;
    }
    case TweenKind::RectLocalMove:
      static_cast<RectTransform*>(h)->Node().SetLocalPosition(mix3());
      break;
    case TweenKind::TextColor:
    case TweenKind::WorldTextColor: {
      // Overshooting curves could push a channel out of range: from 0.2 to 1.0 at e = 1.1 gives
      // 1.08, which is held at 1.
      const Color c = glm::clamp(t.from + (t.to - t.from) * e, Vec4(0.0f), Vec4(1.0f));
      if (t.kind == TweenKind::TextColor)
        static_cast<Text*>(h)->SetColor(c);
      else
        static_cast<WorldText*>(h)->SetColor(c);
      break;
    }
  }
}

// Common part of every starter. A duration that is zero, negative or not finite makes the tween
// jump to its end at the first update past its delay.
TweenRecord Make(TweenKind kind, Handled& target, float duration) {
  TweenRecord t;
  t.kind = kind;
  t.target = Ref<Handled>(&target);
  t.duration = Finite(duration);
  return t;
}

}  // namespace

// --- TweenHandle ------------------------------------------------------------------------------

TweenRecord* TweenHandle::Find() const {
  // Id 0 marks a default-constructed handle, which has no tween.
  if (m_id == 0) return nullptr;
  const std::shared_ptr<TweenCore> core = m_core.lock();
  if (!core) return nullptr;
  TweenRecord* t = core->Find(m_id);
  // Ended records may still sit in the queue until the sweep; hiding them here turns the setters
  // into no-ops. The pointer is meant for immediate use, as records can move when the queue
  // changes.
  return (t != nullptr && !t->killed && !t->finished) ? t : nullptr;
}

bool TweenHandle::IsActive() const { return Find() != nullptr; }

// Looks the record up directly, because Find() hides finished tweens and those may still owe a
// callback.
void TweenHandle::Kill() {
  if (m_id == 0) return;
  const std::shared_ptr<TweenCore> core = m_core.lock();
  // A tween that ended in this update but has not called back yet is still stopped: no callback.
  if (TweenRecord* t = core ? core->Find(m_id) : nullptr) t->killed = true;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (TweenRecord* t = Find()) t->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  // Progress is computed from elapsed - delay at each update, so a new delay on a running tween
  // shifts its progress at once.
  if (TweenRecord* t = Find()) t->delay = std::max(0.0f, Finite(seconds));
  return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
  if (TweenRecord* t = Find()) t->unscaled = unscaled;
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  // Holds one callback: a second call replaces the first, and a call after the tween has finished
  // is dropped.
  if (TweenRecord* t = Find()) t->onComplete = std::move(callback);
  return *this;
}

// --- TweenFacility ----------------------------------------------------------------------------

TweenFacility::TweenFacility(Scene& /*scene*/) : m_core(std::make_shared<TweenCore>()) {}

TweenFacility::~TweenFacility() = default;

// Queues the record and wraps its id in a handle. The target is not read or written until an
// update, which leaves the caller time to chain setters.
TweenHandle TweenFacility::Start(TweenRecord&& tween) {
  const uint64_t id = m_core->Add(std::move(tween));
  return TweenHandle(m_core, id);
}

TweenHandle TweenFacility::Move(SceneNode& node, Vec3 to, float duration) {
  TweenRecord t = Make(TweenKind::Move, node, duration);
  t.to = V4(to);
  return Start(std::move(t));
}

TweenHandle TweenFacility::LocalMove(SceneNode& node, Vec3 to, float duration) {
  TweenRecord t = Make(TweenKind::LocalMove, node, duration);
  t.to = V4(to);
  return Start(std::move(t));
}

TweenHandle TweenFacility::LocalMoveX(SceneNode& node, float to, float duration) {
  TweenRecord t = Make(TweenKind::LocalMoveX, node, duration);
  t.to.x = to;
  return Start(std::move(t));
}

TweenHandle TweenFacility::PathMove(SceneNode& node, std::vector<Vec3> points, float duration, PathType type,
                                    int resolution) {
  TweenRecord t = Make(TweenKind::Path, node, duration);
  // Waypoints are kept as given; Capture() adds the start position and builds the path.
  t.points = std::move(points);
  t.pathType = type;
  t.resolution = resolution;
  return Start(std::move(t));
}

TweenHandle TweenFacility::LocalPathMove(SceneNode& node, std::vector<Vec3> points, float duration,
                                         PathType type, int resolution) {
  TweenRecord t = Make(TweenKind::LocalPath, node, duration);
  t.points = std::move(points);
  t.pathType = type;
  t.resolution = resolution;
  return Start(std::move(t));
}

TweenHandle TweenFacility::Rotate(SceneNode& node, Vec3 eulerDegrees, float duration) {
  TweenRecord t = Make(TweenKind::Rotate, node, duration);
  // As a quaternion the target keeps no turn count, and the shorter arc is taken: from yaw 0, a
  // target of 270 degrees turns 90 the other way, and 360 does not turn at all.
  t.qTo = EulerToQuat(eulerDegrees);
  return Start(std::move(t));
}

TweenHandle TweenFacility::LocalRotate(SceneNode& node, Vec3 eulerDegrees, float duration) {
  TweenRecord t = Make(TweenKind::LocalRotate, node, duration);
  t.qTo = EulerToQuat(eulerDegrees);
  return Start(std::move(t));
}

TweenHandle TweenFacility::LookAtYaw(SceneNode& node, Vec3 worldPoint, float duration) {
  TweenRecord t = Make(TweenKind::LookAtYaw, node, duration);
  // The point is fixed now but the facing is worked out once at start, so later movement of the
  // node does not change the final yaw.
  t.to = V4(worldPoint);
  return Start(std::move(t));
}

TweenHandle TweenFacility::Scale(SceneNode& node, Vec3 to, float duration) {
  TweenRecord t = Make(TweenKind::Scale, node, duration);
  t.to = V4(to);
  return Start(std::move(t));
}

namespace {
// `axis` indexes the scale vector (0 = x, 1 = y, 2 = z), while the target value always sits in
// to.x. Tweens on different axes of one node can run together, since each writes only its own
// component.
TweenRecord MakeAxis(SceneNode& node, uint8_t axis, float to, float duration) {
  TweenRecord t = Make(TweenKind::ScaleAxis, node, duration);
  t.axis = axis;
  t.to.x = to;
  return t;
}
}  // namespace

TweenHandle TweenFacility::ScaleX(SceneNode& node, float to, float duration) {
  return Start(MakeAxis(node, 0, to, duration));
}
TweenHandle TweenFacility::ScaleY(SceneNode& node, float to, float duration) {
  return Start(MakeAxis(node, 1, to, duration));
}
TweenHandle TweenFacility::ScaleZ(SceneNode& node, float to, float duration) {
  return Start(MakeAxis(node, 2, to, duration));
}

TweenHandle TweenFacility::PunchScale(SceneNode& node, Vec3 punch, float duration, int vibrations,
                                      float elasticity) {
  TweenRecord t = Make(TweenKind::Punch, node, duration);
  t.to = V4(punch);
  t.vibrations = vibrations;
  t.elasticity = glm::clamp(Finite(elasticity), 0.0f, 1.0f);
  // PunchWave() shapes the motion itself, so progress must stay linear; an easing curve would
  // space the swings unevenly.
  t.ease = Ease::Linear;
  return Start(std::move(t));
}

TweenHandle TweenFacility::AnchorMoveX(RectTransform& rect, float to, float duration) {
  TweenRecord t = Make(TweenKind::AnchorX, rect, duration);
  t.to.x = to;
  return Start(std::move(t));
}

TweenHandle TweenFacility::AnchorMove(RectTransform& rect, Vec2 to, float duration) {
  TweenRecord t = Make(TweenKind::Anchor, rect, duration);
  t.to = V4(to);
  return Start(std::move(t));
}

TweenHandle TweenFacility::LocalMove(RectTransform& rect, Vec3 to, float duration) {
  // Moves the rectangle's node in local space, unlike AnchorMove(), which goes through the
  // anchored position.
  TweenRecord t = Make(TweenKind::RectLocalMove, rect, duration);
  t.to = V4(to);
  return Start(std::move(t));
}

TweenHandle TweenFacility::ColorTo(Text& label, Color to, float duration) {
  TweenRecord t = Make(TweenKind::TextColor, label, duration);
  // All four channels are interpolated, so changing only the alpha makes a fade.
  t.to = to;
  return Start(std::move(t));
}

TweenHandle TweenFacility::ColorTo(WorldText& label, Color to, float duration) {
  TweenRecord t = Make(TweenKind::WorldTextColor, label, duration);
  t.to = to;
  return Start(std::move(t));
}

// Marks matches without removing them, which keeps `live` in place when this is called from a
// completion callback; the next sweep drops them.
int TweenFacility::KillWhere(const std::function<bool(const TweenRecord&)>& match) {
  int killed = 0;
  m_core->ForEach([&](TweenRecord& t) {
    if (t.killed || !match(t)) return;
    t.killed = true;  // also silences a tween that ended in this update and has yet to call back
    // A finished tween is silenced but not counted, in line with ActiveCount().
    if (!t.finished) ++killed;
  });
  return killed;
}

int TweenFacility::KillAll(const SceneNode& node) {
  return KillWhere([&](const TweenRecord& t) {
    // Compares handle index and generation instead of resolving the target. The kind test keeps
    // component tweens out; the overload below is its mirror image.
    return !TargetsComponent(t.kind) && t.target.Index() == node.HandleIndex() &&
           t.target.Generation() == node.HandleGeneration();
  });
}

int TweenFacility::KillAll(const Component& target) {
  return KillWhere([&](const TweenRecord& t) {
    return TargetsComponent(t.kind) && t.target.Index() == target.HandleIndex() &&
           t.target.Generation() == target.HandleGeneration();
  });
}

int TweenFacility::KillAll(const SceneObject& object) {
  return KillWhere([&](const TweenRecord& t) {
    // Covers the tweens of the object's node and of its components alike. A target that no longer
    // resolves cannot be matched, and the next update ends that tween anyway.
    Handled* h = t.target.Get();
    return h != nullptr && &ObjectOf(t, h) == &object;
  });
}

size_t TweenFacility::ActiveCount() const {
  // Tweens still waiting out their delay count as active.
  return m_core->Count([](const TweenRecord& t) { return !t.killed && !t.finished; });
}

// Writes all values first and runs callbacks second, so a completion callback sees every tween of
// this facility already advanced for the frame.
void TweenFacility::Update(float scaledDeltaTime, float unscaledDeltaTime) {
  TweenCore& core = *m_core;
  // A callback driving the facility again would re-enter the walk over `live`.
  BG_NO_REENTRY(core.updating, "TweenFacility::Update called from a tween callback");

  // Tweens started since the last update join now (their ids are all higher than the live ones').
  core.Join([](const TweenRecord& t) { return !t.killed; });

  // Clamped at 0 so that a negative or non-finite step cannot turn a tween back.
  const float scaled = std::max(0.0f, Finite(scaledDeltaTime));
  const float unscaled = std::max(0.0f, Finite(unscaledDeltaTime));
  core.ended.clear();
  for (size_t i = 0; i < core.live.size(); ++i) {
    TweenRecord& t = core.live[i];
    if (t.killed) continue;
    // Checked on every update, even during the delay, so a tween whose target has died ends
    // without waiting to start.
    Handled* h = LiveTarget(t);
    if (h == nullptr) {
      t.killed = true;  // target destroyed: stop silently
      continue;
    }
    t.elapsed += t.unscaled ? unscaled : scaled;
    if (t.elapsed < t.delay) continue;
    if (!t.started) {
      Capture(t, h);
      t.started = true;
    }
    // Time beyond the delay counts: with delay 0.5 and duration 1, an elapsed time of 0.75 gives
    // 0.25. The cap makes the last write land on progress 1 however long the frame was.
    const float progress = t.duration > 0.0f ? std::min(1.0f, (t.elapsed - t.delay) / t.duration) : 1.0f;
    Apply(t, h, EaseValue(t.ease, progress));
    if (progress >= 1.0f) {
      t.finished = true;
      core.ended.push_back(i);
    }
  }

  // Callbacks may start tweens (they go to `pending`, so `live` does not move) or kill any tween.
  for (size_t index : core.ended) {
    TweenRecord& t = core.live[index];
    // Checked again because an earlier callback in this loop may have killed this tween or
    // destroyed its target.
    if (t.killed || !t.onComplete || LiveTarget(t) == nullptr) continue;
    // The callback runs from a local, so its captures are released right after the call. A
    // moved-from std::function has an unspecified value, hence the explicit reset.
    std::function<void()> callback = std::move(t.onComplete);
    t.onComplete = nullptr;
    Scene::Guard("tween OnComplete", callback);
  }

  // Must come after the callbacks, since removing records would invalidate the indices in `ended`.
  core.Sweep([](const TweenRecord& t) { return t.killed || t.finished; });
}

// --- Convenience ------------------------------------------------------------------------------

TweenFacility& TweensOf(const SceneObject& object) {
  Scene* scene = object.GetScene();
  // An object without a scene has no facility to return, so this throws; the node and component
  // overloads end up here too.
  if (scene == nullptr)
    throw std::logic_error("tweens asked for an object outside a running scene: " + object.Name());
  return scene->Tweens();
}

TweenFacility& TweensOf(const SceneNode& node) { return TweensOf(node.Object()); }

TweenFacility& TweensOf(const Component& component) { return TweensOf(component.Object()); }

}  // namespace engine
